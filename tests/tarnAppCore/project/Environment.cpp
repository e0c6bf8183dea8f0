#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// The application object whose event loop closes the undo engine's pending groups, as the
// program's does; it stays for the whole process.
class ProjectEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tarn_app_project_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* application = new QCoreApplication(argc, argv);
        (void)application;
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new ProjectEnvironment());

} // namespace
