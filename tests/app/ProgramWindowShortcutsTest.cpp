// The window's own shortcuts act wherever its keyboard is, without a click in the 3D view first:
// after Apply in the Move panel, after a filament chosen in its combo; a text field that edits its
// text keeps its own keys, and a popup keeps the window's shortcuts from acting behind it.
#include <gtest/gtest.h>

#include <cmath>

#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include <glm/geometric.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/scene/cameras/Camera.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::windowshortcuts {
namespace {

using test::windowtest::waitUntil;

class ProgramWindowShortcuts : public test::ProgramWindowTest {
protected:
    ProjectObject* benchy()
    {
        for (ProjectObject* object : services().designProject().flatten())
            if (object->objectType() == ProjectObjectType::Object)
                return object;
        return nullptr;
    }

    glm::vec3 cameraPosition() { return camera().camera().position(); }

    // Home pressed: whether it moved the orbited camera to where the home command puts it now.
    bool homeKeyFrames()
    {
        const glm::vec3 orbited = cameraPosition();
        QTest::keyClick(&view(), Qt::Key_Home);
        scene().settle();
        const glm::vec3 pressed = cameraPosition();
        app().onHomePressed();
        scene().settle();
        return glm::length(pressed - orbited) > 1.0f && glm::length(pressed - cameraPosition()) < 0.5f;
    }

    // Turns the view away from home by a drag over the empty part of the view.
    void orbitAway()
    {
        const QPoint from(view().width() / 3, view().height() * 3 / 4);
        test::windowtest::drag(scene(), from, from + QPoint(120, -40));
        scene().settle();
    }

    QString focusName()
    {
        QQuickItem* item = view().activeFocusItem();
        return item != nullptr ? item->objectName() + QLatin1Char('/') + QString::fromLatin1(item->metaObject()->className())
                               : QStringLiteral("none");
    }
};

// Apply in the Move panel leaves the keyboard with the panel's button: Ctrl+Z, Ctrl+Y and Home act
// at once.
TEST_F(ProgramWindowShortcuts, UndoRedoAndHomeActAfterApplyInTheMovePanel)
{
    ASSERT_TRUE(showPage(PageType::Design));
    ASSERT_TRUE(importBenchy());
    ProjectObject* boat = benchy();
    ASSERT_NE(boat, nullptr);
    orbitAway();
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("spinBox_XMovement.field")); }));
    services().undoEngine().closePendingOperationGroup();
    const glm::vec3 start = boat->transform().translation();
    test::windowtest::typeInto(view(), QStringLiteral("spinBox_XMovement.field"), QStringLiteral("12"));
    ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), QStringLiteral("button_Apply")));
    ASSERT_TRUE(waitUntil([&] { return glm::length(boat->transform().translation() - start) > 11.0f; }, 5000));
    const glm::vec3 moved = boat->transform().translation();
    SCOPED_TRACE(focusName().toStdString());

    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return glm::length(boat->transform().translation() - start) < 0.01f; }, 5000))
        << "Ctrl+Z undid the move";
    QTest::keyClick(&view(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return glm::length(boat->transform().translation() - moved) < 0.01f; }, 5000))
        << "Ctrl+Y redid it";
    EXPECT_TRUE(homeKeyFrames());
}

// A filament chosen in the printer panel's combo: Home acts next; Ctrl+A, which acts on the scene's
// objects, acts only once the keyboard is on the 3D view.
TEST_F(ProgramWindowShortcuts, ShortcutsActAfterAFilamentIsChosen)
{
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(importBenchy());
    AppSettings& settings = app().settings();
    const std::string found = settings.actSetting(AppSettingType::Filament);
    const std::string second = settings.addSetting(AppSettingType::Filament, settings.filaments.getActSetting(),
                                                   settings.filaments, "Shortcut test filament",
                                                   SettingImportOptions::Replace, true);
    struct Restore {
        AppSettings& settings;
        const std::string& found;
        const std::string& second;
        ~Restore()
        {
            settings.setActSetting(AppSettingType::Filament, found, true);
            settings.deleteSetting(AppSettingType::Filament, second);
        }
    } restore{settings, found, second};
    test::windowtest::waitFrames(scene());
    QQuickItem* row = view().findQmlItem(QStringLiteral("configuratorFilamentRow"), nullptr);
    ASSERT_NE(row, nullptr);
    auto* filaments = qobject_cast<ChoicesPropertyItem*>(row->property("propertyItem").value<QObject*>());
    ASSERT_NE(filaments, nullptr);
    int entry = -1;
    for (int k = 0; k < filaments->enumListModel()->rowCount(); ++k)
        if (filaments->enumListModel()->itemByIndex(k)->viewName == QString::fromStdString(second))
            entry = k;
    ASSERT_GE(entry, 0);

    orbitAway();
    app().onDeselectAll();
    ASSERT_TRUE(services().project()->selection(ProjectObjectType::Reference).empty());
    const QString combo = QStringLiteral("comboBox_") + filaments->name();
    windowtest::clickItem(view(), combo);
    ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), combo + QStringLiteral(".entry%1").arg(entry)));
    ASSERT_TRUE(waitUntil([&] { return filaments->currentIndex() == entry; }, 5000));
    SCOPED_TRACE(focusName().toStdString());
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    test::windowtest::waitFrames(scene());
    EXPECT_TRUE(services().project()->selection(ProjectObjectType::Reference).empty())
        << "Ctrl+A from the combo selected the boat";
    EXPECT_TRUE(homeKeyFrames());
    app().setActiveFocus();
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return !services().project()->selection(ProjectObjectType::Reference).empty(); }, 5000))
        << "Ctrl+A from the 3D view selected the boat";
}

// A text field that edits its text keeps Ctrl+Z (its own undo), and a popup keeps the window's
// shortcuts from acting behind it.
TEST_F(ProgramWindowShortcuts, ATextFieldAndAPopupKeepTheirKeys)
{
    ASSERT_TRUE(showPage(PageType::Design));
    ASSERT_TRUE(importBenchy());
    ProjectObject* boat = benchy();
    ASSERT_NE(boat, nullptr);
    UndoEngine& undo = services().undoEngine();
    undo.closePendingOperationGroup();
    ASSERT_TRUE(undo.canUndo()) << "the import is a step";
    const std::size_t steps = undo.undoStack().size();

    const QString field = QStringLiteral("spinBox_XMovement.field");
    ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), field));
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_3);
    QTest::keyClick(&view(), Qt::Key_4);
    QQuickItem* input = view().findQmlItem(field, nullptr);
    ASSERT_NE(input, nullptr);
    const QString typed = input->property("text").toString();
    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(input->property("text").toString(), typed) << "the field undid its typing";
    EXPECT_EQ(undo.undoStack().size(), steps) << "the project's undo did not run";
    EXPECT_NE(benchy(), nullptr);
    QTest::keyClick(&view(), Qt::Key_Escape);

    // Behind a question, Ctrl+Z undoes nothing; Escape answers the question.
    std::size_t stepsBehind = 0;
    bool importKept = false;
    const QMetaObject::Connection asked =
        QObject::connect(&app().messagePopup(), &ModalPopupBase::showPopupChanged, &app(), [&](bool shown) {
            if (!shown)
                return;
            // In a turn of the question's own loop.
            QTimer::singleShot(0, &app(), [&] {
                waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("messagePopupBox")); }, 5000);
                QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
                stepsBehind = undo.undoStack().size();
                importKept = benchy() != nullptr;
                QTest::keyClick(&view(), Qt::Key_Escape);
            });
        });
    const int answer = app().showGeneralMessagePopup(QStringLiteral("QUESTION"), QStringLiteral("Go on?"),
                                                     {QStringLiteral("Yes"), QStringLiteral("No")});
    QObject::disconnect(asked);
    EXPECT_EQ(answer, -1) << "Escape answered the question";
    EXPECT_EQ(stepsBehind, steps);
    EXPECT_TRUE(importKept) << "the import was not undone behind the question";
}

} // namespace
} // namespace tarn::app::windowshortcuts
