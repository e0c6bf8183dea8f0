// Ctrl+Z and Ctrl+Y while a dialog stands over the window: they act only on what was changed in the
// dialog, and past its first change they do nothing; the project's steps behind it (the import, a
// deletion undone before it opened) wait until it closes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/DialogWindowSupport.h"
#include "app/SceneKeysFixture.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"

namespace tarn::app::dialogundo {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramDialogUndo : public test::SceneKeysWindowTest {
protected:
    std::size_t undoSteps() { return services().undoEngine().undoStack().size(); }
    std::size_t redoSteps() { return services().undoEngine().redoStack().size(); }

    // The box imported and given the Default strategy, then deleted and the deletion undone: the
    // undo stack holds the import, the redo stack the deletion, both the project's own steps.
    bool boxWithAProjectStepOnEachStack(const QTemporaryDir& folder)
    {
        if (!showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default") || boxes().size() != 1)
            return false;
        UndoEngine& undo = services().undoEngine();
        undo.closePendingOperationGroup();
        app().onDeselectAll();
        services().prepareProject().for_each([](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Reference)
                object->setSelected(true);
        });
        app().onRemoveSelected();
        undo.closePendingOperationGroup();
        if (boxes().size() != 0)
            return false;
        app().onUndo();
        return boxes().size() == 1 && undo.canUndo() && undo.canRedo();
    }

    // Ctrl+Z, then Ctrl+Y: what they took from the project behind the dialog, empty when nothing.
    std::string projectStepsTakenByTheKeys()
    {
        const std::size_t undo = undoSteps();
        const std::size_t redo = redoSteps();
        std::string taken;
        QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
        waitFrames(scene());
        if (undoSteps() != undo || boxes().size() != 1)
            taken += "Ctrl+Z undid a step of the project (" + std::to_string(boxes().size()) + " boxes); ";
        QTest::keyClick(&view(), Qt::Key_Y, Qt::ControlModifier);
        waitFrames(scene());
        if (redoSteps() != redo || boxes().size() != 1)
            taken += "Ctrl+Y redid a step of the project (" + std::to_string(boxes().size()) + " boxes); ";
        return taken;
    }

    // The settings dialog on its strategies, the Default strategy's infill open; its fill density
    // field, null when it does not show.
    QQuickItem* settingsDensityField()
    {
        app().onOpenSettings();
        if (test::windowtest::waitForShown(view(), QStringLiteral("settingsDialog")) == nullptr
            || !test::windowtest::clickShown(view(), QStringLiteral("settingsTab1"))
            || !test::windowtest::clickShown(
                view(), QStringLiteral("strategyComboTab.Default"), QStringLiteral("settingsDialog")))
            return nullptr;
        QQuickItem* category = test::windowtest::waitForShown(view(), QStringLiteral("overridesCategory_Infill"), Rows);
        QObject* item = category != nullptr ? category->property("item").value<QObject*>() : nullptr;
        if (item == nullptr)
            return nullptr;
        if (!item->property("isOpen").toBool())
            test::windowtest::clickShown(view(), QStringLiteral("overridesCategory_Infill_title"), Rows);
        return test::windowtest::waitForShown(view(), DensityField, Rows);
    }
    // Clicks the field until it has the keyboard.
    bool focusField(QQuickItem* field)
    {
        for (int attempt = 0; field != nullptr && attempt < 3 && !field->hasActiveFocus(); ++attempt) {
            test::windowtest::clickVisible(scene(), field, DensityField);
            waitUntil([&] { return field->hasActiveFocus(); }, 5000);
        }
        return field != nullptr && field->hasActiveFocus();
    }
    // Whether the Prepare page's Move tool is the active tool.
    bool moveToolActive()
    {
        RibbonModel* ribbon = app().qmlModels().pageNavModel().ribbon(PageType::Prepare);
        RibbonToolButton* button = ribbon != nullptr ? ribbon->findCurrentActiveToolItem() : nullptr;
        return button != nullptr && button->objectName() == QLatin1String("Prepare.MoveTool");
    }
    bool closeSettingsDialog()
    {
        return test::windowtest::clickShown(view(), QStringLiteral("settingsDialogClose"))
            && waitUntil([&] { return !windowtest::itemVisible(view(), QStringLiteral("settingsDialog")); }, 5000);
    }

    static inline const QString Rows = QStringLiteral("settingsParameters_slicer");
};

// The settings dialog's Default › Fill density: 77 typed, then Tab, a click in the field and
// Ctrl+Z twice: the first takes the 77 back, the second nothing (the box stays); Ctrl+Y twice brings
// the 77 back once and redoes nothing of the project. Before any change Ctrl+Y redid nothing either,
// and the Move tool behind the dialog kept running. After the × the project's steps are there to
// undo and redo.
TEST_F(ProgramDialogUndo, InTheSettingsDialogTheUndoKeysActOnlyOnItsOwnChanges)
{
    test::KeptStrategySettings kept(app());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(boxWithAProjectStepOnEachStack(folder));
    const std::size_t projectUndo = undoSteps();
    // The Move tool runs behind the dialog: its keys are no change of the dialog's.
    windowtest::clickItem(view(), QStringLiteral("Prepare.MoveTool"));
    ASSERT_TRUE(waitUntil([&] { return moveToolActive(); }, 10000));

    QQuickItem* field = settingsDensityField();
    ASSERT_NE(field, nullptr) << "no fill density field in the settings dialog";
    const auto text = [&] {
        QQuickItem* shown = test::windowtest::waitForShown(view(), DensityField, Rows);
        return shown != nullptr ? shown->property("text").toString() : QString();
    };
    const QString before = text();
    ASSERT_TRUE(focusField(field));
    EXPECT_EQ(projectStepsTakenByTheKeys(), "") << "before any change, the keyboard at " << focusName().toStdString();

    ASSERT_TRUE(focusField(test::windowtest::waitForShown(view(), DensityField, Rows)));
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_7);
    QTest::keyClick(&view(), Qt::Key_7);
    QTest::keyClick(&view(), Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return text().toDouble() == 77.0; }, 5000)) << text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return undoSteps() == projectUndo + 1; }, 5000)) << "the 77 is no step";
    ASSERT_TRUE(focusField(test::windowtest::waitForShown(view(), DensityField, Rows)));

    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return text() == before; }, 5000)) << "the first Ctrl+Z left " << text().toStdString();
    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    waitFrames(scene());
    EXPECT_EQ(undoSteps(), projectUndo) << "the second Ctrl+Z undid a step of the project";
    EXPECT_EQ(boxes().size(), 1u) << "the second Ctrl+Z took the box away";
    EXPECT_EQ(text(), before);
    test::windowtest::saveScreenshot(scene(), "dialog-undo", "settings-dialog-undone-twice");

    QTest::keyClick(&view(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return text().toDouble() == 77.0; }, 5000)) << "Ctrl+Y left " << text().toStdString();
    QTest::keyClick(&view(), Qt::Key_Y, Qt::ControlModifier);
    waitFrames(scene());
    EXPECT_EQ(undoSteps(), projectUndo + 1);
    EXPECT_EQ(redoSteps(), 0u);
    EXPECT_EQ(boxes().size(), 1u) << "the second Ctrl+Y redid the deletion";
    EXPECT_EQ(text().toDouble(), 77.0);
    EXPECT_TRUE(moveToolActive()) << "the undo keys in the dialog ended the tool behind it";

    ASSERT_TRUE(closeSettingsDialog());
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(undoSteps(), projectUndo + 1) << "the dialog's 77 is a step of the project once it closed";
    test::windowtest::saveScreenshot(scene(), "dialog-undo", "settings-dialog-closed");
    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return undoSteps() == projectUndo; }, 5000)) << "Ctrl+Z after the dialog";
    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return undoSteps() == projectUndo - 1; }, 5000))
        << "after the dialog Ctrl+Z undoes the project's own steps again";
}

// Behind the override manager (opened from the Prepare page, the keyboard left with its button) and
// behind the settings dialog before any change in it, Ctrl+Z and Ctrl+Y undo and redo nothing of
// the project.
TEST_F(ProgramDialogUndo, BehindADialogWithoutChangesTheUndoKeysTakeNothing)
{
    test::KeptStrategySettings kept(app());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(boxWithAProjectStepOnEachStack(folder));

    struct Case {
        const char* name;
        // Opens the dialog; whether it shows.
        std::function<bool()> open;
        std::function<bool()> close;
    };
    const std::vector<Case> cases = {
        {"the override manager",
            [&] {
                return click(QStringLiteral("overridesAddOverride"))
                    && waitShown(QStringLiteral("overrideManagerCancel"));
            },
            [&] {
                return click(QStringLiteral("overrideManagerCancel"))
                    && waitUntil([&] { return shown(QStringLiteral("overrideManagerTitle")) == nullptr; }, 5000);
            }},
        {"the override manager with the keyboard in its field",
            [&] {
                if (!click(QStringLiteral("overridesAddOverride"))
                    || !waitShown(QStringLiteral("overrideManagerTitle")))
                    return false;
                click(QStringLiteral("overrideCondition_layerRangeCheck"));
                type(QStringLiteral("spinBox_layerRange.field"), QStringLiteral("3"));
                return true;
            },
            [&] {
                return click(QStringLiteral("overrideManagerCancel"))
                    && waitUntil([&] { return shown(QStringLiteral("overrideManagerTitle")) == nullptr; }, 5000);
            }},
        {"the settings dialog's fill density before any change", [&] { return focusField(settingsDensityField()); },
            [&] { return closeSettingsDialog(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.open()) << "the dialog did not open";
        waitFrames(scene());
        const std::string where = focusName().toStdString();
        EXPECT_EQ(projectStepsTakenByTheKeys(), "") << "the keyboard at " << where;
        test::windowtest::saveScreenshot(scene(), "dialog-undo", std::string("behind-") + c.name);
        ASSERT_TRUE(c.close()) << "the dialog did not close";
        ASSERT_EQ(boxes().size(), 1u);
        ASSERT_TRUE(services().undoEngine().canRedo()) << "the deletion to redo is gone";
    }
}

} // namespace
} // namespace tarn::app::dialogundo
