/*
 * Cuts a few rows of G-code text out of a command tree and publishes them as rich text. A new
 * tree, position or row count, or the panel becoming visible, leads to update(), which writes the
 * rows around mPosition and hands them to setText(). Listing is lazy: mPending marks a tree whose
 * leaves are not collected yet, and buildPending() collects them on the first cut or line query.
 * mLeaves holds bare pointers into the tree, so code that follows them first takes a shared
 * pointer from liveTree() and keeps it.
 */
#include "tarnAppCore/gcodePreview/GCodeTextModel.h"

#include <algorithm>

#include "core/log.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::app {

namespace {

// The leaves below the node in the order the writer gives them their lines.
void listLeaves(const slicer::PrinterCommands& node, std::vector<const slicer::PrinterCommand*>& leaves)
{
    for (const slicer::PrinterCommand* child : node.container()) {
        if (child == nullptr)
            continue;
        if (child->isNode())
            listLeaves(static_cast<const slicer::PrinterCommands&>(*child), leaves);
        else
            leaves.push_back(child);
    }
}

} // namespace

GCodeTextModel::GCodeTextModel(QObject& parent) : QObject(&parent)
{
    setHeader(QStringLiteral("G-code"));
}

void GCodeTextModel::updateGCodeText(const std::shared_ptr<const slicer::PrinterCommands>& commands)
{
    if (commands == nullptr) {
        clear();
        return;
    }
    mCommands = commands;
    mLeaves.clear();
    // The pointers of the former tree are dropped above before anything can read them against the
    // new one.
    mPending = true;
    if (panelShown())
        buildPending();
    update();
}

void GCodeTextModel::onTreeChanging()
{
    if (mCommands.expired())
        return;
    mLeaves.clear();
    mPending = true;
}

void GCodeTextModel::buildPending() const
{
    if (!mPending)
        return;
    // Cleared before the lock, so a tree that is already gone is not tried again on each query.
    mPending = false;
    mLeaves.clear();
    const std::shared_ptr<const slicer::PrinterCommands> commands = mCommands.lock();
    if (commands == nullptr) {
        mLeaves.shrink_to_fit();
        return;
    }
    mLeaves.reserve(static_cast<std::size_t>(commands->commandCount()));
    listLeaves(*commands, mLeaves);
    // A mismatch is only logged: the listed leaves, not commandCount(), bound the valid line
    // indexes.
    if (mLeaves.size() != commands->commandCount())
        log::error("Assertion failed [commandCount == textLineCount] : Command count ({}) <-> line count({}) mismatch.",
                   commands->commandCount(), mLeaves.size());
}

std::shared_ptr<const slicer::PrinterCommands> GCodeTextModel::liveTree() const
{
    buildPending();
    std::shared_ptr<const slicer::PrinterCommands> tree = mCommands.lock();
    if (tree == nullptr && !mLeaves.empty()) {
        mLeaves.clear();
        mLeaves.shrink_to_fit();
    }
    return tree;
}

int GCodeTextModel::lineCount() const
{
    liveTree();
    return static_cast<int>(std::min<std::size_t>(mLeaves.size(), 0x7fffffff));
}

QString GCodeTextModel::line(int index) const
{
    const std::shared_ptr<const slicer::PrinterCommands> tree = liveTree();
    if (tree == nullptr || index < 0 || static_cast<std::size_t>(index) >= mLeaves.size())
        return {};
    return listedLine(static_cast<std::size_t>(index));
}

QString GCodeTextModel::listedLine(std::size_t index) const
{
    return QString::fromStdString(mWriter.lineOf(*mLeaves[index]));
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
    // This emits the new row but cuts no text, hence the update() below. 10 rows give row 5, 5
    // rows give row 2.
    setActiveRowIndex(mAvailableRows / 2);
    update();
}

void GCodeTextModel::update()
{
    if (mPending) {
        // Not listed yet: nothing to cut until the panel shows.
        if (!panelShown())
            return;
        buildPending();
    }
    // Held for the cut, so that no line is written from a tree gone meanwhile.
    const std::shared_ptr<const slicer::PrinterCommands> tree = liveTree();
    // Signed arithmetic, because p - active goes below zero near the start of the text.
    const auto n = static_cast<std::int64_t>(mLeaves.size());
    const auto rows = static_cast<std::int64_t>(mAvailableRows);
    const auto active = static_cast<std::int64_t>(mActiveRowIndex);
    const std::int64_t p = n == 0 ? 0 : std::min<std::int64_t>(static_cast<std::int64_t>(std::min<std::uint64_t>(mPosition, INT64_MAX)), n - 1);
    const std::int64_t end = std::min(p + rows - active, n);
    QString text = QStringLiteral("<P><font color='#ffffff'>");
    for (std::int64_t i = p; i < active; ++i)
        text += QStringLiteral("<br>");
    for (std::int64_t i = std::max<std::int64_t>(p - active, 0); i < end; ++i) {
        const QString escaped = listedLine(static_cast<std::size_t>(i)).toHtmlEscaped();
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
    mLeaves.clear();
    mLeaves.shrink_to_fit();
    mCommands.reset();
    // Nothing is left to list, so later queries find an empty model at once.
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
    // A cut asked for while hidden is skipped if the tree is still pending, so the text is brought
    // up to date here.
    if (mVisible)
        update();
}

} // namespace tarn::app
