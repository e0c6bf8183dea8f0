#include "tarnAppCore/gcodePreview/GCodeTextModel.h"

#include <algorithm>

#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/printer/PrinterCommands.h"
#include "core/log.h"

namespace tarn::app {

namespace {

QStringList splitLines(const std::string& text)
{
    QStringList lines = QString::fromUtf8(text.data(), static_cast<int>(text.size())).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

GCodeTextModel::GCodeTextModel(QObject& parent) : QObject(&parent)
{
    setHeader(QStringLiteral("G-code"));
}

void GCodeTextModel::updateGCodeText(const slicer::PrinterCommands& commands)
{
    slicer::GCodeBuilder builder;
    QStringList lines = splitLines(builder.build(commands));
    const auto count = static_cast<std::uint64_t>(lines.size());
    if (count != commands.commandCount())
        log::error("Assertion failed [commandCount == textLineCount] : Command count ({}) <-> line count({}) mismatch.",
                   commands.commandCount(), count);
    if (lines == mLines)
        return;
    mLines = std::move(lines);
    update();
}

void GCodeTextModel::onLayerPositionChanged(const StateManager&, StateIndex index)
{
    setPosition(index.value);
}

void GCodeTextModel::setPosition(std::uint64_t position)
{
    const auto last = mLines.isEmpty() ? std::uint64_t{0} : static_cast<std::uint64_t>(mLines.size() - 1);
    mPosition = std::min(position, last);
    update();
}

void GCodeTextModel::onNumAvailableRowsChanged(int rows)
{
    mAvailableRows = std::max(0, rows);
    setActiveRowIndex(mAvailableRows / 2);
    update();
}

void GCodeTextModel::update()
{
    const auto rows = static_cast<std::int64_t>(mAvailableRows);
    const auto active = static_cast<std::int64_t>(mActiveRowIndex);
    const auto p = static_cast<std::int64_t>(mPosition);
    const auto n = static_cast<std::int64_t>(mLines.size());
    const std::int64_t end = std::min(p + rows - active, n);
    QString text = QStringLiteral("<P><font color='#ffffff'>");
    for (std::int64_t i = p; i < active; ++i)
        text += QStringLiteral("<br>");
    for (std::int64_t i = std::max<std::int64_t>(p - active, 0); i < end; ++i) {
        const QString line = mLines[static_cast<int>(i)].toHtmlEscaped();
        if (i == p)
            text += QStringLiteral("<font color='%1'>").arg(QLatin1String(currentLineColor)) + line
                    + QStringLiteral("</font><br>");
        else
            text += line + QStringLiteral("<br>");
    }
    text += QStringLiteral("</P></font>");
    setText(text);
}

void GCodeTextModel::clear()
{
    mLines.clear();
    mPosition = 0;
    setText(QString());
}

void GCodeTextModel::setText(const QString& text)
{
    if (text == mText)
        return;
    mText = text;
    Q_EMIT textChanged(mText);
}

void GCodeTextModel::setHeader(const QString& header)
{
    if (header == mHeader)
        return;
    mHeader = header;
    Q_EMIT headerChanged(mHeader);
}

void GCodeTextModel::setActiveRowIndex(int index)
{
    if (index == mActiveRowIndex)
        return;
    mActiveRowIndex = index;
    Q_EMIT activeRowIndexChanged(mActiveRowIndex);
}

void GCodeTextModel::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(mVisible);
}

} // namespace tarn::app
