#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

// The gizmos' graphics layer is a Qt Quick item: the process needs a GUI application.
class GizmoEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tarn_app_gizmos_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GizmoEnvironment());

} // namespace
