// The strategy wizard in the program window, through its real QML: its three pages are driven to
// the end with clicks; the tooltip panel follows the pointer and the pages; Finish is hidden in the
// production build and, offered, makes no strategy and leaves the settings and the project as
// they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include "tarnAppCore/application/ApplicationView.h"
#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/WizardParams.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/TooltipHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage1Model.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage2Model.h"

namespace tarn::app {
namespace strategywizardwindow {
namespace {

using test::windowtest::clickShown;
using test::windowtest::visibleItem;
using test::windowtest::waitForShown;

// What Finish must leave as it was.
struct StrategyWizardSnapshot {
    // Names alone are kept, in the order the settings list them, so the comparison sees a strategy
    // added, removed, renamed or moved, but not a value changed inside one.
    std::vector<std::string> strategySettings;
    std::string activeStrategy;
    std::vector<std::string> registryStrategies;
    bool canUndo = false;
    bool unsaved = false;

    // Copies everything out of the application into plain values, so a snapshot taken before the
    // wizard opens stays as it was while the wizard runs and can be held against a second one
    // afterwards.
    static StrategyWizardSnapshot of(TarnApplication& app)
    {
        StrategyWizardSnapshot snapshot;
        for (const std::string& name : app.settings().slicerSettings.settingNames())
            snapshot.strategySettings.push_back(name);
        snapshot.activeStrategy = app.settings().actSetting(AppSettingType::Slicer);
        for (const auto& entry : app.services().sequenceIdHandler().strategies())
            snapshot.registryStrategies.push_back(entry.name);
        snapshot.canUndo = app.services().undoEngine().canUndo();
        snapshot.unsaved = app.hasUnsavedChanges();
        return snapshot;
    }
    // The defaulted comparison takes in each field, so a field added to the struct joins the check
    // once of() fills it. Vectors are equal only with the same names in the same order.
    bool operator==(const StrategyWizardSnapshot&) const = default;
};

class ProgramStrategyWizard : public test::ProgramWindowTest {};

TEST_F(ProgramStrategyWizard, ThePagesAreDrivenToTheEndAndFinishChangesNothing)
{
    // The steps record here and the expectations at the end judge. Each starting value fails its
    // expectation (0 pages is not 3, -5 is not 0), so a step that was never reached shows up as a
    // failure instead of passing unnoticed.
    struct {
        int pages = 0;
        bool titlesRow = false;
        std::vector<std::string> pageObjects;
        std::string nameShown;
        std::string hoverTooltip;
        bool unhoverEmptied = false;
        bool expertNoteOnSecondPage = false;
        bool setAllReachedGroups = false;
        bool tooltipClearedOnLastPage = false;
        bool finishHiddenInProduction = false;
        bool finishClicked = false;
        int result = -5;
    } seen;
    StrategyWizardSnapshot before;
    StrategyWizardSnapshot after;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        before = StrategyWizardSnapshot::of(app);
        // The handler has to disconnect itself, but its handle exists only once connect() has
        // returned. The lambda therefore holds a copy of the shared pointer, and the handle
        // assigned through it is there when the signal comes.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            app.settingsWizard(), &ModalPopupBase::showPopupChanged, &app, [&, connection](bool shown) {
                // The signal also reports hiding, which must neither start the steps nor use up
                // the connection.
                if (!shown)
                    return;
                // Disconnected before anything else, so the steps run once even if a popup of this
                // wizard is shown again.
                QObject::disconnect(*connection);
                // Put off to the event loop, so the pages are driven after the signal's emission
                // has finished and while show() below still waits for its result. The lambda
                // refers to locals of the enclosing step, which live on because show() has not
                // returned yet.
                QTimer::singleShot(0, &app, [&] {
                    SettingsWizard& wizard = *app.settingsWizard();
                    TooltipHandler& tooltips = app.qmlModels().tooltipHandler();
                    seen.pages = int(wizard.pages().size());
                    seen.titlesRow = windowtest::itemVisible(view, QStringLiteral("settingsWizardTitles"));

                    // Features: the name above the panel, a hovered row's tooltip in it.
                    QQuickItem* featuresPage = waitForShown(view, QStringLiteral("strategyFeaturesPage"));
                    // A page that does not appear adds no name and stops nothing; the list
                    // compared at the end then tells which page was missed or came out of order.
                    if (featuresPage != nullptr)
                        seen.pageObjects.push_back("features");
                    auto* features = qobject_cast<StrategyWizardPage1Model*>(wizard.pages()[0]);
                    // The edit box only has to be on screen; the name itself is read from the
                    // page's model, not from the box's text.
                    if (waitForShown(view, QStringLiteral("editBox_StrategyName")) != nullptr && features)
                        seen.nameShown = features->strategyNameEditValue().toStdString();
                    // A row of the page reports its hovering through its list, as the row's hover
                    // handler does (the offscreen window test gets no pointer hover).
                    if (QQuickItem* row = visibleItem(featuresPage, QStringLiteral("paramRow_Adhesion"))) {
                        PropertyItem* adhesion = features != nullptr ? features->getProperty(QStringLiteral("Adhesion")) : nullptr;
                        QObject* list = nullptr;
                        // Climbs from the row to the nearest ancestor that has both an object as
                        // its model and a uiScale property. Asking for the model alone could stop
                        // at an inner item that has a model of its own but is not the list sought
                        // here.
                        for (QQuickItem* parent = row->parentItem(); parent != nullptr && list == nullptr;
                             parent = parent->parentItem())
                            if (parent->property("model").value<QObject*>() != nullptr
                                && parent->metaObject()->indexOfProperty("uiScale") >= 0)
                                list = parent->property("model").value<QObject*>();
                        // Without the list or the property the tooltip stays empty and
                        // unhoverEmptied stays false, so both expectations fail rather than being
                        // skipped.
                        if (list != nullptr && adhesion != nullptr) {
                            // The tooltip is read right after the call with no wait, which counts
                            // on Qt calling the method directly, as it does by default for an
                            // object living in the calling thread.
                            QMetaObject::invokeMethod(list, "emitItemHoveredChanged",
                                                      Q_ARG(QVariant, QVariant::fromValue<QObject*>(adhesion)),
                                                      Q_ARG(bool, true));
                            seen.hoverTooltip = tooltips.tooltip().toStdString();
                            QMetaObject::invokeMethod(list, "emitItemHoveredChanged",
                                                      Q_ARG(QVariant, QVariant::fromValue<QObject*>(adhesion)),
                                                      Q_ARG(bool, false));
                            seen.unhoverEmptied = tooltips.tooltip().isEmpty();
                            // Hovered once more, so the pictures have a tooltip to show and the
                            // row still counts as hovered when Next is clicked: the second page
                            // then has to replace a text, not fill an empty panel.
                            QMetaObject::invokeMethod(list, "emitItemHoveredChanged",
                                                      Q_ARG(QVariant, QVariant::fromValue<QObject*>(adhesion)),
                                                      Q_ARG(bool, true));
                        }
                    }
                    test::saveScreenshot(view.grabWindow(), "wizards/strategy-features.png");
                    // Its lower half: support, the travel row and the multi-head choices.
                    if (QQuickItem* flick = visibleItem(featuresPage, QStringLiteral("strategyFeaturesFlick"))) {
                        // Content height less visible height is the furthest scroll, and half of
                        // it is the middle. With 1400 of content in 600 of height that is 800 / 2
                        // = 400; content of 500 would give -100, which max() turns into 0.
                        flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble()
                                                                         - flick->height()) / 2);
                        // The new position reaches the picture only once a frame has been drawn
                        // with it.
                        test::windowtest::waitFrames(scene());
                        test::saveScreenshot(view.grabWindow(), "wizards/strategy-features-travel.png");
                        // The whole range this time, 800 in the same example, which brings the end
                        // of the content into view.
                        flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble()
                                                                         - flick->height()));
                        test::windowtest::waitFrames(scene());
                        test::saveScreenshot(view.grabWindow(), "wizards/strategy-features-multihead.png");
                    }
                    // The click's result is not kept: if it fails, the next page's name is missing
                    // from pageObjects.
                    clickShown(view, QStringLiteral("settingsWizardNext"));

                    // Expression configuration: the note; "Set all to:" reaches every group.
                    if (waitForShown(view, QStringLiteral("strategyExpressionConfigPage")) != nullptr)
                        seen.pageObjects.push_back("configuration");
                    seen.expertNoteOnSecondPage = tooltips.tooltip() == StrategyWizardPage2Model::expertNote();
                    if (auto* all = qobject_cast<ChoicesPropertyItem*>(
                            wizard.pages()[1]->getProperty(QStringLiteral("ParametersQuantity")))) {
                        // Wall, the group sampled below, is read without a wait, so the choice has
                        // to spread to it within this call.
                        all->setCurrentText(QStringLiteral("Expert"));
                        auto* wall = qobject_cast<ChoicesPropertyItem*>(
                            wizard.pages()[1]->getProperty(QStringLiteral("Wall")));
                        seen.setAllReachedGroups = wall != nullptr && wall->currentText() == QStringLiteral("Expert");
                    }
                    test::windowtest::waitFrames(scene());
                    test::saveScreenshot(view.grabWindow(), "wizards/strategy-expression-configuration.png");
                    clickShown(view, QStringLiteral("settingsWizardNext"));

                    // Expression tweaking: nothing to tweak; Finish only outside the production build.
                    if (waitForShown(view, QStringLiteral("strategyExpressionTweakPage")) != nullptr)
                        seen.pageObjects.push_back("tweaking");
                    // The second page's note was in the panel until now, so an empty text means
                    // that turning the page cleared it.
                    seen.tooltipClearedOnLastPage = tooltips.tooltip().isEmpty();
                    test::windowtest::waitFrames(scene());
                    test::saveScreenshot(view.grabWindow(), "wizards/strategy-expression-tweaking.png");
                    // Must be read before appProductionBuild is changed below. Both buttons have
                    // to be out of sight: Next because this is the last page, Finish because of
                    // the build.
                    seen.finishHiddenInProduction =
                        windowtest::itemVisible(view, QStringLiteral("settingsWizardNext")) == false
                        && visibleItem(view.contentItem(), QStringLiteral("settingsWizardOk")) == nullptr;
                    // Setting the context property makes the QML bindings that use it evaluate
                    // again, which brings Finish onto the screen without reopening the wizard. It
                    // is set back right after the click, so later steps in this view find the
                    // production build again.
                    view.rootContext()->setContextProperty(QStringLiteral("appProductionBuild"), false);
                    seen.finishClicked = clickShown(view, QStringLiteral("settingsWizardOk"));
                    view.rootContext()->setContextProperty(QStringLiteral("appProductionBuild"), true);
                });
            });
        // The handler above must be connected before this call, since the popup is shown within
        // it. It returns only when the wizard ends, here through the Finish click, for which 0 is
        // expected.
        seen.result = app.settingsWizard()->show(strategyWizardParams());
        // The second snapshot waits until the wizard has left the screen and further frames have
        // passed, so that changes made while it closes are caught too.
        test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsWizard")); }, 5000);
        test::windowtest::waitFrames(scene());
        after = StrategyWizardSnapshot::of(app);
    });
    EXPECT_EQ(seen.pages, 3);
    EXPECT_TRUE(seen.titlesRow);
    EXPECT_EQ(seen.pageObjects, (std::vector<std::string>{"features", "configuration", "tweaking"}));
    EXPECT_EQ(seen.nameShown, "Custom Strategy");
    EXPECT_EQ(seen.hoverTooltip, "Select adhesion type");
    EXPECT_TRUE(seen.unhoverEmptied);
    EXPECT_TRUE(seen.expertNoteOnSecondPage);
    EXPECT_TRUE(seen.setAllReachedGroups);
    EXPECT_TRUE(seen.tooltipClearedOnLastPage);
    EXPECT_TRUE(seen.finishHiddenInProduction);
    EXPECT_TRUE(seen.finishClicked);
    EXPECT_EQ(seen.result, 0);
    // A failure tells that some field differs, not which one; the snapshots have to be looked at
    // for that.
    EXPECT_TRUE(after == before) << "Finish changed the settings or the project";
}

} // namespace
} // namespace strategywizardwindow
} // namespace tarn::app
