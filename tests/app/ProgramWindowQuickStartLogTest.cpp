// The quick start guide opened from the About menu, paged through with Next and cancelled on one
// of its pages, logs no QML error (the window tests fail on every QML warning) and no item it
// cannot find to highlight; each page's text shows whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/WizardParams.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app::quickstartlog {
namespace {

using test::windowtest::waitUntil;

constexpr const char* InvalidHighlight = "Invalid highlighted qml item";

class ProgramWindowQuickStartLog : public test::ProgramWindowTest {
protected:
    void SetUp() override
    {
        test::ProgramWindowTest::SetUp();
        mRunnerBefore = app().wizardRunner();
        app().setWizardRunner([this](const WizardShowParams& params) { return app().settingsWizard()->show(params); });
    }
    void TearDown() override
    {
        // The shared program keeps its own runner for the tests after this one.
        app().setWizardRunner(mRunnerBefore);
        test::ProgramWindowTest::TearDown();
    }
    std::function<int(const WizardShowParams&)> mRunnerBefore;

    // The scrolling part of the guide's page on screen.
    QQuickItem* shownPageFlick()
    {
        QQuickItem* found = nullptr;
        const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (found != nullptr || item == nullptr || !item->isVisible())
                return;
            if (item->objectName() == QLatin1String("quickStartPageFlick")) {
                found = item;
                return;
            }
            for (QQuickItem* child : item->childItems())
                visit(child);
        };
        visit(view().contentItem());
        return found;
    }
};

struct Tour {
    std::vector<int> cutPages;
    int pages = 0;
    int cancelledOn = -1;
    int invalidBefore = 0;
};

TEST_F(ProgramWindowQuickStartLog, PagingAndCancellingLogNoErrors)
{
    resizeWindow(1280, 900);
    windowtest::RunLog log;
    log.attach();
    SettingsWizard& wizard = *app().settingsWizard();
    // Cancelled on the first page, on one in the middle and on the last one.
    for (const int cancelAt : {0, 5, 10}) {
        SCOPED_TRACE(cancelAt);
        Tour tour;
        tour.invalidBefore = log.count(InvalidHighlight);
        const QMetaObject::Connection shown =
            QObject::connect(&wizard, &ModalPopupBase::showPopupChanged, &app(), [&](bool showing) {
                if (!showing)
                    return;
                // In a turn of the guide's own loop.
                QTimer::singleShot(0, &app(), [&] {
                    tour.pages = int(wizard.pages().size());
                    for (int index = 0; index < tour.pages; ++index) {
                        if (!waitUntil([&] { return wizard.activePageIndex() == index; }, 5000))
                            break;
                        test::windowtest::waitFrames(scene());
                        // The page's text shows whole, or can be scrolled with its bar.
                        if (QQuickItem* flick = shownPageFlick())
                            if (flick->property("contentHeight").toReal() > flick->height() + 0.5 &&
                                !windowtest::itemVisible(view(), QStringLiteral("quickStartPageScrollBar")))
                                tour.cutPages.push_back(index);
                        if (index == cancelAt || index + 1 == tour.pages) {
                            test::windowtest::saveScreenshot(scene(), "window2",
                                                             "quick-start-page-" + std::to_string(index));
                            tour.cancelledOn = index;
                            test::windowtest::clickWhenSettled(scene(), QStringLiteral("settingsWizardCancel"));
                            break;
                        }
                        test::windowtest::clickWhenSettled(scene(), QStringLiteral("settingsWizardNext"));
                    }
                    if (!waitUntil([&] { return !wizard.showPopup(); }, 5000))
                        wizard.setReturnCode(-1);
                });
            });
        windowtest::clickItem(view(), QStringLiteral("appMenu.appMenuButton"));
        ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), QStringLiteral("aboutMenu.quickStartGuide")));
        ASSERT_TRUE(waitUntil([&] { return !wizard.cycleRunning(); }, 60000));
        QObject::disconnect(shown);
        test::windowtest::waitFrames(scene());
        EXPECT_EQ(tour.pages, 11);
        EXPECT_EQ(tour.cancelledOn, cancelAt);
        EXPECT_EQ(log.count(InvalidHighlight), tour.invalidBefore) << "every highlighted item was found";
        EXPECT_TRUE(tour.cutPages.empty()) << "a page's text is cut: " << tour.cutPages.front();
    }
}

} // namespace
} // namespace tarn::app::quickstartlog
