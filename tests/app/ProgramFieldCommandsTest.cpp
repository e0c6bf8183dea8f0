// The window's file commands from a number field of the Prepare panel's overrides that still has
// the keyboard, a value typed into it and no Enter pressed: Control+S, Control+Alt+S, Control+O,
// Alt+I, Alt+E and Control+N act as from anywhere else in the window, and the field has first taken
// the typed value as on Enter (or refused it, with its note) and let go of the keyboard. Control+Z
// and Control+Y there undo and redo, and the field keeps the keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/DialogWindowSupport.h"
#include "app/ProgramOverridesWindowTest.h"
#include "reflection/PropertyJson.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app::fieldcommands {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;


// What the program held when a command asked its question (a file dialog or a message popup).
struct Asked {
    QString question;
    bool fieldHadTheKeyboard = true;
    std::string overrides;
    std::size_t undoSteps = 0;
};

class ProgramFieldCommands : public test::ProgramOverridesWindowTest {
protected:
    void SetUp() override
    {
        ProgramOverridesWindowTest::SetUp();
        mKept = std::make_unique<test::KeptStrategySettings>(app());
        setFileDialogHandler([this](const FileDialogRequest& request) {
            mAsked.push_back(now(request.caption));
            return QStringList();
        });
    }
    void TearDown() override
    {
        setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
        mKept.reset();
        ProgramOverridesWindowTest::TearDown();
    }
    std::string overridesJson()
    {
        return createPropertiesJson(app().slicerSettingParams().paramsHandler.overrides()).dump();
    }
    std::size_t undoSteps() { return services().undoEngine().undoStack().size(); }
    Asked now(const QString& question)
    {
        QQuickItem* field = mRow.isEmpty() ? nullptr : shownIn(mRow, DensityField);
        return {question, field != nullptr && field->hasActiveFocus(), overridesJson(), undoSteps()};
    }
    // A new override on the layers from 2 to 5 mm with the fill density ticked, its row open;
    // whether its field shows.
    bool densityOverride()
    {
        if (!openNewLayerRangeOverride(QStringLiteral("2"), QStringLiteral("5")))
            return false;
        click(QStringLiteral("overrideManagerApply"));
        const QString row = QStringLiteral("overridesCategory_Layer from 2.0 mm to 5.0 mm");
        if (!waitShown(row + QStringLiteral("_title")))
            return false;
        if (!tickInBindingManager(row, QStringLiteral("Fill density"), DensityPath))
            return false;
        test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
        if (!waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }))
            return false;
        if (shownIn(row, DensityField) == nullptr)
            click(row + QStringLiteral("_title"));
        mRow = row;
        return waitShownIn(row, DensityField);
    }
    // Clicks the field until it has the keyboard and types the text over its value, no Enter.
    bool typeWithoutEnter(const QString& text)
    {
        QQuickItem* field = shownIn(mRow, DensityField);
        if (field == nullptr)
            return false;
        for (int attempt = 0; attempt < 3 && !field->hasActiveFocus(); ++attempt) {
            test::windowtest::clickVisible(scene(), field, DensityField);
            waitUntil([&] { return field->hasActiveFocus(); }, 5000);
        }
        if (!field->hasActiveFocus())
            return false;
        QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : text)
            QTest::keyClick(&view(), character.toLatin1());
        waitFrames(scene());
        return field->hasActiveFocus() && field->property("text").toString() == text;
    }

    QTemporaryDir mFolder;
    std::unique_ptr<test::KeptStrategySettings> mKept;
    QString mRow;
    std::vector<Asked> mAsked;
};

TEST_F(ProgramFieldCommands, TheFileCommandsActFromAFocusedFieldWhichTakesItsValueFirst)
{
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(mFolder.filePath(QStringLiteral("box.stl")), "Default"));
    ASSERT_TRUE(densityOverride()) << "no fill density field";
    // Every message popup (the new project's question) is cancelled and recorded.
    test::windowtest::PopupAnswers popups(app(), [this](const MessagePopupParams& params) {
        mAsked.push_back(now(params.title()));
        return -1;
    });
    struct Case {
        const char* keys;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        // Whether the field takes the number (a density above 100 % it refuses).
        bool taken;
        const char* question;
    };
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    const Case cases[] = {
        {"Control+S", Qt::Key_S, control, "40", true, "Save Project As..."},
        {"Control+Alt+S", Qt::Key_S, control | Qt::AltModifier, "45", true, "Save Project As..."},
        {"Control+O", Qt::Key_O, control, "50", true, "Open project, model, G-code"},
        {"Alt+I", Qt::Key_I, Qt::AltModifier, "55", true, "Import models"},
        {"Alt+E", Qt::Key_E, Qt::AltModifier, "60", true, "Export model"},
        {"Control+S after a refused number", Qt::Key_S, control, "500", false, "Save Project As..."},
        {"Control+N", Qt::Key_N, control, "65", true, "NEW PROJECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(typeWithoutEnter(QString::fromLatin1(c.typed))) << "the field took no typing";
        const std::string before = overridesJson();
        const std::size_t stepsBefore = undoSteps();
        mAsked.clear();
        QTest::keyClick(&view(), c.key, c.modifiers);
        ASSERT_TRUE(waitUntil([&] { return !mAsked.empty(); }, 10000)) << "the command asked nothing";
        const Asked& asked = mAsked.front();
        EXPECT_EQ(asked.question.toStdString(), c.question);
        EXPECT_FALSE(asked.fieldHadTheKeyboard) << "the field kept the keyboard while the command asked";
        EXPECT_EQ(asked.overrides != before, c.taken) << "the typed number before the command asked";
        EXPECT_EQ(asked.undoSteps, stepsBefore + (c.taken ? 1 : 0)) << "the typed number as an undo step";
        QQuickItem* field = shownIn(mRow, DensityField);
        ASSERT_NE(field, nullptr);
        const QString shows = field->property("text").toString();
        if (c.taken) {
            EXPECT_EQ(shows.toDouble(), QString::fromLatin1(c.typed).toDouble()) << shows.toStdString();
        } else {
            EXPECT_NE(shows, QString::fromLatin1(c.typed)) << "the refused number is shown as if taken";
            EXPECT_TRUE(waitUntil([&] {
                QQuickItem* spin = shownIn(mRow, DensityField.chopped(6));
                return spin != nullptr && !spin->property("hint").toString().isEmpty();
            }, 5000)) << "the field does not say why it refused the number";
            test::windowtest::saveScreenshot(scene(), "field-commands", "refused-number-then-save");
        }
        waitUntil([&] { return !app().messagePopup().showPopup(); }, 10000);
        waitFrames(scene());
    }
    test::windowtest::saveScreenshot(scene(), "field-commands", "after-the-commands");
    EXPECT_EQ(popups.count(QStringLiteral("NEW PROJECT")), 1);
}

// 33.007 typed into the fill density and no Enter, then Control+Z: the typed value is taken and
// undone, and the field keeps the keyboard, its cursor where it was: Home and Delete take a
// character of it, never the selected box, and a digit is typed, never a page chosen. Control+Y
// brings the value back and the field keeps the keyboard again.
TEST_F(ProgramFieldCommands, AFieldThatUndoesOrRedoesKeepsTheKeyboard)
{
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(mFolder.filePath(QStringLiteral("box.stl")), "Default"));
    ASSERT_TRUE(densityOverride()) << "no fill density field";
    // The box alone selected (with the tray the selection is not deletable).
    app().onDeselectAll();
    services().prepareProject().for_each([](ProjectObject* object) {
        if (object->objectType() == ProjectObjectType::Reference)
            object->setSelected(true);
    });
    const auto boxes = [this](bool selectedOnly) {
        std::size_t count = 0;
        services().prepareProject().for_each([&](ProjectObject* object) {
            count += object->objectType() == ProjectObjectType::Reference && !object->hasRemovedFlag()
                     && (!selectedOnly || object->selected());
        });
        return count;
    };
    ASSERT_GT(boxes(true), 0u) << "no box selected";
    const std::size_t shown = boxes(false);
    const auto field = [this] { return shownIn(mRow, DensityField); };
    const QString before = field()->property("text").toString();
    const auto text = [&] { return field() != nullptr ? field()->property("text").toString() : QString(); };
    const auto hasKeyboard = [&] { return field() != nullptr && field()->hasActiveFocus(); };

    ASSERT_TRUE(typeWithoutEnter(QStringLiteral("33.007")));
    const std::size_t steps = undoSteps();
    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return services().undoEngine().redoStack().size() == 1; }, 5000))
        << "Control+Z undid nothing";
    EXPECT_EQ(undoSteps(), steps) << "the typed value was no step of its own";
    EXPECT_EQ(text(), before) << "the field after the undo";
    EXPECT_TRUE(waitUntil(hasKeyboard, 5000)) << "the field lost the keyboard to its undo";
    test::windowtest::saveScreenshot(scene(), "field-commands", "undone-in-the-field");

    QTest::keyClick(&view(), Qt::Key_Home);
    QTest::keyClick(&view(), Qt::Key_Delete);
    QTest::keyClick(&view(), Qt::Key_1);
    waitFrames(scene());
    EXPECT_EQ(text(), QStringLiteral("1") + before.mid(1)) << "Home, Delete and 1 were not the field's typing";
    EXPECT_EQ(boxes(false), shown) << "Delete took the selected box";
    EXPECT_EQ(app().activePage(), int(PageType::Prepare)) << "the digit chose a page";
    EXPECT_TRUE(hasKeyboard());

    QTest::keyClick(&view(), Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return services().undoEngine().redoStack().empty(); }, 5000))
        << "Control+Y redid nothing";
    EXPECT_NEAR(text().toDouble(), 33.007, 0.01) << text().toStdString();
    EXPECT_TRUE(waitUntil(hasKeyboard, 5000)) << "the field lost the keyboard to its redo";
    test::windowtest::saveScreenshot(scene(), "field-commands", "redone-in-the-field");
}

} // namespace
} // namespace tarn::app::fieldcommands
