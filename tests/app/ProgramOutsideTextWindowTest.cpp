// A model file whose name holds markup, imported as a person opens it: the title bar, the project
// tree's row and the status line show the name as written, and so do the tooltips that show it: the
// recent file's row of the load popup and an object picker's path.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app::outsidetext {
namespace {

using test::windowtest::visibleItem;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramOutsideText : public test::ProgramWindowTest {
protected:
    // A box in a file of that name in the folder, imported as a person opens it; the file's path,
    // empty where the import failed.
    QString importBoxNamed(const QString& name, const QTemporaryDir& folder)
    {
        const QString file = folder.filePath(name + QStringLiteral(".stl"));
        test::writeBoxStl(file.toStdString(), 0, 0, 0, 20, 20, 20);
        // Wide enough for the title bar to show the project's name.
        resizeWindow(1280, 900);
        if (!importFiles({file}))
            return {};
        // The import starts the transformation tool; its panel closes so that the tree shows whole.
        app().onUIEscapePressed();
        waitFrames(scene(), 3);
        return file;
    }
};

TEST_F(ProgramOutsideText, AModelFileNamedWithMarkupShowsItsNameAsWritten)
{
    const QString name = QStringLiteral("<font color=red size=7>BIG");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_FALSE(importBoxNamed(name, folder).isEmpty());
    test::windowtest::saveScreenshot(scene(), "outside-text", "imported-markup-name");

    const struct {
        const char* place;
        QString item;
    } places[] = {
        {"title bar", QStringLiteral("projectNameText")},
        {"project tree row", QStringLiteral("projectTreeView.") + name + QStringLiteral(".name")},
        {"status line", QStringLiteral("statusLineProjectName")},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.place);
        QQuickItem* text = visibleItem(view().contentItem(), place.item);
        ASSERT_NE(text, nullptr) << "shown";
        EXPECT_EQ(text->property("text").toString(), name);
        EXPECT_EQ(text->property("textFormat").toInt(), 0) << "plain text, never guessed to be markup";
        // Drawn as markup, the name would be a single word in a font several times taller.
        EXPECT_LT(text->property("implicitHeight").toReal(), 30.0);
        EXPECT_GT(text->property("implicitWidth").toReal(), 4.0 * name.size()) << "every character is drawn";
    }
}

// What a text item shows a person: its text, or, where it draws its text as markup (rich or styled
// text, or "auto" text that looks like markup), the characters that markup shows.
QString shownText(const QQuickItem& item)
{
    const QString text = item.property("text").toString();
    const int format = item.property("textFormat").toInt();
    constexpr int plain = 0, rich = 1, automatic = 2, styled = 4;
    const bool markup = format == rich || format == styled || (format == automatic && Qt::mightBeRichText(text));
    if (!markup && format != plain)
        return QStringLiteral("(drawn in format %1)").arg(format);
    if (!markup)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// The first visible text item at or below the item that holds the words.
QQuickItem* textWith(QQuickItem* item, const QString& words)
{
    if (item == nullptr || !item->isVisible())
        return nullptr;
    if (item->inherits("QQuickText") && item->property("text").toString().contains(words))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = textWith(child, words))
            return found;
    return nullptr;
}

// The layer of the window's style popups (tooltips among them), null when it has none.
QQuickItem* popupLayer(QQuickItem* content)
{
    for (QQuickItem* child : content->childItems())
        if (child->inherits("QQuickOverlay"))
            return child;
    return nullptr;
}

// The name as the file's name holds it, with two spaces and an entity written out.
TEST_F(ProgramOutsideText, TheTooltipsOfAFileNamedWithMarkupShowItsNameAsWritten)
{
    const QString name = QStringLiteral("<font color=red size=7>BIG  &amp; <b>bold");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = importBoxNamed(name, folder);
    ASSERT_FALSE(file.isEmpty());
    const auto& recent = app().recentFiles().recentItems();
    ASSERT_TRUE(std::find(recent.begin(), recent.end(), file.toStdString()) != recent.end()) << "the import is a recent file";

    // The recent file's row in the load popup: its tooltip is the path.
    windowtest::clickItem(view(), QStringLiteral("appMenu.openButton.arrow"));
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), file); }, 10000)) << "the recent file's row";
    waitFrames(scene());
    QTest::mouseMove(&view(), windowtest::centreOf(view(), file));
    const QString recentTip = file + QStringLiteral(".tooltip.text");
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), recentTip); }, 5000)) << "its tooltip shows";
    waitFrames(scene());
    test::windowtest::saveScreenshot(scene(), "outside-text", "recent-file-tooltip");
    {
        QQuickItem* tip = visibleItem(view().contentItem(), recentTip);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(shownText(*tip).toStdString(), file.toStdString()) << tip->property("text").toString().toStdString();
        EXPECT_LT(tip->property("implicitHeight").toReal(), 40.0) << "no line in a larger font";
    }
    QTest::keyClick(&view(), Qt::Key_Escape);
    waitFrames(scene());

    // The Align Faces tool's picker: a pick of the box's top shows its name path as the tooltip.
    ProjectObject* box = nullptr;
    services().designProject().for_each_child([&box](ProjectObject* object) { box = object; });
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(QString::fromStdString(box->name()), name);
    app().onDeselectAll();
    app().onFitSelectionToScreen();
    scene().settle();
    windowtest::clickItem(view(), QStringLiteral("Design.NormalAlignTool"));
    const QString pickerName = QStringLiteral("objectPicker_SourceObjectPicker");
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), pickerName + QStringLiteral(".button")); }, 5000))
        << "the tool's panel shows its picker";
    QQuickItem* picker = visibleItem(view().contentItem(), pickerName);
    ASSERT_NE(picker, nullptr);
    QObject* pickerItem = picker->property("propertyItem").value<QObject*>();
    ASSERT_NE(pickerItem, nullptr);
    windowtest::clickItem(view(), pickerName + QStringLiteral(".button"));
    ASSERT_TRUE(waitUntil([&] { return pickerItem->property("isPicking").toBool(); }, 5000));
    const AABBox3T<float> bounds = box->absoluteBoundingBox(3);
    const QPoint top = windowPoint(glm::vec3(bounds.center().x, bounds.max.y, bounds.center().z));
    QTest::mouseMove(&view(), top - QPoint(4, 0));
    waitFrames(scene());
    QTest::mouseMove(&view(), top);
    waitFrames(scene());
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, top);
    ASSERT_TRUE(waitUntil([&] { return !pickerItem->property("fullPath").toString().isEmpty(); }, 10000))
        << "the box is picked";
    const QString path = pickerItem->property("fullPath").toString();
    EXPECT_TRUE(path.contains(name)) << path.toStdString();
    QTest::mouseMove(&view(), windowtest::centreOf(view(), pickerName + QStringLiteral(".path")));
    // The tooltip's text: a text item of the popup layer that holds the end of the name.
    QQuickItem* tip = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (tip = textWith(popupLayer(view().contentItem()), QStringLiteral("bold"))) != nullptr; },
                          5000))
        << "the picker's tooltip shows";
    waitFrames(scene());
    test::windowtest::saveScreenshot(scene(), "outside-text", "object-picker-tooltip");
    EXPECT_EQ(shownText(*tip).toStdString(), path.toStdString()) << tip->property("text").toString().toStdString();
    EXPECT_LT(tip->property("implicitHeight").toReal(), 40.0) << "no line in a larger font";
    windowtest::clickItem(view(), QStringLiteral("Design.NormalAlignTool"));
}

} // namespace
} // namespace tarn::app::outsidetext
