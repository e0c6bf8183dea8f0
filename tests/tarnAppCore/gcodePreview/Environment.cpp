#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// The application object of the process: the G-code page's models are QObjects of the GUI thread.
class PreviewEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tarn_app_gcode_preview_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* application = new QCoreApplication(argc, argv);
        (void)application;
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PreviewEnvironment());

} // namespace
