// The rows of the overrides the program makes anew (its own rules for every strategy, and what it
// makes from an easy or smart strategy's panel) show their values with the reason and take no
// typing, in the Prepare page's overrides editor; a strategy's own rows take it. The settings
// dialog's tab of an easy strategy says where its values are set and adds no override; an expert
// strategy's tab adds one to that strategy. The Prepare page's editor adds overrides only where
// they last: on an expert strategy's tab, not on an easy or smart strategy's nor on "Expert".
#include <gtest/gtest.h>

#include <memory>

#include <QQuickItem>
#include <QTest>

#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"

namespace tarn::app::factoryrows {
namespace {

using test::windowtest::visibleItem;

// The first row of the strategy with a number field, and that field's item; nulls when none.
std::pair<CategoryPropertyItem*, PropertyItem*> numberRow(const OverridesListModel& model, const QString& strategy)
{
    for (CategoryPropertyItem* row : model.container()) {
        if (row->strategy() != strategy)
            continue;
        for (PropertyItem* item : row->propertyItemListModel()->items())
            if (item->type() == PropertyItemType::Decimal)
                return {row, item};
    }
    return {nullptr, nullptr};
}

class ProgramFactoryRows : public test::ProgramWindowTest {};

TEST_F(ProgramFactoryRows, RowsTheProgramMakesShowTheirValuesWithTheReasonAndTakeNoTyping)
{
    struct Seen {
        bool rowFound = false;
        QString note;
        bool fieldTookKeyboard = true;
        bool ownFieldTookKeyboard = false;
        QString ownNote = QStringLiteral("none looked for");
        bool easyNoteShown = false;
        bool easyAddEnabled = true;
        QString addedTo;
        QString prepareAddEnabled;
    } seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        windowtest::registerFactoryStrategies(app);
        auto panel = std::make_unique<test::windowtest::TestPanel>(view, QStringLiteral("OverridesEditorPanel.qml"),
                                                                   QPointF(20, 60));
        ASSERT_NE(panel->get(), nullptr);
        OverridesListModel& model = *app.overridesListModel();
        // A field is chosen with a click; whether it then has the keyboard.
        const auto clickField = [&](CategoryPropertyItem& row, PropertyItem& item) {
            row.setOpen(true);
            test::windowtest::waitFrames(scene());
            QQuickItem* field = visibleItem(panel->get(), QStringLiteral("spinBox_") + item.name() + QStringLiteral(".field"));
            if (field == nullptr)
                return false;
            test::windowtest::reveal(*field);
            test::windowtest::waitFrames(scene());
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                              field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
            test::windowtest::waitFrames(scene());
            const bool focused = field->hasActiveFocus();
            view.contentItem()->forceActiveFocus();
            return focused;
        };

        test::windowtest::clickShown(view, QStringLiteral("overridesTab_Expert"), QStringLiteral("overridesEditorPanel"));
        const auto [row, item] = numberRow(model, QStringLiteral("Expert"));
        seen.rowFound = row != nullptr;
        if (row == nullptr)
            return;
        seen.fieldTookKeyboard = clickField(*row, *item);
        if (QQuickItem* note = visibleItem(panel->get(), QStringLiteral("overridesCategory_") + row->name()
                                                            + QStringLiteral("_readOnlyNote")))
            seen.note = note->property("text").toString();
        test::saveScreenshot(panel->grab(4), "factory-rows/expert-row.png");
        row->setOpen(false);

        test::windowtest::clickShown(view, QStringLiteral("overridesTab_Default"), QStringLiteral("overridesEditorPanel"));
        const auto [own, ownItem] = numberRow(model, QStringLiteral("Default"));
        if (own != nullptr) {
            seen.ownNote = own->readOnlyNote();
            seen.ownFieldTookKeyboard = clickField(*own, *ownItem);
            own->setOpen(false);
        }

        // The Prepare editor's Add override, tab by tab.
        for (const char* tab : {"Expert", "Easy", "Smart", "Default"}) {
            test::windowtest::clickShown(view, QStringLiteral("overridesTab_") + QLatin1String(tab),
                                         QStringLiteral("overridesEditorPanel"));
            test::windowtest::waitFrames(scene());
            QQuickItem* add = visibleItem(panel->get(), QStringLiteral("overridesAddOverride"));
            seen.prepareAddEnabled += QLatin1String(tab) + QStringLiteral(": ")
                                      + (add == nullptr ? QStringLiteral("none")
                                         : add->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"))
                                      + QStringLiteral("; ");
        }

        // The settings dialog's tab of the easy strategy, with the test's panel gone from over it.
        panel.reset();
        test::windowtest::waitFrames(scene());
        app.onOpenSettings();
        test::windowtest::waitForShown(view, QStringLiteral("settingsDialog"));
        test::windowtest::clickShown(view, QStringLiteral("settingsTab1"));
        test::windowtest::clickShown(view, QStringLiteral("strategyComboTab.Easy"), QStringLiteral("settingsDialog"));
        seen.easyNoteShown = test::windowtest::waitForShown(view, QStringLiteral("settingsStrategyPanelNote"),
                                                            QStringLiteral("settingsDialog"))
                             != nullptr;
        test::saveScreenshot(view.grabWindow(), "factory-rows/easy-tab.png");
        // No override is added to the easy strategy there; on an expert strategy's tab one is
        // added to that strategy, whose rows show.
        if (QQuickItem* add = test::windowtest::visibleItem(view.contentItem(), QStringLiteral("settingsAddOverride_slicer")))
            seen.easyAddEnabled = add->isEnabled();
        test::windowtest::clickShown(view, QStringLiteral("strategyComboTab.Default"), QStringLiteral("settingsDialog"));
        test::windowtest::clickShown(view, QStringLiteral("settingsAddOverride_slicer"));
        if (QQuickItem* page = test::windowtest::visibleItem(view.contentItem(), QStringLiteral("settingsPage_slicer")))
            if (QObject* manager = page->findChild<QObject*>(QStringLiteral("overrideManagerPopup"))) {
                if (manager->property("visible").toBool())
                    seen.addedTo = manager->property("strategy").toString();
                QMetaObject::invokeMethod(manager, "close");
            }
        test::windowtest::waitFrames(scene());
        test::windowtest::clickShown(view, QStringLiteral("settingsDialogClose"));
        test::windowtest::waitUntil([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 5000);
    });
    ASSERT_TRUE(seen.rowFound) << "no row of the program's own rules with a number";
    EXPECT_FALSE(seen.fieldTookKeyboard) << "a field of the program's own rules took the keyboard";
    EXPECT_TRUE(seen.note.contains(QStringLiteral("made anew at every start"))) << seen.note.toStdString();
    EXPECT_TRUE(seen.ownNote.isEmpty()) << seen.ownNote.toStdString();
    EXPECT_TRUE(seen.ownFieldTookKeyboard) << "a field of the strategy's own row";
    EXPECT_TRUE(seen.easyNoteShown);
    EXPECT_FALSE(seen.easyAddEnabled) << "an override added to an easy strategy";
    EXPECT_EQ(seen.addedTo.toStdString(), "Default") << "the strategy a new override of the Default tab goes to";
    EXPECT_EQ(seen.prepareAddEnabled.toStdString(), "Expert: off; Easy: off; Smart: off; Default: on; ")
        << "the Prepare editor's Add override, on the tabs where an override would not last";
}

} // namespace
} // namespace tarn::app::factoryrows
