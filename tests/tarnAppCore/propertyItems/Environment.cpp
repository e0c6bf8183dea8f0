#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

// The application object the items' Qt Gui values (colours, fonts) and the grid's thread moves
// need: a QGuiApplication on the offscreen platform, for the whole process (never destroyed: Qt's
// own statics outlive it).
class PropertyItemsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tarn_app_property_items_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PropertyItemsEnvironment());

} // namespace
