#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

// The application object the QML engine and the Qt Quick items need: a QGuiApplication on the
// offscreen platform, for the whole process (it is never destroyed: Qt's own statics outlive it).
class QmlModelsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tarn_app_qml_models_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QmlModelsEnvironment());

} // namespace
