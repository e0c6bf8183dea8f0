#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/printer/CommandFactory.h"
#include "slicer/printer/FeedRates.h"
#include "slicer/printer/MoveParameterTrial.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

namespace {

bool hasReal(const PrinterCommand& command, char letter)
{
    const CommandParameter* parameter = command.getParameters().find(letter);
    return parameter != nullptr && parameter->isReal();
}

bool hasInteger(const PrinterCommand& command, char letter)
{
    const CommandParameter* parameter = command.getParameters().find(letter);
    return parameter != nullptr && parameter->isInteger();
}

// Replaces the first parameter with the letter, or appends one.
void replaceParameter(PrinterCommand& command, CommandParameter parameter)
{
    if (CommandParameter* existing = command.getParameters().find(parameter.letter()))
        *existing = std::move(parameter);
    else
        command.addParameter(std::move(parameter));
}

bool isMove(PrinterCommandId id)
{
    switch (id) {
    case PrinterCommandId::RapidMove:
    case PrinterCommandId::LinearMove:
    case PrinterCommandId::ClockWiseArc:
    case PrinterCommandId::CClockWiseArc:
    case PrinterCommandId::DirectStepperMove:
        return true;
    default:
        return false;
    }
}

bool differs(const glm::vec3& a, const glm::vec3& b)
{
    return !(a.x == b.x && a.y == b.y && a.z == b.z);
}

template <typename F>
void forEachLeaf(PrinterCommands& node, F&& f)
{
    for (PrinterCommand* child : node.container()) {
        if (child->isNode())
            forEachLeaf(*static_cast<PrinterCommands*>(child), f);
        else
            f(*child);
    }
}

// The walk of layer detection over a flat list: the input list, the finished output and the layer
// node being collected. The commands from `start` on in the input are pending: they go into the
// next layer node that is closed, or stay loose at the end.
class LayerDetection {
public:
    LayerDetection(PrinterCommands::Children& input, PrinterCommands::Children& output)
        : mInput(input), mOutput(output)
    {
    }

    // After a failure (a command whose replay throws) the commands not placed yet stay in the tree
    // behind the layers closed so far; only when even that fails are they deleted.
    ~LayerDetection()
    {
        try {
            keepLoose(mInput.size());
        } catch (...) {
            for (std::size_t i = mStart; i < mInput.size(); ++i)
                delete mInput[i];
        }
    }

    // The layer node to collect into (an uncollected one is deleted).
    void newLayer(PrinterCommand* node) { mCurrent.reset(static_cast<PrinterCommands*>(node)); }
    // A new layer node numbered by the layers closed so far.
    void newNumberedLayer(CommandFactory& factory)
    {
        newLayer(factory.createNodeCommand(static_cast<std::int32_t>(NodeKind::Layer), CommandFactory::Node));
        mCurrent->addParameter(CommandParameter('N', layerNumber));
    }
    bool hasLayer() const { return mCurrent != nullptr; }

    // The markers of a command update the layer node being collected and the height range.
    void takeOverMarkers(const PrinterCommand& command)
    {
        if (hasReal(command, 'Z')) {
            replaceParameter(*mCurrent, command.getParameter('Z'));
            zMax = command.getParameterFloat('Z');
        }
        if (hasReal(command, 'H')) {
            replaceParameter(*mCurrent, command.getParameter('H'));
            zMin = zMax - command.getParameterFloat('H');
        }
        if (hasInteger(command, 'N'))
            replaceParameter(*mCurrent, command.getParameter('N'));
    }

    // Closes the layer being collected with the pending commands up to end (excluded).
    void close(std::size_t end)
    {
        PrinterCommands& node = *mCurrent;
        node.container().reserve(end - mStart);
        for (std::size_t i = mStart; i < end; ++i) {
            node.add(mInput[i]);
            mInput[i] = nullptr;
        }
        mStart = end;
        if (!hasInteger(node, 'N'))
            node.addParameter(CommandParameter('N', layerNumber));
        if (!hasReal(node, 'H') && zMin <= zMax)
            node.addParameter(CommandParameter('H', zMax - zMin));
        if (!hasReal(node, 'Z'))
            node.addParameter(CommandParameter('Z', zMax));
        const float thickness = node.getParameterFloat('H');
        const float height = node.getParameterFloat('Z');
        if ((std::isnan(thickness) || thickness <= 0.0f || thickness > 5.0f) && height != 0.0f)
            spdlog::warn("Suspicious layer thickness detected {}", HeightRange<float>(zMin, zMax).to_string());
        mOutput.push_back(mCurrent.get());
        mCurrent.release();
        ++layerNumber;
    }

    // Moves the pending commands up to end into the output as they are.
    void keepLoose(std::size_t end)
    {
        for (; mStart < end; ++mStart) {
            mOutput.push_back(mInput[mStart]);
            mInput[mStart] = nullptr;
        }
    }

    std::size_t start() const { return mStart; }

    float zMin = 0.0f;
    float zMax = 0.0f;
    std::int32_t layerNumber = 0;

private:
    PrinterCommands::Children& mInput;
    PrinterCommands::Children& mOutput;
    std::unique_ptr<PrinterCommands> mCurrent;
    std::size_t mStart = 0;
};

} // namespace

void PrinterCommands::detectLayerChanges(const FdmPrinter<float>& printer, float threshold)
{
    if (mChildren.empty())
        return;
    CommandFactory factory;
    FdmPrinterState<float> state(printer);
    double lastAmount = state.actHeadState()->getSumE();
    glm::vec3 lastPosition = state.actHeadState()->getPosition();
    int lastHead = -1;
    const bool automatic = std::none_of(mChildren.begin(), mChildren.end(), [](const PrinterCommand* command) {
        return command->getId() == PrinterCommandId::LayerBegin;
    });

    Children input;
    input.container().swap(mChildren.container());
    mChildren.reserve(input.size() / 64 + 1);
    LayerDetection walk(input, mChildren);
    walk.newNumberedLayer(factory);
    // A pause after the last extruding move stands in front of the next layer: that layer begins
    // with it (the pause is where the user stops the print before the layer).
    constexpr std::size_t noPause = static_cast<std::size_t>(-1);
    std::size_t pauseSinceExtrusion = noPause;
    for (std::size_t i = 0; i < input.size();) {
        const PrinterCommand* command = input[i];
        command->applyOn(state);
        const PrinterCommandId id = command->getId();
        if (id == PrinterCommandId::PauseKestrel && pauseSinceExtrusion == noPause)
            pauseSinceExtrusion = i;
        if (id == PrinterCommandId::LayerBegin) {
            if (walk.hasLayer() && walk.zMax - walk.zMin > 0.0f)
                walk.close(i);
            walk.newLayer(factory.createLayerCommand(command->getParameterInt('N'), command->getParameterFloat('Z'),
                                                     command->getParameterFloat('H'), CommandFactory::Node));
            walk.zMin = walk.zMax;
            walk.takeOverMarkers(*command);
        } else if (id == PrinterCommandId::SetThickness && walk.hasLayer()) {
            walk.takeOverMarkers(*command);
        } else if (id == PrinterCommandId::LayerEnd && walk.hasLayer()) {
            walk.takeOverMarkers(*command);
            walk.close(i + 1);
            ++i;
            continue;
        }

        const HeadState<float>* head = state.actHeadState();
        if (state.getActHeadIndex() != lastHead) {
            lastAmount = head->getSumE();
            lastPosition = head->getPosition();
            lastHead = state.getActHeadIndex();
        }
        if (head->getSumE() > lastAmount) {
            lastAmount = head->getSumE();
            if (differs(head->getPosition(), lastPosition)) {
                const float height = state.getBedHeight();
                if (automatic) {
                    if (walk.zMax - walk.zMin == 0.0f) {
                        walk.zMin = std::min(walk.zMin, height);
                        walk.zMax = std::max(walk.zMax, height);
                    }
                    if (walk.zMax != height && walk.zMax - walk.zMin > threshold) {
                        const std::size_t layerStart =
                            pauseSinceExtrusion != noPause ? std::max(pauseSinceExtrusion, walk.start()) : i;
                        if (walk.hasLayer())
                            walk.close(layerStart);
                        walk.keepLoose(layerStart);
                        walk.newNumberedLayer(factory);
                        const float previousTop = walk.zMax;
                        walk.zMin = height > previousTop ? previousTop : 0.0f;
                        walk.zMax = height;
                    }
                }
                walk.zMin = std::min(walk.zMin, height);
                walk.zMax = std::max(walk.zMax, height);
                pauseSinceExtrusion = noPause;
            }
        }
        lastPosition = head->getPosition();
        ++i;
    }
    if (walk.hasLayer())
        walk.close(input.size());
    walk.keepLoose(input.size());
    mChildren.shrink_to_fit();
}

void PrinterCommands::cleanUnnecessaryParams(const FdmPrinter<float>* printer)
{
    if (!TARN_ASSERT_TEXT(printer != nullptr, "printer", "No printer for command parameters"))
        return;
    cleanPass(FdmPrinterState<float>(printer));
}

FdmPrinterState<float> PrinterCommands::cleanUnnecessaryParamsFrom(FdmPrinterState<float> state)
{
    return cleanPass(std::move(state));
}

FdmPrinterState<float> PrinterCommands::cleanPass(FdmPrinterState<float> state)
{
    // Scratch states and lists reused for every move the quick trials leave undecided (made at the
    // first such move).
    std::optional<FdmPrinterState<float>> target;
    std::optional<FdmPrinterState<float>> trial;
    CommandParameters reduced;
    std::vector<char> letters;
    RemovedLetters removable;
    // The children kept so far are moved to the front; removed moves are deleted on the way.
    std::size_t kept = 0;
    std::size_t position = 0;
    try {
        for (; position < mChildren.size(); ++position) {
            PrinterCommand* child = mChildren[position];
            if (child->isNode()) {
                state = static_cast<PrinterCommands*>(child)->cleanPass(std::move(state));
                mChildren[kept++] = child;
                continue;
            }
            if (!isMove(child->getId())) {
                child->applyOn(state);
                mChildren[kept++] = child;
                continue;
            }
            bool removedAny = false;
            if (trialMoveParameters(state, *child, removable)) {
                for (std::size_t i = 0; i < removable.count; ++i)
                    child->tryRemoveParameter(removable.letters[i]);
                removedAny = removable.count > 0;
            } else {
                if (!target) {
                    target.emplace(state);
                    trial.emplace(state);
                }
                target->assignValues(state);
                child->applyOn(*target);
                letters.clear();
                for (const CommandParameter& parameter : child->getParameters()) {
                    if (!parameter.isText())
                        letters.push_back(parameter.letter());
                }
                for (const char letter : letters) {
                    // The command in its present form without the letter, applied to the state before it.
                    reduced.clear();
                    for (const CommandParameter& parameter : child->getParameters()) {
                        if (parameter.letter() != letter)
                            reduced.push_back(parameter);
                    }
                    if (reduced.size() == child->getParameters().size())
                        continue;
                    trial->assignValues(state);
                    if (CommandHandler handler = child->getHandler())
                        handler(*trial, reduced);
                    if (*trial == *target) {
                        child->tryRemoveParameter(letter);
                        removedAny = true;
                    }
                }
            }
            const CommandParameters& left = child->getParameters();
            if (removedAny && (left.empty() || (left.size() == 1 && left[0].letter() == ';'))) {
                spdlog::warn("Command '{}{} - {}' was rendered unnecessary because all of its parameters were "
                             "unnecessary, so it is removed completely",
                             std::to_string(child->getCategory()), child->getCommandNum(),
                             std::to_string(child->getId()));
                mChildren[position] = nullptr;
                delete child;
                continue;
            }
            child->applyOn(state);
            mChildren[kept++] = child;
        }
    } catch (...) {
        // Keep the children not walked yet behind the kept ones, so that each is held once.
        for (; position < mChildren.size(); ++position) {
            if (mChildren[position] != nullptr && kept != position)
                mChildren[kept++] = mChildren[position];
            else if (mChildren[position] != nullptr)
                ++kept;
        }
        mChildren.resize(kept);
        throw;
    }
    mChildren.resize(kept);
    return state;
}

void PrinterCommands::translate(const glm::vec3& offset)
{
    forEachLeaf(*this, [&offset](PrinterCommand& command) {
        if (!isMove(command.getId()) && command.getId() != PrinterCommandId::SetPosition)
            return;
        for (CommandParameter& parameter : command.getParameters()) {
            const char letter = parameter.letter();
            const int axis = letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'Z' ? 2 : -1;
            if (axis < 0)
                continue;
            // A text becomes NaN: a coordinate not given.
            parameter.setReal(parameter.isText() ? notGivenReal : parameter.number() + offset[axis]);
        }
    });
}

void PrinterCommands::scaleFeedrate(float factor, float minimum, bool extrudingOnly)
{
    forEachLeaf(*this, [&](PrinterCommand& command) {
        switch (command.getId()) {
        case PrinterCommandId::RapidMove:
        case PrinterCommandId::LinearMove:
        case PrinterCommandId::ClockWiseArc:
        case PrinterCommandId::CClockWiseArc:
            break;
        default:
            return;
        }
        if (extrudingOnly) {
            const bool moves = hasReal(command, 'X') || hasReal(command, 'Y');
            if (!moves || !hasReal(command, 'E') || command.getParameterFloat('E') == 0.0f)
                return;
        }
        for (CommandParameter& parameter : command.getParameters()) {
            if (parameter.letter() != 'F')
                continue;
            if (parameter.isText()) {
                parameter.setReal(notGivenReal);
                continue;
            }
            const float scaled = parameter.number() * factor;
            // A NaN minimum bounds nothing.
            parameter.setReal(scaled < minimum ? minimum : scaled);
        }
    });
}

} // namespace tarn::slicer
