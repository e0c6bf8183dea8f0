#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// The application object whose thread the project tree belongs to; it stays for the whole process.
class TraysEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tarn_app_trays_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* application = new QCoreApplication(argc, argv);
        (void)application;
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new TraysEnvironment());

} // namespace
