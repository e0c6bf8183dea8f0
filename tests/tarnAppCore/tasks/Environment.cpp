#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

// The application object the tasks' queued signals, the override cursor and the popups' event
// loops need: a QGuiApplication on the offscreen platform, no display and no window. It stays for
// the whole process: the offscreen platform does not free its screen when the application goes.
class TasksEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tarn_app_tasks_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new TasksEnvironment());

} // namespace
