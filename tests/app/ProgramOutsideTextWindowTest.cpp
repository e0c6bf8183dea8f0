// A model file whose name holds markup, imported as a person opens it: the title bar, the project
// tree's row and the status line show the name as written.
#include <gtest/gtest.h>

#include <string>

#include <QQuickItem>
#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"

namespace tarn::app::outsidetext {
namespace {

using test::windowtest::visibleItem;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramOutsideText : public test::ProgramWindowTest {};

TEST_F(ProgramOutsideText, AModelFileNamedWithMarkupShowsItsNameAsWritten)
{
    const QString name = QStringLiteral("<font color=red size=7>BIG");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(name + QStringLiteral(".stl"));
    test::writeBoxStl(file.toStdString(), 0, 0, 0, 20, 20, 20);
    // Wide enough for the title bar to show the project's name.
    resizeWindow(1280, 900);
    ASSERT_TRUE(importFiles({file}));
    // The import starts the transformation tool; its panel closes so that the tree shows whole.
    app().onUIEscapePressed();
    waitFrames(scene(), 3);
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

} // namespace
} // namespace tarn::app::outsidetext
