/*
 * Follows a tooltip from its id to what is shown: a JSON file turns an id into HTML, the HTML is
 * parsed into an object holding the text and its videos, and links in HTML are given colours. The
 * provider and the handler do not know each other; the last test joins them by feeding looked-up
 * texts to the parser. Files are written to temporary folders, except in that last test, which
 * reads the data of the shared provider instance. The parser hands over objects that the caller
 * must delete, so the tests end with explicit deletes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QColor>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/qmlModels/LogLines.h"
#include "tarnAppCore/qmlModels/TooltipHandler.h"
#include "tarnAppCore/qmlModels/WikiResourceProvider.h"

namespace tarn::app {
namespace {

// The handler returns its object as a QObject pointer inside a QVariant. The cast gives null for
// an object of another type, hence the ASSERT_NE before the first use. The variant does not own
// the object.
TooltipData* parsed(const QVariant& value)
{
    return qobject_cast<TooltipData*>(value.value<QObject*>());
}

// Flattens the videos to "path|title" strings, so that one list comparison covers paths, titles
// and their order.
QStringList paths(const TooltipData& data)
{
    QStringList found;
    for (const QVariant& video : data.videoList())
        found << qobject_cast<TooltipVideoData*>(video.value<QObject*>())->filePath() + "|" +
                     qobject_cast<TooltipVideoData*>(video.value<QObject*>())->title();
    return found;
}

// Videos are taken from the leading lines: two on the first line, one on the second, none after a
// line without video. Every parse is an object of its own: a second parse leaves the first one's
// videos alone, and the videos go with their data object.
TEST(Tooltips, VideosComeFromTheLeadingLinesAndEachParseOwnsItsOwn)
{
    TooltipHandler handler;
    // The input mixes "\r\n" with "\n" and a bare path with a file URL, so both forms of each are
    // covered. The fourth line comes after plain text and must not add d.gif.
    const QString text = QStringLiteral(
        "video=\"/data/a.gif\" title=\"First\" video=\"/data/b.gif\" title=\"Second\"\r\n"
        "video=\"file:///data/c.gif\" title=\"Third\"\n"
        "<p>Text</p>\n"
        "video=\"/data/d.gif\" title=\"Late\"\n");
    TooltipData* first = parsed(handler.parseTooltip(text));
    ASSERT_NE(first, nullptr);
    // The video lines stay part of the HTML text; parsing reads them but does not cut them out.
    EXPECT_EQ(first->htmlText(), text);
    EXPECT_EQ(paths(*first), (QStringList{"file:///data/a.gif|First", "file:///data/b.gif|Second",
                                          "file:///data/c.gif|Third"}));
    // A QPointer turns null when its object is destroyed, which lets the checks below tell a
    // living video from a deleted one.
    QPointer<QObject> video(first->videoList().front().value<QObject*>());

    TooltipData* second = parsed(handler.parseTooltip(QStringLiteral("<b>No video</b>")));
    ASSERT_NE(second, nullptr);
    // The first object is still alive here, so a different address proves a new object and not a
    // reused one.
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->videoList().isEmpty());
    EXPECT_FALSE(video.isNull()) << "another parse leaves these videos alone";
    delete first;
    EXPECT_TRUE(video.isNull());
    delete second;

    // A null string still yields an object, with an empty video list.
    TooltipData* empty = parsed(handler.parseTooltip(QString()));
    EXPECT_TRUE(empty->videoList().isEmpty());
    delete empty;
}

// A path without its closing quote gives no path; a video without a title is kept untitled.
TEST(Tooltips, BrokenAttributesEndTheLineQuietly)
{
    DynamicArray<QString> files;
    DynamicArray<QString> titles;
    TooltipHandler::parseLineParams(QStringLiteral("video=\"/a.gif"), files, titles);
    EXPECT_EQ(files.size(), 0u);
    files.clear();
    titles.clear();
    TooltipHandler::parseLineParams(QStringLiteral("video=\"/a.gif\" title=\"open"), files, titles);
    // The two lists can differ in length: here one file and no title, so a title must not be read
    // at a file's position without checking the size.
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(titles.size(), 0u);
}

// The link whose address equals the second argument gets the last colour, #405060; the other link
// gets #102030. The style goes in just ahead of the ">" of the opening tag.
TEST(Tooltips, LinksGetTheirColoursBeforeTheirClosingBracket)
{
    TooltipHandler handler;
    const QString html = QStringLiteral("<a href=\"https://a.example\">A</a> and <a href=\"https://b.example\">B</a>");
    const QString coloured =
        handler.replaceUrlColor(html, QStringLiteral("https://a.example"), QColor("#102030"), QColor("#405060"));
    EXPECT_EQ(coloured, QStringLiteral("<a href=\"https://a.example\" style=\"color:#405060\">A</a> and "
                                       "<a href=\"https://b.example\" style=\"color:#102030\">B</a>"));
    EXPECT_EQ(handler.replaceUrlColor(QStringLiteral("plain"), {}, QColor(Qt::red), QColor(Qt::blue)),
              QStringLiteral("plain"));
    // A colour that is none gives the invalid colour's name.
    EXPECT_TRUE(handler.replaceUrlColor(html, {}, QVariant(12), QColor(Qt::blue)).contains(QColor().name()));
}

// The data file maps "mlptooltip." + id to texts with their placeholders replaced; an entry
// without the prefix is never found; a missing id gives the error text after the prefix.
TEST(Tooltips, TheDataFileIsLookedUpByPrefixedIdWithPlaceholdersReplaced)
{
    QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("tooltips.json")).toStdString();
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before the provider gets its path. The first entry has the placeholder twice to
    // show that the replacement does not stop after one.
    std::ofstream(file) << R"({"mlptooltip.a.b": "<img src=\"$APPDATAPATH$x.png\"> <img src=\"$APPDATAPATH$y.png\">",
                               "mlptooltip.wiki": "<a href=\"$WIKIURL$Ribbon\">wiki</a>",
                               "plain.id": "never"})";
    WikiResourceProvider provider(file);
    bool found = false;
    const std::string text = provider.getTooltipById("a.b", found);
    EXPECT_TRUE(found);
    // cleanPath drops a trailing slash and exactly one is added back, so a file name can follow
    // the placeholder directly.
    const std::string folderUrl =
        QUrl::fromLocalFile(QDir::cleanPath(QString::fromStdString(WikiResourceProvider::resourcePath())) + "/")
            .toString()
            .toStdString();
    EXPECT_EQ(text, "<img src=\"" + folderUrl + "x.png\"> <img src=\"" + folderUrl + "y.png\">");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(folderUrl.rfind("file:///", 0), 0u);
    EXPECT_EQ(folderUrl.find("file:////"), std::string::npos);
    EXPECT_EQ(provider.getTooltipById("wiki", found), "<a href=\"" + WikiResourceProvider::wikiUrl() + "Ribbon\">wiki</a>");
    // The lookup asks for "mlptooltip.plain.id", which the file lacks. The flag was true after the
    // first lookup, so a failed one has to write false and not just leave it.
    provider.getTooltipById("plain.id", found);
    EXPECT_FALSE(found);
    // The third argument comes first in the result, then the second, then the tooltip itself.
    EXPECT_EQ(provider.getTooltipByIdWithPreText("wiki", "<h1>T</h1>", "<p>"),
              "<p><h1>T</h1><a href=\"" + WikiResourceProvider::wikiUrl() + "Ribbon\">wiki</a>");
}

TEST(Tooltips, AMissingOrBrokenFileLeavesTheNotFoundText)
{
    QTemporaryDir folder;
    const std::string broken = folder.filePath(QStringLiteral("broken.json")).toStdString();
    // The JSON is well formed, but the second value is the number 5 where a text is needed;
    // loading fails there and keeps what it had read.
    std::ofstream(broken) << R"({"mlptooltip.first": "kept", "mlptooltip.second": 5})";
    // The log capture has to exist before the providers, or their load messages would be missed.
    test::LogLines log;
    WikiResourceProvider partial(broken);
    bool found = false;
    EXPECT_EQ(partial.getTooltipById("first", found), "kept") << "entries before the fault remain";
    WikiResourceProvider missing(folder.filePath(QStringLiteral("none.json")).toStdString());
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_EQ(missing.getTooltipById("x.y", WikiResourceProvider::EmptyStyle),
              WikiResourceProvider::EmptyStyle + "Error: Tooltip not found for: x.y");
    EXPECT_EQ(WikiResourceProvider::EmptyStyle.size(), 49u);
    int failures = 0;
    for (const std::string& line : log.lines())
        failures += line.find("Failed to load tooltips file") != std::string::npos ? 1 : 0;
    // One message for the file with the wrong value and one for the file that does not exist.
    EXPECT_EQ(failures, 2);
}

// Every id the program asks for is in the installed data file, and its videos exist.
TEST(Tooltips, TheInstalledFileHoldsEveryIdTheProgramAsksFor)
{
    WikiResourceProvider& provider = WikiResourceProvider::instance();
    for (const char* id : {"menu.ribbon", "demo_id.layer.thickness.range"}) {
        bool found = false;
        const std::string text = provider.getTooltipById(id, found);
        EXPECT_TRUE(found) << id;
        TooltipHandler handler;
        TooltipData* data = parsed(handler.parseTooltip(QString::fromStdString(text)));
        for (const QVariant& video : data->videoList()) {
            // filePath() is a URL, while QFile needs a plain path, so the scheme is taken off
            // before the check.
            const QString url = qobject_cast<TooltipVideoData*>(video.value<QObject*>())->filePath();
            EXPECT_TRUE(QFile::exists(QUrl(url).toLocalFile())) << url.toStdString();
        }
        delete data;
    }
}

} // namespace
} // namespace tarn::app
