// A parameter's description as its tooltip shows it.
#include <gtest/gtest.h>

#include <QString>

#include "tarnAppCore/qmlModels/ShownDescription.h"
#include "tarnAppCore/qmlModels/WikiResourceProvider.h"

namespace tarn::app {
namespace {

// Style blocks go together with their content, whatever the case of the tag, its attributes or a
// space before the closing bracket. Outer white space is trimmed but inner space stays, so "One"
// and " two" around a block give "One two".
TEST(ShownDescription, LeavesOutTheStyleBlocks)
{
    // A description holding only this block must come out empty.
    const QString emptyStyle = QString::fromStdString(WikiResourceProvider::EmptyStyle);
    const struct {
        QString description;
        QString shown;
    } cases[] = {
        {emptyStyle + QStringLiteral("<p>The width of a line.</p>"), QStringLiteral("<p>The width of a line.</p>")},
        {QStringLiteral("<STYLE type=\"text/css\">p { color: red; }</Style >\n<b>Bold</b>"), QStringLiteral("<b>Bold</b>")},
        {QStringLiteral("<style>a</style>One<style>b</style> two"), QStringLiteral("One two")},
        {QStringLiteral("  Plain words  "), QStringLiteral("Plain words")},
        {emptyStyle, QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownDescription(c.description), c.shown) << c.description.toStdString();
}

} // namespace
} // namespace tarn::app
