#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QNetworkProxy>

#include "tarnAppCore/printerInterfaces/PrinterInterfaceTypes.h"

namespace {

// What the program sets up at start-up and these tests rely on: the Qt application object (the
// operation threads' event loops and processes need it), the interface kinds, and no proxy between
// the uploads and the test server on 127.0.0.1.
class InterfacesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tarn_app_printer_interfaces_tests";
        static char* argv[] = {name, nullptr};
        mApplication = std::make_unique<QCoreApplication>(argc, argv);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        tarn::app::installPrinterInterfaceTypes();
    }
    void TearDown() override { mApplication.reset(); }

private:
    std::unique_ptr<QCoreApplication> mApplication;
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new InterfacesEnvironment());

} // namespace
