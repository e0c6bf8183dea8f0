/*
 * Keeps the list of layer pauses in step with the pause commands in the active G-code's command
 * tree, and inserts, erases and rewords those commands. setActiveGCode rebuilds the list from the
 * tree; the editing methods act on the pause of the current layer. An edit first asks the handler
 * for the commands, finds the leaf by its state index, changes the tree and then tells the
 * handler. The listed state indexes hold only as long as no leaf is added or removed, so after
 * such a change the list has to be rebuilt.
 */
#include "tarnAppCore/gcodePreview/GCodeLayerPauseModel.h"

#include <QVariantList>

#include "slicer/printer/CommandFactory.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeRangeHandler.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"

namespace tarn::app {

namespace {

// Where a leaf sits: its node and its place among the node's children.
struct LeafPlace {
    slicer::PrinterCommands* node = nullptr;
    std::size_t child = 0;
};

// The leaves counter runs through the whole recursion in the same order as in collectPauses, so an
// index recorded there finds the same leaf here. For a root with leaf A, a node of leaves B and C,
// and leaf D, target 2 gives that node and child 1.
bool findLeaf(slicer::PrinterCommands& node, std::uint64_t target, std::uint64_t& leaves, LeafPlace& place)
{
    auto& children = node.container();
    for (std::size_t i = 0; i < children.size(); ++i) {
        slicer::PrinterCommand* child = children[i];
        if (child == nullptr)
            continue;
        if (child->isNode()) {
            if (findLeaf(static_cast<slicer::PrinterCommands&>(*child), target, leaves, place))
                return true;
            continue;
        }
        if (leaves == target) {
            place = {&node, i};
            return true;
        }
        ++leaves;
    }
    return false;
}

// Gives nothing for a state past the last leaf. The place is a node pointer and a position, so it
// is valid only until that node's container changes.
std::optional<LeafPlace> leafPlace(slicer::PrinterCommands& commands, std::uint64_t state)
{
    std::uint64_t leaves = 0;
    LeafPlace place;
    if (findLeaf(commands, state, leaves, place))
        return place;
    return std::nullopt;
}

void collectPauses(const slicer::PrinterCommands& node, std::uint64_t& leaves,
                   DynamicArray<std::pair<std::uint64_t, const slicer::PrinterCommand*>>& found)
{
    for (const slicer::PrinterCommand* child : node.container()) {
        if (child == nullptr)
            continue;
        if (child->isNode()) {
            collectPauses(static_cast<const slicer::PrinterCommands&>(*child), leaves, found);
            continue;
        }
        // The index is recorded before the pause itself is counted, so it equals the number of
        // leaves in front of the pause.
        if (child->getId() == slicer::PrinterCommandId::PauseKestrel)
            found.push_back({leaves, child});
        ++leaves;
    }
}

// Where a pause in front of the layer goes, as a position among the layer's leaves: directly after
// the layer's begin marker, which every dialect the program reads marks its layers with, so that
// the pause is read back in that layer and comes before the move to the layer's height; in a layer
// without a marker (its height found from its first extruding move) directly before its first
// leaf, which the reading of such a file takes into the layer.
std::uint64_t pausePlaceInLayer(slicer::PrinterCommands& commands, std::size_t layer)
{
    const std::uint64_t start = commands.layerStateIndex(layer);
    const std::uint64_t end = commands.layerStateIndex(layer + 1);
    std::uint64_t index = start;
    // For a layer that starts at state 40 with its marker at state 41, the result is 41 + 1 - 40 =
    // 2. The end bound keeps the search from finding the marker of the next layer.
    for (auto it = commands.iteratorAt(start); index < end && it != commands.treeEnd(); ++it, ++index)
        if ((*it)->getId() == slicer::PrinterCommandId::LayerBegin)
            return index + 1 - start;
    // A marker gives at least 1, so 0 can only mean that none was found; onAddRemovePressed relies
    // on this to choose between inserting after and before a leaf.
    return 0;
}

std::string commentOf(const slicer::PrinterCommand& command)
{
    const auto& parameters = command.getParameters();
    if (parameters.empty() || !parameters[0].isText())
        return {};
    std::string text = parameters[0].text();
    // One enclosing pair of quotes is removed. The length check keeps a text that is a single
    // quote character from counting as a pair.
    if (text.size() > 1 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

} // namespace

GCodeLayerPauseModel::GCodeLayerPauseModel(QObject& parent, GCodeHandler& handler, GCodeRangeHandler& rangeHandler,
                                           _3d::Model<float>& scene)
    : QObject(&parent), mHandler(handler), mRangeHandler(rangeHandler), mIndicatorHandler(rangeHandler, scene)
{
}

GCodeLayerPauseModel::~GCodeLayerPauseModel()
{
    mIndicatorHandler.recycleLayerModels(mPauses);
    mIndicatorHandler.clear();
}

void GCodeLayerPauseModel::setActiveGCode(GcodeObject* gcode, slicer::PrinterCommands& commands)
{
    mActiveGCode = gcode;
    mActiveCommands = &commands;
    // This has to come before the list is emptied, because the pauses hold the pointers to the
    // planes in use.
    mIndicatorHandler.recycleLayerModels(mPauses);
    DynamicArray<std::pair<std::uint64_t, const slicer::PrinterCommand*>> found;
    std::uint64_t leaves = 0;
    collectPauses(commands, leaves, found);
    mPauses.clear();
    AABBox3T<float> box;
    glm::vec3 centre(0.0f);
    if (gcode != nullptr) {
        box = gcode->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
        centre = (box.min + box.max) * 0.5f;
    }
    for (const auto& [index, command] : found) {
        const std::int64_t layer = commands.getLayerIndexOfState(index);
        // A negative layer is listed as layer 0; cast directly, it would wrap to a huge layer
        // number.
        const unsigned layerIndex = layer < 0 ? 0u : static_cast<unsigned>(layer);
        GCodeLayerPauseData pause;
        pause.layerIndex = layerIndex;
        pause.commandIndex = index;
        pause.comment = commentOf(*command);
        pause.indicator = mIndicatorHandler.getLayerModel(layerIndex, box, centre);
        mPauses.push_back(std::move(pause));
    }
    const std::size_t transitions = commands.layerTransitionsCount();
    // Despite its name this holds the transition count less one, which onUpPressed uses as the
    // topmost layer: 101 transitions give 100. The cap keeps a very large count from being taken
    // for the noLayers mark.
    mNumLayers = transitions == 0 ? noLayers : static_cast<unsigned>(std::min<std::size_t>(transitions - 1, noLayers - 1));
    Q_EMIT pauseRelPositionsChanged();
    // Forced, because the current layer may be unchanged while the pauses, their planes and the
    // button states are new.
    onLayerIndexChanged(mCurrentLayer, true);
}

void GCodeLayerPauseModel::onLayerIndexChanged(unsigned layer, bool force)
{
    if (layer == mCurrentLayer && !force)
        return;
    mCurrentLayer = layer;
    mIndicatorHandler.updateLayerModelsVisibility(mCurrentLayer, mVisible, mPauses);
    setUpButtonEnabled(hasLayers() && layer < mNumLayers);
    setDownButtonEnabled(hasLayers() && layer > 0);
    Q_EMIT pauseIndexTextChanged();
    Q_EMIT pauseCommentChanged();
}

// Looks strictly above or below the layer and returns an index into mPauses, or -1 if there is no
// pause on that side. With pauses in layers 3, 8 and 12 and layer 8 given, up returns 2 and down
// returns 0. Among pauses at the same distance the first in the list wins.
int GCodeLayerPauseModel::findClosestPauseIndex(unsigned layer, bool up) const
{
    int best = -1;
    unsigned bestDistance = 0;
    for (std::size_t i = 0; i < mPauses.size(); ++i) {
        const unsigned at = mPauses[i].layerIndex;
        if (up ? at <= layer : at >= layer)
            continue;
        // The filter above leaves only layers on the wanted side, so the unsigned subtraction
        // cannot wrap.
        const unsigned distance = up ? at - layer : layer - at;
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void GCodeLayerPauseModel::onUpPressed()
{
    const int index = findClosestPauseIndex(mCurrentLayer, true);
    // With no pause further up, the slider goes to the topmost layer; onDownPressed goes to layer
    // 0 in the same way.
    mRangeHandler.setLayerRangeEnd(index >= 0 ? mPauses[static_cast<std::size_t>(index)].layerIndex : mNumLayers);
}

void GCodeLayerPauseModel::onDownPressed()
{
    const int index = findClosestPauseIndex(mCurrentLayer, false);
    mRangeHandler.setLayerRangeEnd(index >= 0 ? mPauses[static_cast<std::size_t>(index)].layerIndex : 0u);
}

void GCodeLayerPauseModel::onAddRemovePressed()
{
    if (mActiveCommands == nullptr || !hasLayers() || mCurrentLayer > mNumLayers)
        return;
    // The commands may be shared with an upload still writing them: the handler gives a copy then.
    slicer::PrinterCommands* commands = mHandler.commandsForEdit();
    if (commands == nullptr)
        return;
    // The handler may have returned a new copy, so the kept pointer has to follow it before
    // anything is looked up or changed.
    mActiveCommands = commands;
    if (const GCodeLayerPauseData* pause = currentLayerPauseData()) {
        const std::optional<LeafPlace> place = leafPlace(*commands, pause->commandIndex);
        if (!place)
            return;
        auto& children = place->node->container();
        // Erasing drops only the pointer from the container, so the command is kept aside and
        // deleted afterwards.
        slicer::PrinterCommand* removed = children[place->child];
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(place->child));
        delete removed;
        // The pause's index was counted before the removal, so the layer's start has to be read
        // before the transitions are updated: state 45 in a layer starting at 40 gives 5.
        const std::uint64_t inLayer = pause->commandIndex - commands->layerStateIndex(mCurrentLayer);
        commands->updateCommandCount();
        commands->updateLayerTransitions();
        mHandler.onLayerPauseRemoved(mCurrentLayer, inLayer);
        return;
    }
    const std::uint64_t inLayer = pausePlaceInLayer(*commands, mCurrentLayer);
    // Next to the marker inside the marker's node, or in front of the layer's first leaf: either
    // way within the layer.
    const bool afterMarker = inLayer > 0;
    // After a marker the lookup goes to the marker itself, since the leaf that follows it may
    // belong to another node. With a layer start of 40 and the marker at 41, inLayer is 2, state
    // 41 is looked up, and the insertion one child further gives the pause state 42.
    const std::optional<LeafPlace> place =
        leafPlace(*commands, commands->layerStateIndex(mCurrentLayer) + inLayer - (afterMarker ? 1 : 0));
    if (!place)
        return;
    slicer::CommandFactory factory;
    // Nothing owns the new command until it is inserted into the container, so the checks that can
    // return early come before this.
    slicer::PrinterCommand* command = factory.createCommand(slicer::PrinterCommandId::PauseKestrel);
    command->addParameter(
        slicer::CommandParameter('\0', std::string(newCommentPrefix) + std::to_string(mCurrentLayer)));
    auto& children = place->node->container();
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(place->child + (afterMarker ? 1 : 0)), command);
    commands->updateCommandCount();
    commands->updateLayerTransitions();
    mHandler.onLayerPauseAdded(mCurrentLayer, inLayer);
}

bool GCodeLayerPauseModel::isStorableComment(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    // Line breaks are refused as control characters or separators, and so are tabs. A quote is
    // refused because commentOf could take it for part of the enclosing pair.
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

bool GCodeLayerPauseModel::requestValidateText(const QVariant& text)
{
    const QString comment = text.toString();
    if (!isStorableComment(comment) || currentLayerPauseData() == nullptr)
        return false;
    setPauseComment(comment);
    return true;
}

void GCodeLayerPauseModel::setPauseComment(const QString& text)
{
    const int index = currentPauseIndex();
    if (index < 0 || mActiveCommands == nullptr || !isStorableComment(text))
        return;
    slicer::PrinterCommands* commands = mHandler.commandsForEdit();
    if (commands == nullptr)
        return;
    mActiveCommands = commands;
    GCodeLayerPauseData& pause = mPauses[static_cast<std::size_t>(index)];
    const std::optional<LeafPlace> place = leafPlace(*commands, pause.commandIndex);
    if (!place)
        return;
    // The writer leaves out blanks before the first word: the comment is kept as it reads back.
    QString kept = text;
    // The check at the top guarantees a character that is not blank, so this loop cannot empty the
    // text.
    while (!kept.isEmpty() && kept.front().isSpace())
        kept.remove(0, 1);
    pause.comment = kept.toStdString();
    slicer::PrinterCommand& command = *place->node->container()[place->child];
    auto& parameters = command.getParameters();
    // The comment is the command's first parameter, the one commentOf reads. Rewording adds or
    // removes no leaf, so counts and layer transitions need no update here.
    if (parameters.empty())
        command.addParameter(slicer::CommandParameter('\0', pause.comment));
    else
        parameters[0].setText(pause.comment);
    // For an input of two blanks and "Swap" the stored comment is "Swap"; the signal makes bound
    // views read it again.
    if (kept != text)
        Q_EMIT pauseCommentChanged();
    mHandler.onLayerPauseCommentChanged(mCurrentLayer, pause.comment);
}

void GCodeLayerPauseModel::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    mIndicatorHandler.updateLayerModelsVisibility(mCurrentLayer, mVisible, mPauses);
    Q_EMIT visibleChanged();
}

void GCodeLayerPauseModel::setNumLayers(unsigned count, bool force)
{
    if (count == mNumLayers && !force)
        return;
    // The value is the divisor in pauseRelPositions, so a new one shifts the relative positions
    // even if no pause has changed.
    mNumLayers = count;
    Q_EMIT pauseRelPositionsChanged();
}

void GCodeLayerPauseModel::setUpButtonEnabled(bool enabled)
{
    if (enabled == mUpButtonEnabled)
        return;
    mUpButtonEnabled = enabled;
    Q_EMIT upButtonEnabledChanged();
}

void GCodeLayerPauseModel::setDownButtonEnabled(bool enabled)
{
    if (enabled == mDownButtonEnabled)
        return;
    mDownButtonEnabled = enabled;
    Q_EMIT downButtonEnabledChanged();
}

void GCodeLayerPauseModel::clear()
{
    // The order matters: the planes go to the pool, then the list is emptied, and only then is the
    // pool deleted.
    mIndicatorHandler.recycleLayerModels(mPauses);
    mPauses.clear();
    mIndicatorHandler.clear();
    mNumLayers = noLayers;
    mActiveGCode = nullptr;
    mActiveCommands = nullptr;
    Q_EMIT pauseRelPositionsChanged();
    // The current layer is kept, but without layers and pauses this forced call disables both
    // buttons and has the index text and comment read again.
    onLayerIndexChanged(mCurrentLayer, true);
}

// If a layer holds several pauses, the first in the tree is the current one, so repeated presses
// of the add/remove button erase them one by one in that order.
int GCodeLayerPauseModel::currentPauseIndex() const
{
    for (std::size_t i = 0; i < mPauses.size(); ++i)
        if (mPauses[i].layerIndex == mCurrentLayer)
            return static_cast<int>(i);
    return -1;
}

const GCodeLayerPauseData* GCodeLayerPauseModel::currentLayerPauseData() const
{
    const int index = currentPauseIndex();
    return index < 0 ? nullptr : &mPauses[static_cast<std::size_t>(index)];
}

QString GCodeLayerPauseModel::pauseIndexText() const
{
    const int index = currentPauseIndex();
    if (index < 0)
        return {};
    // The number shown starts at 1: index 1 of three pauses reads "Pause 2/3".
    return QStringLiteral("Pause %1/%2").arg(index + 1).arg(mPauses.size());
}

QString GCodeLayerPauseModel::pauseComment() const
{
    const GCodeLayerPauseData* pause = currentLayerPauseData();
    return pause == nullptr ? QString() : QString::fromStdString(pause->comment);
}

QVariant GCodeLayerPauseModel::pauseRelPositions() const
{
    if (mPauses.empty() || !hasLayers())
        return {};
    QVariantList positions;
    // A pause in layer 25 with mNumLayers at 100 gives 0.25, and one in the topmost layer gives 1.
    for (const GCodeLayerPauseData& pause : mPauses)
        positions << QVariant(static_cast<double>(pause.layerIndex) / static_cast<double>(mNumLayers));
    return positions;
}

} // namespace tarn::app
