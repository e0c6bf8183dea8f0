/*
 * Prepares tooltip text for QML, both as data objects with videos and as HTML with coloured links.
 * parseTooltip stores the text and passes it to parseVideoData, which hands one line at a time to
 * parseLineParams and builds a video object for each path found. The data object goes to the QML
 * engine, while mParsed tracks it weakly so that the destructor can delete what is left.
 */
#include "tarnAppCore/qmlModels/TooltipHandler.h"

#include <QColor>
#include <QQmlEngine>
#include <QUrl>

#include "tarnAppCore/qmlModels/WikiResourceProvider.h"

namespace tarn::app {

// Both tags include the opening quote, so a value starts right behind its tag and runs to the next
// quote.
const QString TooltipHandler::VideoTag = QStringLiteral("video=\"");
const QString TooltipHandler::TitleTag = QStringLiteral("title=\"");

TooltipData::~TooltipData()
{
    setVideoList({});
}

// The old videos are deleted before the new list is stored, so the new list must not contain any
// of them. The destructor passes an empty list to delete the last ones.
void TooltipData::setVideoList(const QVariantList& list)
{
    for (const QVariant& entry : mVideoList)
        delete entry.value<QObject*>();
    mVideoList = list;
}

void TooltipHandler::setTooltip(const QString& tooltip)
{
    if (tooltip == mTooltip)
        return;
    mTooltip = tooltip;
    Q_EMIT tooltipChanged(tooltip);
}

TooltipHandler::~TooltipHandler()
{
    // A data object already collected by the engine has a null QPointer here, and deleting null
    // does nothing.
    for (const QPointer<TooltipData>& data : mParsed)
        delete data.data();
}

QVariant TooltipHandler::parseTooltip(const QString& tooltip)
{
    // Drops the entries whose objects are gone, so the list does not grow with each parse.
    mParsed.removeAll(QPointer<TooltipData>());
    auto* data = new TooltipData();
    mParsed.append(data);
    QQmlEngine::setObjectOwnership(data, QQmlEngine::JavaScriptOwnership);
    data->setHtmlText(tooltip);
    // The data object is the parent of its videos, which ties their lifetime to it.
    data->setVideoList(parseVideoData(tooltip, data));
    return QVariant::fromValue(static_cast<QObject*>(data));
}

QVariant TooltipHandler::getWikiTooltip(const QString& tooltipId)
{
    return QString::fromStdString(
        WikiResourceProvider::instance().getTooltipById(tooltipId.toStdString(), WikiResourceProvider::EmptyStyle));
}

namespace {

// A video path as a URL: file URLs stay, anything else is taken as a local file.
QString videoUrl(const QString& path)
{
    if (path.startsWith(QLatin1String("file:")) || path.startsWith(QLatin1String("qrc:")))
        return path;
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

QVariantList TooltipHandler::parseVideoData(const QString& text, QObject* parent) const
{
    QVariantList videos;
    if (text.isEmpty())
        return videos;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        DynamicArray<QString> files;
        DynamicArray<QString> titles;
        parseLineParams(line, files, titles);
        // The first line without a video ends the search, so videos further down in the text are
        // not picked up. An empty first line is enough to get an empty list.
        if (files.empty())
            break;
        for (std::size_t i = 0; i < files.size(); ++i) {
            // A video without a title of its own is shown without one.
            const QString title = i < titles.size() ? titles[i] : QString();
            videos.append(QVariant::fromValue(static_cast<QObject*>(new TooltipVideoData(files[i], title, parent))));
        }
    }
    return videos;
}

// Appends the paths and titles of one line to two lists that the caller pairs by position. The
// line video="a.mp4" title="A" video="b.mp4" gives two files and one title, so the second video
// has none.
void TooltipHandler::parseLineParams(const QString& line, DynamicArray<QString>& files, DynamicArray<QString>& titles)
{
    int video = line.indexOf(VideoTag);
    while (video >= 0) {
        const int pathStart = video + VideoTag.size();
        const int pathEnd = line.indexOf(QLatin1Char('"'), pathStart);
        if (pathEnd >= 0)
            files.push_back(videoUrl(line.mid(pathStart, pathEnd - pathStart)));
        const int title = line.indexOf(TitleTag, pathEnd >= 0 ? pathEnd + 1 : 0);
        if (title < 0)
            return;
        const int titleStart = title + TitleTag.size();
        const int titleEnd = line.indexOf(QLatin1Char('"'), titleStart);
        if (titleEnd < 0)
            return;
        titles.push_back(line.mid(titleStart, titleEnd - titleStart));
        video = line.indexOf(VideoTag, titleEnd);
    }
}

namespace {

// Accepts a QColor or a colour string. Text that is no colour gives an invalid QColor, whose
// name() is "#000000".
QColor colorOf(const QVariant& value)
{
    if (value.canConvert<QColor>())
        return value.value<QColor>();
    return QColor(value.toString());
}

} // namespace

QString TooltipHandler::replaceUrlColor(const QString& html, const QString& hoveredLinkText,
                                        const QVariant& linkColor, const QVariant& linkHoverColor) const
{
    const QString normal = colorOf(linkColor).name();
    const QString hover = colorOf(linkHoverColor).name();
    // The closing quote is part of both this key and the extracted target, so the two compare as
    // whole link targets.
    const QString hoveredKey = hoveredLinkText + QLatin1Char('"');
    static const QString anchor = QStringLiteral("<a href=\"");
    QString result = html;
    int from = 0;
    while (true) {
        const int start = result.indexOf(anchor, from);
        if (start < 0)
            break;
        const int targetStart = start + anchor.size();
        const int targetEnd = result.indexOf(QLatin1Char('"'), targetStart);
        if (targetEnd < 0)
            break;
        const QString target = result.mid(targetStart, targetEnd - targetStart + 1);
        const QString& colour = target == hoveredKey ? hover : normal;
        const int close = result.indexOf(QLatin1Char('>'), targetEnd);
        if (close < 0)
            break;
        // The style goes in just before the closing bracket, and the search resumes behind it. For
        // <a href="x"> the bracket is at 11 and the style for a colour such as #ff0000 has 22
        // characters, so the next search starts at 34.
        const QString style = QStringLiteral(" style=\"color:%1\"").arg(colour);
        result.insert(close, style);
        from = close + style.size() + 1;
    }
    return result;
}

} // namespace tarn::app
