// Where the keyboard is after a click on a panel, an undo in a field and a closed dialog, and what
// the keys then do: a key after a click on a panel (a greyed field of the program's own rules, a
// blank part of the Move panel, a tab, a field left by a file command) deletes, selects and switches
// nothing in the scene, while a press on the project tree gives Delete to the models; an undo that
// builds the rows of the field anew leaves the keyboard with that field, or with no field, never
// with the 3D view; after any dialog or popup closes the window's shortcuts act at once; Ctrl+Z and
// Ctrl+Y in the settings dialog's strategies undo and redo as in the Prepare page's editor; and a
// tooltip goes when the pointer leaves its item or a click happens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/DialogWindowSupport.h"
#include "app/SceneKeysFixture.h"
#include "tarnAppCore/application/FieldEditingEnd.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"

namespace tarn::app::panelkeys {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;


class ProgramPanelKeys : public test::SceneKeysWindowTest {
protected:
    void SetUp() override
    {
        SceneKeysWindowTest::SetUp();
        setFileDialogHandler([this](const FileDialogRequest& request) {
            mAsked.push_back(request.caption);
            return QStringList();
        });
    }
    void TearDown() override
    {
        test::windowtest::cancelFileDialogs();
        SceneKeysWindowTest::TearDown();
    }

    std::size_t selectedCount()
    {
        std::size_t count = 0;
        services().prepareProject().for_each([&count](ProjectObject* object) { count += object->selected(); });
        return count;
    }
    // The ribbon's tool of the Prepare page started and its panel shown.
    bool startPrepareMoveTool()
    {
        const auto active = [&] {
            RibbonModel* ribbon = app().qmlModels().pageNavModel().ribbon(PageType::Prepare);
            RibbonToolButton* button = ribbon != nullptr ? ribbon->findCurrentActiveToolItem() : nullptr;
            return button != nullptr && button->objectName() == QLatin1String("Prepare.MoveTool");
        };
        if (!active())
            windowtest::clickItem(view(), QStringLiteral("Prepare.MoveTool"));
        return waitUntil(active, 10000) && waitShown(QStringLiteral("toolPanel"));
    }

    // A new override on the layers from 2 to 5 mm with the fill density ticked, its row open;
    // whether its field shows.
    bool densityOverride()
    {
        if (!openNewLayerRangeOverride(QStringLiteral("2"), QStringLiteral("5")))
            return false;
        click(QStringLiteral("overrideManagerApply"));
        const QString row = QStringLiteral("overridesCategory_Layer from 2.0 mm to 5.0 mm");
        if (!waitShown(row + QStringLiteral("_title")) ||
            !tickInBindingManager(row, QStringLiteral("Fill density"), DensityPath))
            return false;
        test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
        if (!waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }))
            return false;
        if (shownIn(row, DensityField) == nullptr)
            click(row + QStringLiteral("_title"));
        return waitShownIn(row, DensityField);
    }

    // Clicks the field until it has the keyboard.
    bool focusField(QQuickItem* field, const QString& name)
    {
        for (int attempt = 0; field != nullptr && attempt < 3 && !field->hasActiveFocus(); ++attempt) {
            test::windowtest::clickVisible(scene(), field, name);
            waitUntil([&] { return field->hasActiveFocus(); }, 5000);
        }
        return field != nullptr && field->hasActiveFocus();
    }

    // Delete, Ctrl+A and a page's digit: whether they left the box, the selection and the page.
    std::string sceneKeysActedOn()
    {
        const std::size_t count = boxes().size();
        const std::size_t selected = selectedCount();
        const int page = app().activePage();
        QTest::keyClick(&view(), Qt::Key_Delete);
        QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view(), Qt::Key_3);
        waitFrames(scene());
        std::string acted;
        if (boxes().size() != count)
            acted += "Delete deleted the box; ";
        if (selectedCount() != selected)
            acted += "Ctrl+A chose " + std::to_string(selectedCount()) + " objects; ";
        if (app().activePage() != page)
            acted += "the digit switched the page; ";
        // What they did taken back, for the next case.
        if (boxes().size() != count)
            app().onUndo();
        if (app().activePage() != page)
            showPage(static_cast<PageType::Type>(page));
        return acted;
    }

    std::vector<QString> mAsked;
};

// The keyboard on the 3D view with the box chosen, then a click on a panel: Delete, Ctrl+A and 3
// delete, choose and switch nothing. A press on the box's row of the tree gives them back: Delete
// deletes the box there.
TEST_F(ProgramPanelKeys, AKeyAfterAClickOnAPanelActsOnNoModel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    ASSERT_EQ(boxes().size(), 1u);

    struct Case {
        const char* name;
        // Clicks the panel as the case says; whether it found what to click.
        std::function<bool()> click;
    };
    const std::vector<Case> cases = {
        {"a greyed field of the program's own rules",
         [&] {
             if (!click(QStringLiteral("overridesTab_Expert")))
                 return false;
             for (CategoryPropertyItem* row : app().overridesListModel()->container()) {
                 if (row->strategy() != QLatin1String("Expert"))
                     continue;
                 for (PropertyItem* item : row->propertyItemListModel()->items()) {
                     if (item->type() != PropertyItemType::Decimal)
                         continue;
                     row->setOpen(true);
                     const QString name = QStringLiteral("spinBox_") + item->name() + QStringLiteral(".field");
                     if (!waitShown(name))
                         return false;
                     chooseTheBoxInTheScene();
                     const bool clicked = click(name);
                     EXPECT_FALSE(shown(name)->hasActiveFocus()) << "the greyed field took the keyboard";
                     return clicked;
                 }
             }
             return false;
         }},
        {"a tab of the overrides editor",
         [&] {
             chooseTheBoxInTheScene();
             return click(QStringLiteral("overridesTab_Default"));
         }},
        {"a blank part of the Move panel",
         [&] {
             if (!startPrepareMoveTool())
                 return false;
             chooseTheBoxInTheScene();
             const QRect panel = windowtest::itemRect(view(), QStringLiteral("toolPanel"));
             test::windowtest::clickAt(view(), QPoint(panel.left() + 3, panel.bottom() - 3));
             return true;
         }},
        {"a Move field left by Ctrl+S",
         [&] {
             if (!startPrepareMoveTool())
                 return false;
             chooseTheBoxInTheScene();
             const QString name = QStringLiteral("spinBox_XMovement.field");
             if (!waitShown(name) || !focusField(shown(name), name))
                 return false;
             mAsked.clear();
             QTest::keyClick(&view(), Qt::Key_S, Qt::ControlModifier);
             return waitUntil([&] { return !mAsked.empty(); }, 10000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.click()) << "nothing to click";
        waitFrames(scene());
        const std::string where = focusName().toStdString();
        EXPECT_FALSE(sceneHasTheKeyboard()) << "the 3D view kept the keyboard";
        EXPECT_EQ(sceneKeysActedOn(), "") << "the keyboard at " << where;
        test::windowtest::saveScreenshot(scene(), "panel-keys", std::string("after-") + c.name);
        ASSERT_EQ(boxes().size(), 1u);
    }

    // The box's row of the tree: Delete deletes the box, Ctrl+Z brings it back.
    {
        chooseTheBoxInTheScene();
        ASSERT_TRUE(click(QStringLiteral("overridesTab_Default")));
        QQuickItem* row = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (row = shownTreeRow(*boxes().front())) != nullptr; }, 10000));
        test::windowtest::clickVisible(scene(), row, QStringLiteral("the box's tree row"));
        EXPECT_TRUE(sceneHasTheKeyboard()) << "the keyboard after the tree row: " << focusName().toStdString();
        QTest::keyClick(&view(), Qt::Key_Delete);
        EXPECT_TRUE(waitUntil([&] { return boxes().empty(); }, 5000)) << "Delete after a press on the tree";
        QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return boxes().size() == 1; }, 5000)) << "Ctrl+Z brought the box back";
    }
}

// A field of a row whose condition an undo takes back (the row's name is its condition's text, so
// the undo builds a row of another name): the keyboard stays off the 3D view, so that Delete, Ctrl+A
// and a digit act on no model.
TEST_F(ProgramPanelKeys, AnUndoThatRenamesTheFieldsRowLeavesTheSceneWithoutTheKeyboard)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    test::KeptStrategySettings kept(app());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    ASSERT_TRUE(densityOverride()) << "no fill density field";
    const QString first = QStringLiteral("overridesCategory_Layer from 2.0 mm to 5.0 mm");
    const QString renamed = QStringLiteral("overridesCategory_Layer from 2.0 mm to 6.0 mm");
    ASSERT_TRUE(click(first + QStringLiteral("_conditions")));
    ASSERT_TRUE(waitShown(QStringLiteral("overrideManagerTitle")));
    type(QStringLiteral("spinBox_layerRange_1.field"), QStringLiteral("6"));
    ASSERT_TRUE(click(QStringLiteral("overrideManagerApply")));
    ASSERT_TRUE(waitShown(renamed + QStringLiteral("_title"))) << "the changed condition renames the row";
    if (shownIn(renamed, DensityField) == nullptr)
        click(renamed + QStringLiteral("_title"));
    ASSERT_TRUE(waitShownIn(renamed, DensityField));
    services().undoEngine().closePendingOperationGroup();

    chooseTheBoxInTheScene();
    ASSERT_TRUE(focusField(shownIn(renamed, DensityField), DensityField));
    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitShown(first + QStringLiteral("_title"))) << "Ctrl+Z took the changed condition back";
    waitFrames(scene());
    const std::string where = focusName().toStdString();
    EXPECT_FALSE(sceneHasTheKeyboard()) << "the undo gave the keyboard to the 3D view";
    EXPECT_EQ(sceneKeysActedOn(), "") << "the keyboard at " << where;
    test::windowtest::saveScreenshot(scene(), "panel-keys", "undo-renamed-the-row");
}

// Two rows of one name, the keyboard in the second row's field, then the rows built anew: the
// keyboard goes back to the second row's field, never to the first's; with the row renamed by the
// rebuild it stays with what held the field, no field and not the 3D view.
TEST_F(ProgramPanelKeys, TheKeyboardGoesBackToTheFieldOfItsOwnRow)
{
    test::windowtest::TestPanel panel(view(), QStringLiteral("SameNamedRowsPanel.qml"), QPointF(40, 120));
    ASSERT_NE(panel.get(), nullptr);
    const auto rebuild = [&](const QStringList& names) {
        panel.get()->setProperty("names", QStringList());
        panel.get()->setProperty("names", names);
        waitFrames(scene());
    };
    const auto fieldOf = [&](int row) -> QQuickItem* {
        QQuickItem* rows = test::windowtest::visibleItem(panel.get(), QStringLiteral("sameNamedRows"));
        int seen = 0;
        for (QQuickItem* child : rows != nullptr ? rows->childItems() : QList<QQuickItem*>())
            if (child->objectName().startsWith(QLatin1String("row_")) && seen++ == row)
                return test::windowtest::visibleItem(child, QStringLiteral("field"));
        return nullptr;
    };
    const QStringList twins = {QStringLiteral("Layer"), QStringLiteral("Layer")};
    rebuild(twins);
    QQuickItem* second = fieldOf(1);
    ASSERT_NE(second, nullptr);
    second->forceActiveFocus();
    ASSERT_TRUE(second->hasActiveFocus());

    struct Case {
        const char* name;
        QStringList after;
        // The row whose field has the keyboard after, -1 for none.
        int row;
    };
    const Case cases[] = {{"the same rows built anew", twins, 1},
                          {"the row renamed", {QStringLiteral("Layer"), QStringLiteral("Other")}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild(twins);
        fieldOf(1)->forceActiveFocus();
        FieldKeyboardReturn field(&view());
        ASSERT_TRUE(field.holdsField());
        view().giveKeyboardToWindow();
        rebuild(c.after);
        field.giveBack(view().windowKeyboardItem());
        QQuickItem* focused = view().activeFocusItem();
        ASSERT_NE(focused, nullptr);
        if (c.row >= 0) {
            EXPECT_EQ(focused, fieldOf(c.row)) << "the keyboard at " << focusName().toStdString();
        } else {
            EXPECT_FALSE(editsText(*focused)) << "a field took the keyboard: " << focusName().toStdString();
            EXPECT_TRUE(panel.get()->isAncestorOf(focused)) << "the keyboard left the panel: " << focusName().toStdString();
        }
        EXPECT_FALSE(sceneHasTheKeyboard());
    }
}

// Each dialog or popup closed as a person closes it, then at once Ctrl+O opens the file dialog and
// Ctrl+S saves the project: the window's shortcuts need no click in the 3D view after a dialog.
TEST_F(ProgramPanelKeys, TheShortcutsActAtOnceAfterADialogCloses)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    const QString project = folder.filePath(QStringLiteral("saved.mlp"));
    ASSERT_TRUE(app().saveAsProject(project.toStdString()));
    const auto settingsClosed = [&] { return !windowtest::itemVisible(view(), QStringLiteral("settingsDialog")); };
    const auto openSettings = [&] {
        app().onOpenSettings();
        return test::windowtest::waitForShown(view(), QStringLiteral("settingsDialogClose")) != nullptr;
    };

    struct Case {
        const char* name;
        // Opens the dialog and closes it; whether it did.
        std::function<bool()> openAndClose;
    };
    const std::vector<Case> cases = {
        {"the settings dialog closed by its ×",
         [&] {
             return openSettings() && test::windowtest::clickShown(view(), QStringLiteral("settingsDialogClose")) &&
                    waitUntil(settingsClosed, 5000);
         }},
        {"the settings dialog closed by Escape",
         [&] {
             if (!openSettings())
                 return false;
             QTest::keyClick(&view(), Qt::Key_Escape);
             return waitUntil(settingsClosed, 5000);
         }},
        {"the printer's settings from the printer configurator, closed by ×",
         [&] {
             QQuickItem* cog = shownWhere(
                 [](const QString& name) { return name.startsWith(QLatin1String("configuratorCog_")); },
                 shown(QStringLiteral("configuratorPrinterRow")));
             return cog != nullptr && test::windowtest::clickVisible(scene(), cog, QStringLiteral("the printer's cogwheel")) &&
                    test::windowtest::waitForShown(view(), QStringLiteral("settingsDialogClose")) != nullptr &&
                    test::windowtest::clickShown(view(), QStringLiteral("settingsDialogClose")) &&
                    waitUntil(settingsClosed, 5000);
         }},
        {"the override manager closed by Cancel",
         [&] {
             return click(QStringLiteral("overridesAddOverride")) && waitShown(QStringLiteral("overrideManagerCancel")) &&
                    click(QStringLiteral("overrideManagerCancel")) &&
                    waitUntil([&] { return shown(QStringLiteral("overrideManagerTitle")) == nullptr; }, 5000);
         }},
        {"a message popup answered by its button",
         [&] {
             bool clicked = false;
             QTimer::singleShot(0, &testScope(), [&] {
                 clicked = test::windowtest::clickShown(view(), QStringLiteral("messagePopupButton0"));
             });
             const int answer = app().showGeneralMessagePopup(QStringLiteral("QUESTION"), QStringLiteral("Go on?"),
                                                              {QStringLiteral("Yes"), QStringLiteral("No")});
             return clicked && answer == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.openAndClose()) << "the dialog did not open and close";
        waitFrames(scene());
        const std::string where = focusName().toStdString();
        mAsked.clear();
        QTest::keyClick(&view(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return !mAsked.empty(); }, 10000))
            << "Ctrl+O opened no file dialog; the keyboard at " << where;
        ASSERT_TRUE(QFile::remove(project));
        QTest::keyClick(&view(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(project); }, 10000))
            << "Ctrl+S saved nothing; the keyboard at " << where;
        if (!QFile::exists(project))
            ASSERT_TRUE(app().saveAsProject(project.toStdString()));
    }
}

// The settings dialog's strategies: 77 typed into the Default strategy's fill density, then in the
// field Ctrl+Z takes it back and Ctrl+Y brings it again, as in the Prepare page's editor, the field
// keeping the keyboard.
TEST_F(ProgramPanelKeys, ControlZAndControlYUndoAndRedoInTheSettingsDialogsStrategies)
{
    test::KeptStrategySettings kept(app());
    app().onOpenSettings();
    ASSERT_NE(test::windowtest::waitForShown(view(), QStringLiteral("settingsDialog")), nullptr);
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("settingsTab1")));
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("strategyComboTab.Default"), QStringLiteral("settingsDialog")));
    const QString rows = QStringLiteral("settingsParameters_slicer");
    QQuickItem* category = test::windowtest::waitForShown(view(), QStringLiteral("overridesCategory_Infill"), rows);
    ASSERT_NE(category, nullptr);
    auto* item = category->property("item").value<QObject*>();
    ASSERT_NE(item, nullptr);
    if (!item->property("isOpen").toBool())
        ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("overridesCategory_Infill_title"), rows));
    const auto field = [&] { return test::windowtest::waitForShown(view(), DensityField, rows); };
    ASSERT_NE(field(), nullptr);
    const QString before = field()->property("text").toString();
    ASSERT_TRUE(test::windowtest::typeIntoShown(view(), DensityField, QStringLiteral("77"), rows));
    ASSERT_TRUE(waitUntil([&] { return field() != nullptr && field()->property("text").toString().toDouble() == 77.0; }, 5000));
    services().undoEngine().closePendingOperationGroup();
    const auto text = [&] { return field() != nullptr ? field()->property("text").toString() : QString(); };
    const auto hasKeyboard = [&] { return field() != nullptr && field()->hasActiveFocus(); };
    ASSERT_TRUE(focusField(field(), DensityField));

    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return text() == before; }, 5000)) << "Ctrl+Z left " << text().toStdString();
    EXPECT_TRUE(waitUntil(hasKeyboard, 5000)) << "the field lost the keyboard to Ctrl+Z: " << focusName().toStdString();
    QTest::keyClick(&view(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return text().toDouble() == 77.0; }, 5000)) << "Ctrl+Y left " << text().toStdString();
    EXPECT_TRUE(waitUntil(hasKeyboard, 5000)) << "the field lost the keyboard to Ctrl+Y: " << focusName().toStdString();
    test::windowtest::saveScreenshot(scene(), "panel-keys", "settings-dialog-redone");
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("settingsDialogClose")));
    EXPECT_TRUE(waitUntil([&] { return !windowtest::itemVisible(view(), QStringLiteral("settingsDialog")); }, 5000));
}

// A tooltip goes when the pointer leaves its item and when a click happens: the button that converts
// an easy strategy, turned off by its own click; the summary toggle; a parameter's description.
TEST_F(ProgramPanelKeys, ATooltipGoesWhenThePointerLeavesOrAClickHappens)
{
    test::KeptStrategySettings kept(app());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    const QPoint away(view().width() / 3, view().height() / 2);
    const auto tipShown = [&](const char* words) {
        return !test::windowtest::visibleTextWith(view().contentItem(), QString::fromLatin1(words)).isEmpty();
    };
    // The pointer in from the 3D view to the item; whether its tooltip showed.
    const auto hover = [&](QQuickItem& item, const char* words) {
        QTest::mouseMove(&view(), away);
        waitFrames(scene());
        const QPoint centre = item.mapToScene(QPointF(item.width() / 3, item.height() / 2)).toPoint();
        QTest::mouseMove(&view(), centre + QPoint(0, 1));
        QTest::mouseMove(&view(), centre);
        return waitUntil([&] { return tipShown(words); }, 5000);
    };
    const auto leave = [&] {
        QTest::mouseMove(&view(), away);
        waitFrames(scene());
    };

    ASSERT_TRUE(click(QStringLiteral("strategyComboTab.Easy")));
    QQuickItem* convert = test::windowtest::waitForShown(view(), QStringLiteral("strategyConvertButton"),
                                                         QStringLiteral("strategyPanel"));
    ASSERT_NE(convert, nullptr);
    ASSERT_TRUE(waitUntil([&] { return convert->isEnabled(); }, 5000)) << "an easy strategy converts";
    const char* convertTip = "Convert to expert strategy";
    ASSERT_TRUE(hover(*convert, convertTip));
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, convert->mapToScene(QPointF(convert->width() / 2, convert->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return !convert->isEnabled(); }, 5000)) << "the click converted the strategy";
    waitFrames(scene());
    EXPECT_FALSE(tipShown(convertTip)) << "the tooltip stayed after the click";
    leave();
    EXPECT_FALSE(tipShown(convertTip)) << "the tooltip stayed after the pointer left";
    test::windowtest::saveScreenshot(scene(), "panel-keys", "convert-tooltip-left");

    QQuickItem* toggle = test::windowtest::waitForShown(view(), QStringLiteral("strategySummaryToggle"),
                                                        QStringLiteral("strategyPanel"));
    ASSERT_NE(toggle, nullptr);
    const char* toggleTip = "Show Strategy Summary";
    ASSERT_TRUE(hover(*toggle, toggleTip));
    leave();
    EXPECT_FALSE(tipShown(toggleTip)) << "the summary toggle's tooltip stayed after the pointer left";
    ASSERT_TRUE(hover(*toggle, toggleTip));
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, QPoint(40, view().height() - 60));
    waitFrames(scene());
    EXPECT_FALSE(tipShown(toggleTip)) << "the summary toggle's tooltip stayed after a click";

    ASSERT_TRUE(click(QStringLiteral("overridesTab_Default")));
    QQuickItem* category = test::windowtest::waitForShown(view(), QStringLiteral("overridesCategory_Infill"),
                                                          QStringLiteral("overridesEditor"));
    ASSERT_NE(category, nullptr);
    if (QObject* row = category->property("item").value<QObject*>(); row != nullptr && !row->property("isOpen").toBool())
        ASSERT_TRUE(click(QStringLiteral("overridesCategory_Infill_title")));
    QQuickItem* label = test::windowtest::waitForShown(
        view(), QStringLiteral("paramRow_areaGenerationParams.fill.subdivisionLevel.label"), QStringLiteral("overridesEditor"));
    ASSERT_NE(label, nullptr);
    test::windowtest::reveal(*label);
    waitFrames(scene());
    const char* description = "How often the fill pattern is subdivided.";
    ASSERT_TRUE(hover(*label, description));
    leave();
    EXPECT_FALSE(tipShown(description)) << "the description stayed after the pointer left";
}

} // namespace
} // namespace tarn::app::panelkeys
