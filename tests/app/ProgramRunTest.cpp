#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/ApplicationView.h"
#include "app/Program.h"
#include "app/TarnApplication.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace {

// What the running program showed, gathered while it ran.
struct Observed {
    QImage started;
    QImage question;
    int colours = 0;
    QColor titleBarColour;
    int pageAfterClick = -1;
    std::string activeStrategy;
    bool strategyHasRules = false;
    std::string settingsArchive;
    QString title;
    QString questionTitle;
};

QPoint centreOf(ApplicationView& view, const char* name)
{
    QQuickItem* item = view.findQmlItem(QString::fromLatin1(name), nullptr);
    if (item == nullptr)
        return QPoint(-1, -1);
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The whole program in this process, with an empty data folder: the window comes up, shows the
// title bar, switches pages from its tabs, and closes through its question with status 0, leaving
// a settings archive built from the factory backup.
TEST(ProgramRun, StartsFromAnEmptyDataFolderAndClosesThroughTheQuestion)
{
    Observed seen;
    setStartupObserver([&seen](TarnApplication& app) {
        ApplicationView& view = *app.view();
        seen.title = view.title();
        seen.activeStrategy = app.settings().actSetting(AppSettingType::Slicer);
        seen.strategyHasRules = !app.slicerSettingParams().paramsHandler.baseParameters().contourCreationRules.empty();
        seen.settingsArchive = AppFileUtils::appDataPath() + "/settings/mlpro.mls";
        QTimer::singleShot(300, &app, [&seen, &app, &view] {
            seen.started = view.grabWindow();
            test::saveScreenshot(seen.started, "app/app-started.png");
            seen.colours = test::distinctColours(seen.started);
            seen.titleBarColour = seen.started.pixelColor(seen.started.width() / 2 + 200, 4);

            const QPoint tab = centreOf(view, "pageTab1");
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, tab);
            test::waitFor([&app] { return app.activePage() == 1; }, 3000);
            seen.pageAfterClick = app.activePage();
            test::saveScreenshot(view.grabWindow(), "app/app-prepare-page.png");

            QObject::connect(&app.messagePopup(), &ModalPopupBase::showPopupChanged, &app, [&seen, &app, &view](bool shown) {
                if (!shown)
                    return;
                QTimer::singleShot(400, &app, [&seen, &app, &view] {
                    seen.question = view.grabWindow();
                    seen.questionTitle = app.messagePopup().params().title();
                    test::saveScreenshot(seen.question, "app/close-question.png");
                    // The first button, "Yes", as the user clicks it.
                    const QPoint yes = centreOf(view, "messagePopupButton0");
                    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, yes);
                });
            });
            app.onCloseClicked();
        });
    });
    char name[] = "MarlowPro";
    char* argv[] = {name, nullptr};
    const int status = runProgram(1, argv);
    setStartupObserver(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.title, QStringLiteral("Marlow Pro"));
    ASSERT_FALSE(seen.started.isNull());
    EXPECT_GT(seen.colours, 4) << "the window is not blank";
    EXPECT_EQ(seen.titleBarColour, QColor("#20262c")) << "the title bar is drawn";
    EXPECT_EQ(seen.pageAfterClick, 1) << "the prepare tab switches the page";
    EXPECT_EQ(seen.questionTitle, QStringLiteral("CLOSE"));
    EXPECT_EQ(seen.activeStrategy, "FDM Default");
    EXPECT_TRUE(seen.strategyHasRules) << "the stored strategy loaded with its contour rules";
    EXPECT_TRUE(QFileInfo(QString::fromStdString(seen.settingsArchive)).size() > 0) << seen.settingsArchive;
}

} // namespace
} // namespace tarn::app
