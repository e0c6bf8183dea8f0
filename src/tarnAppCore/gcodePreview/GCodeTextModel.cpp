#include "tarnAppCore/gcodePreview/GCodeTextModel.h"

#include <algorithm>

#include "core/log.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::app {

namespace {

// The writer's text with every "\r\n" taken out, and where each line starts (the last line, when
// empty, is dropped as the split would drop it).
void splitLines(const std::string& text, QByteArray& joined, std::vector<std::uint64_t>& starts)
{
    joined.clear();
    joined.reserve(static_cast<int>(std::min<std::size_t>(text.size(), 0x7fffffff)));
    starts.assign(1, 0);
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", from);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        joined.append(text.data() + from, static_cast<int>(stop - from));
        starts.push_back(static_cast<std::uint64_t>(joined.size()));
        if (end == std::string::npos)
            break;
        from = end + 2;
    }
    if (starts.size() >= 2 && starts[starts.size() - 1] == starts[starts.size() - 2])
        starts.pop_back();
}

} // namespace

GCodeTextModel::GCodeTextModel(QObject& parent) : QObject(&parent)
{
    setHeader(QStringLiteral("G-code"));
}

void GCodeTextModel::updateGCodeText(const slicer::PrinterCommands& commands)
{
    mCommands.reset();
    mPending = false;
    slicer::GCodeBuilder builder;
    QByteArray joined;
    std::vector<std::uint64_t> starts;
    splitLines(builder.build(commands), joined, starts);
    const auto count = static_cast<std::uint64_t>(starts.size() - 1);
    if (count != commands.commandCount())
        log::error("Assertion failed [commandCount == textLineCount] : Command count ({}) <-> line count({}) mismatch.",
                   commands.commandCount(), count);
    if (joined == mUtf8 && starts == mStarts)
        return;
    mUtf8 = std::move(joined);
    mStarts = std::move(starts);
    update();
}

void GCodeTextModel::updateGCodeText(const std::shared_ptr<const slicer::PrinterCommands>& commands)
{
    if (commands == nullptr) {
        clear();
        return;
    }
    mCommands = commands;
    mPending = true;
    if (panelShown())
        buildPending();
    update();
}

void GCodeTextModel::buildPending() const
{
    if (!mPending)
        return;
    mPending = false;
    const std::shared_ptr<const slicer::PrinterCommands> commands = mCommands.lock();
    mCommands.reset();
    if (commands == nullptr) {
        mUtf8.clear();
        mStarts.assign(1, 0);
        return;
    }
    // Only the text is written here; the caller cuts the window.
    slicer::GCodeBuilder builder;
    splitLines(builder.build(*commands), mUtf8, mStarts);
    const auto count = static_cast<std::uint64_t>(mStarts.size() - 1);
    if (count != commands->commandCount())
        log::error("Assertion failed [commandCount == textLineCount] : Command count ({}) <-> line count({}) mismatch.",
                   commands->commandCount(), count);
}

int GCodeTextModel::lineCount() const
{
    buildPending();
    return static_cast<int>(std::min<std::size_t>(mStarts.size() - 1, 0x7fffffff));
}

QString GCodeTextModel::line(int index) const
{
    buildPending();
    if (index < 0 || index >= lineCount())
        return {};
    const auto from = static_cast<int>(mStarts[static_cast<std::size_t>(index)]);
    const auto to = static_cast<int>(mStarts[static_cast<std::size_t>(index) + 1]);
    return QString::fromUtf8(mUtf8.constData() + from, to - from);
}

QStringList GCodeTextModel::lines() const
{
    QStringList out;
    const int n = lineCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << line(i);
    return out;
}

void GCodeTextModel::onLayerPositionChanged(const StateManager&, StateIndex index)
{
    setPosition(index.value);
}

void GCodeTextModel::setPosition(std::uint64_t position)
{
    mPosition = position;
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
    if (mPending) {
        // Not written yet: nothing to cut until the panel shows.
        if (!panelShown())
            return;
        buildPending();
    }
    const auto n = static_cast<std::int64_t>(mStarts.size() - 1);
    const auto rows = static_cast<std::int64_t>(mAvailableRows);
    const auto active = static_cast<std::int64_t>(mActiveRowIndex);
    const std::int64_t p = n == 0 ? 0 : std::min<std::int64_t>(static_cast<std::int64_t>(std::min<std::uint64_t>(mPosition, INT64_MAX)), n - 1);
    const std::int64_t end = std::min(p + rows - active, n);
    QString text = QStringLiteral("<P><font color='#ffffff'>");
    for (std::int64_t i = p; i < active; ++i)
        text += QStringLiteral("<br>");
    for (std::int64_t i = std::max<std::int64_t>(p - active, 0); i < end; ++i) {
        const QString escaped = line(static_cast<int>(i)).toHtmlEscaped();
        if (i == p)
            text += QStringLiteral("<font color='%1'>").arg(QLatin1String(currentLineColor)) + escaped
                    + QStringLiteral("</font><br>");
        else
            text += escaped + QStringLiteral("<br>");
    }
    text += QStringLiteral("</P></font>");
    setText(text);
}

void GCodeTextModel::clear()
{
    mUtf8.clear();
    mStarts.assign(1, 0);
    mCommands.reset();
    mPending = false;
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
    if (mVisible)
        update();
}

} // namespace tarn::app
