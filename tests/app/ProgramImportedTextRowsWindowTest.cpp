// The read-only text rows of the program's parameter panels with texts as imported packs and
// other slicers' profiles bring them (a component's description, addresses, warnings).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMetaObject>
#include <QQuickItem>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/PropertyItemPanel.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"

namespace tarn::app::textrows {
namespace {

class ProgramImportedTextRows : public test::ProgramWindowTest {};

// The link under a point of a text item, in the item's coordinates ("" where there is none).
QString linkAt(QQuickItem& text, const QPointF& at)
{
    QString link;
    QMetaObject::invokeMethod(&text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, at.x()),
                              Q_ARG(qreal, at.y()));
    return link;
}

// A web address is the row's one link, and a click on it goes through the application's checked
// opener; a local link, an image and bold markup in the text show as written: nothing of them is a
// link, nothing is fetched.
TEST_F(ProgramImportedTextRows, ImportedTextShowsAsWrittenAndLinksGoThroughTheCheckedOpener)
{
    QStringList opened;
    app().setUrlOpener([&opened](const QUrl& url) { opened << url.toString(); });
    const struct {
        const char* name;
        QString value;
    } rows[] = {
        {"Help", QStringLiteral("https://example.org/help")},
        {"Manual", QStringLiteral("<a href=\"file:///etc/passwd\">manual</a>")},
        {"Picture", QStringLiteral("<img src=\"https://tracker.example/p.png\" width=\"200\" height=\"200\">")},
        {"Material", QStringLiteral("PLA <b>Pro</b>")},
    };
    std::vector<std::unique_ptr<TextPropertyItem>> items;
    test::PropertyItemPanel panel(view());
    for (const auto& row : rows) {
        items.push_back(std::make_unique<TextPropertyItem>(nullptr));
        items.back()->setName(QString::fromLatin1(row.name));
        items.back()->setViewName(QString::fromLatin1(row.name));
        items.back()->setValue(row.value);
        panel.addRow(*items.back());
    }
    ASSERT_TRUE(panel.ready());
    ASSERT_TRUE(test::windowtest::waitUntil([&] { return panel.find(QStringLiteral("textBox_Material")) != nullptr; }));
    test::windowtest::waitFrames(scene());
    test::saveScreenshot(panel.grab(), "text-rows/imported-texts.png");

    struct Seen {
        QString shown;
        QString link;
        qreal height = 0;
    };
    std::map<std::string, Seen> seen;
    for (const auto& row : rows) {
        QQuickItem* text = panel.find(QStringLiteral("textBox_") + QLatin1String(row.name));
        ASSERT_NE(text, nullptr) << row.name;
        Seen& one = seen[row.name];
        one.shown = text->property("text").toString();
        one.link = linkAt(*text, QPointF(8.0, text->height() / 2));
        one.height = text->height();
    }
    // A click on the address.
    QPoint onLink = panel.pointIn(QStringLiteral("textBox_Help"), 0.0, 0.5) + QPoint(8, 0);
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, onLink);
    test::windowtest::waitUntil([&] { return !opened.isEmpty(); }, 5000);
    app().setUrlOpener(nullptr);

    EXPECT_EQ(seen["Help"].link, QStringLiteral("https://example.org/help"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/help")}) << "through the checked opener";
    EXPECT_TRUE(seen["Manual"].link.isEmpty()) << "a local link in a text is no link";
    EXPECT_EQ(seen["Manual"].shown, QStringLiteral("&lt;a href=&quot;file:///etc/passwd&quot;&gt;manual&lt;/a&gt;"));
    EXPECT_FALSE(seen["Picture"].shown.contains(QStringLiteral("<img"))) << "no image is asked for";
    EXPECT_LT(seen["Picture"].height, 120.0) << "the text, not a picture of 200 pixels";
    EXPECT_EQ(seen["Material"].shown, QStringLiteral("PLA &lt;b&gt;Pro&lt;/b&gt;"));
}

} // namespace
} // namespace tarn::app::textrows
