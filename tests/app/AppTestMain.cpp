#include <gtest/gtest.h>

#include <dlfcn.h>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/ProgramWindowFixture.h"
#include "app/QmlWarningWatch.h"
#include "support/SuiteSharding.h"

namespace {

// Before each suite (whose set-up may start the application) and each test: the data folder holds
// a finished first start (see seedFinishedFirstStart).
class FinishedFirstStartListener : public testing::EmptyTestEventListener {
    void OnTestSuiteStart(const testing::TestSuite&) override { tarn::test::seedFinishedFirstStart(); }
    void OnTestStart(const testing::TestInfo&) override { tarn::test::seedFinishedFirstStart(); }
};

} // namespace

// The tests' own entry: the test application (when a test made one) ends after the last test.
int main(int argc, char** argv)
{
    // The software rasteriser stays loaded to the end, so that what it keeps for the process is
    // reported with its name (and suppressed by it) rather than from an unloaded module.
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"})
        dlopen(driver, RTLD_LAZY | RTLD_NODELETE);
    // No test waits for a person at a file dialog: unless a test answers, every dialog is cancelled.
    tarn::app::setFileDialogHandler([](const tarn::app::FileDialogRequest&) { return QStringList(); });
    // Any QML warning fails the test during which it came.
    tarn::test::installQmlWarningWatch();
    testing::InitGoogleTest(&argc, argv);
    tarn::test::shardBySuite();
    testing::UnitTest::GetInstance()->listeners().Append(new FinishedFirstStartListener);
    const int status = RUN_ALL_TESTS();
    tarn::test::endSharedProgram();
    tarn::test::destroyTestApplication();
    return status;
}
