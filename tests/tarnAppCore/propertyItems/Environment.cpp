#include <clocale>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>

namespace {

// A QGuiApplication on the offscreen platform for the whole process, with the "C" numeric locale
// the program sets. With TARN_TEST_LOCALE=de the default QLocale (and, where installed, the C
// library's locale) is German, so that the same tests show that nothing depends on the locale.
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
        if (qgetenv("TARN_TEST_LOCALE") == "de") {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        } else {
            std::setlocale(LC_NUMERIC, "C");
        }
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PropertyItemsEnvironment());

} // namespace
