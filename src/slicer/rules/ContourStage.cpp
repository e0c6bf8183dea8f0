#include "slicer/rules/ContourStage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <condition_variable>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Assert.h"
#include "core/log.h"
#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/IterativeContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SeparateUnions.h"
#include "slicer/rules/ContourAddressers.h"
#include "slicer/rules/ContourRuleEvaluator.h"
#include "slicer/rules/ContourRuleSet.h"
#include "slicer/rules/RepeatedEvaluations.h"
#include "slicer/rules/RuleOffsetCheck.h"

namespace tarn::slicer {

// Named rather than anonymous: the stage is a template whose tasks capture these types.
namespace contour_stage {

using Evaluator = ContourRuleEvaluator<float>;

// An evaluator with its place in a single-threaded creation (layer in map order, rule in list
// order), by which the list is put in order once every creation task has ended.
struct Created {
    std::size_t layerOrdinal = 0;
    std::size_t ruleIndex = 0;
    Evaluator evaluator;
};

// The smallest offset step a rule may make from loop to loop: a share of the active nozzle.
template <typename State>
float minOffsetStep(const State& state)
{
    const auto* head = state.printerState.actHead();
    const float nozzle = (head != nullptr ? *head : state.printer.safeHead(0)).extruder.nozzleDiameter;
    return std::isfinite(nozzle) && nozzle > 0.0f ? minOffsetStepShare * nozzle : minOffsetStepShare * 0.4f;
}

// How far outward loops can reach and still lie on the bed: its longer side.
template <typename State>
float bedReach(const State& state)
{
    const auto& size = state.printer.buildVolume.size;
    const float side = std::max(size.x, size.y);
    return std::isfinite(side) && side > 0.0f ? side : 1000.0f;
}

constexpr std::size_t maxBatch = 32;
constexpr std::size_t creationTasks = 8;

// Whether the rule can make nothing on the layer, told before its layer's events are raised: it
// needs its first area, and its first operator reads the layer's own contours of a polygon id that
// no rule of the list makes and the layer does not hold (as the rules that read what the layer
// generation files on a few layers only).
bool makesNothingOn(const ContourCreationRule<float>& rule, const std::vector<ContourCreationRule<float>>& rules,
                    const Layer<float>& layer)
{
    if (!rule.needsFirstArea || rule.operators.empty() || rule.operators.front() == nullptr)
        return false;
    const ContourOperator<float>& first = *rule.operators.front();
    if (typeid(first) != typeid(LayerContourAddresser<float>))
        return false;
    const auto& read = static_cast<const LayerContourAddresser<float>&>(first);
    if (read.scope != AddressScope::Layer || read.interLayer || layer.findContours(read.polyId) != nullptr)
        return false;
    return std::none_of(rules.begin(), rules.end(), [&read](const ContourCreationRule<float>& maker) {
        return maker.targetId.typeIndex() == read.polyId.typeIndex() && maker.targetId.role() == read.polyId.role();
    });
}

// The polygon type names of the implicit areas the program can record (the area offsets, also
// inside conditional and iterative operators).
void collectAreaTypes(const ContourOperatorList<float>& program, std::vector<std::string>& types)
{
    for (const ContourOperator<float>* op : program) {
        if (const auto* offset = dynamic_cast<const OffsetContourOperator<float>*>(op)) {
            if (!offset->areaType.empty())
                types.push_back(offset->areaType);
        } else if (const auto* conditional = dynamic_cast<const ConditionalContourOperator<float>*>(op)) {
            if (conditional->guardedOperator.get() != nullptr) {
                ContourOperatorList<float> inner;
                inner.push_back(conditional->guardedOperator.get());
                collectAreaTypes(inner, types);
            }
        } else if (const auto* iterative = dynamic_cast<const IterativeContourOperator<float>*>(op)) {
            collectAreaTypes(iterative->iterativeOperation, types);
        }
    }
}

// Gives the evaluator's layer the lists it will store into.
void prepareLists(const Evaluator& evaluator)
{
    Layer<float>* layer = evaluator.layer();
    if (layer == nullptr)
        return;
    const PolyId& target = evaluator.target().targetId;
    if (layer->findContours(target) == nullptr) {
        auto& entry = layer->allContours().emplace_back(target, layer->thickness());
        entry.setParent(layer);
    }
    std::vector<std::string> areaTypes;
    collectAreaTypes(evaluator.rule().operators, areaTypes);
    for (const std::string& type : areaTypes) {
        const PolyId areaId(type, PolyId::Contour);
        if (layer->findAreas(areaId) == nullptr) {
            auto& entry = layer->allAreas().emplace_back(areaId, layer->thickness());
            entry.setParent(layer);
        }
    }
}

// The evaluators that can start and are not taken yet, by their place in the list, kept up to date
// as evaluations are stored: the scheduler then never walks the whole list, which with many objects
// holds tens of thousands of evaluators. Used under the evaluation lock.
class ReadyEvaluators {
public:
    using Place = std::list<Evaluator*>::iterator;

    // Every evaluator of the list, in list order.
    explicit ReadyEvaluators(std::list<Evaluator*>& pending)
    {
        mPlaces.reserve(pending.size());
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            mIndex.emplace(*it, mPlaces.size());
            if ((*it)->canStart())
                mReady.insert(mPlaces.size());
            mPlaces.push_back(it);
        }
    }

    // Takes the evaluators that can start, in list order, as one batch: at most 32, and no more
    // than an equal share of the ready ones per worker. Each is marked as taken by depending on
    // itself.
    std::vector<Place> take(std::size_t workers)
    {
        const std::size_t count = std::min(mReady.size(), maxBatch * workers);
        const std::size_t batch = std::clamp<std::size_t>((count + workers - 1) / workers, 1, maxBatch);
        std::vector<Place> ready;
        while (!mReady.empty() && ready.size() < batch && ready.size() < count) {
            const Place place = mPlaces[*mReady.begin()];
            mReady.erase(mReady.begin());
            (*place)->dependsOn().push_back(*place);
            ready.push_back(place);
        }
        return ready;
    }

    // After the evaluator was stored and removed from its dependents' waits: those that wait for
    // nothing more can start.
    void released(Evaluator& evaluator)
    {
        for (Evaluator* dependent : evaluator.dependents()) {
            if (!dependent->canStart())
                continue;
            const auto found = mIndex.find(dependent);
            if (found != mIndex.end())
                mReady.insert(found->second);
        }
    }

private:
    std::vector<Place> mPlaces;
    std::unordered_map<const Evaluator*, std::size_t> mIndex;
    std::set<std::size_t> mReady;
};

// The readers of the contours of each polygon id in each sequence, with the range each reads.
// Per key the entries are sorted by the bottom of the range read, and beside each the highest top
// of the entries up to it: the readers that overlap a thickness lie between the first entry whose
// highest top lies above the thickness's bottom and the first whose bottom reaches its top.
class ReaderIndex {
public:
    void add(const SeqPolyId& key, const HeightRange<float>& range, std::size_t position, Evaluator* reader)
    {
        // A range with a NaN end overlaps nothing.
        if (std::isnan(range.bottom) || std::isnan(range.top)) {
            mUnbounded.insert(key);
            return;
        }
        mReaders[key].entries.push_back(Entry{range.bottom, range.top, position, reader});
    }

    void sort()
    {
        for (auto& [key, readers] : mReaders) {
            std::sort(readers.entries.begin(), readers.entries.end(), [](const Entry& a, const Entry& b) {
                return a.bottom < b.bottom || (!(b.bottom < a.bottom) && a.position < b.position);
            });
            readers.highestTop.reserve(readers.entries.size());
            float highest = std::numeric_limits<float>::lowest();
            for (const Entry& entry : readers.entries) {
                highest = std::max(highest, entry.top);
                readers.highestTop.push_back(highest);
            }
        }
    }

    // The readers of the key whose range overlaps the thickness (touching does not count), as
    // (list position, reader), in list order.
    void find(const SeqPolyId& key, const HeightRange<float>& thickness,
              std::vector<std::pair<std::size_t, Evaluator*>>& found) const
    {
        found.clear();
        const auto readers = mReaders.find(key);
        if (readers == mReaders.end())
            return;
        const std::vector<Entry>& entries = readers->second.entries;
        const std::vector<float>& highestTop = readers->second.highestTop;
        const auto first = std::partition_point(highestTop.begin(), highestTop.end(),
                                                [&](float top) { return !(top > thickness.bottom); });
        const auto end = std::partition_point(entries.begin(), entries.end(),
                                              [&](const Entry& entry) { return entry.bottom < thickness.top; });
        for (auto it = entries.begin() + (first - highestTop.begin()); it < end; ++it) {
            if (it->top > thickness.bottom)
                found.emplace_back(it->position, it->reader);
        }
        std::sort(found.begin(), found.end());
    }

    // Every reader of the key whose range overlaps or touches the thickness, in no particular
    // order (appended to found). A wider net than find: for freeing what no one reads any more.
    void findTouching(const SeqPolyId& key, const HeightRange<float>& thickness, std::vector<Evaluator*>& found) const
    {
        const auto readers = mReaders.find(key);
        if (readers == mReaders.end())
            return;
        const std::vector<Entry>& entries = readers->second.entries;
        const std::vector<float>& highestTop = readers->second.highestTop;
        const auto first = std::partition_point(highestTop.begin(), highestTop.end(),
                                                [&](float top) { return top < thickness.bottom; });
        const auto end = std::partition_point(entries.begin(), entries.end(),
                                              [&](const Entry& entry) { return !(entry.bottom > thickness.top); });
        for (auto it = entries.begin() + (first - highestTop.begin()); it < end; ++it) {
            if (!(it->top < thickness.bottom))
                found.push_back(it->reader);
        }
    }

    // Whether a reader of the key has a range with a NaN end (one whose reach is unknown).
    bool hasUnboundedReader(const SeqPolyId& key) const { return mUnbounded.count(key) != 0; }

private:
    struct Entry {
        float bottom = 0.0f;
        float top = 0.0f;
        std::size_t position = 0;
        Evaluator* reader = nullptr;
    };
    struct Readers {
        std::vector<Entry> entries;
        std::vector<float> highestTop;
    };
    std::map<SeqPolyId, Readers> mReaders;
    std::set<SeqPolyId> mUnbounded;
};

// The contour entries (a polygon id on a layer) that no stage after this one reads, with the
// evaluators that make or may read each: once the last of them is stored, the entry's polygons are
// no longer needed (the iterative rules' intermediate results, the outlines that only other rules
// build on) and go, while the entries stay for the generation lookups. Only the entries of plain
// contours, and not of the island contour types, which the tool-path planning reads: the outer and
// inner contours become the areas. Used under the evaluation lock.
class SpentContours {
public:
    // Counts the producer and its readers for the entry the producer stores into.
    void track(Evaluator& producer, const ReaderIndex& readers, const std::set<int>& keptTypes)
    {
        Layer<float>* layer = producer.layer();
        const PolyId& id = producer.target().targetId;
        if (layer == nullptr || id.role() != PolyId::Contour || keptTypes.count(id.typeIndex()) != 0)
            return;
        ContourGenerations<float>* entry = layer->findContours(id);
        if (entry == nullptr)
            return;
        Use& use = mUses[entry];
        const SeqPolyId key{layer->id(), id};
        const HeightRange<float>& made = producer.target().thickness;
        const HeightRange<float>& held = layer->thickness();
        if (readers.hasUnboundedReader(key) || std::isnan(made.bottom) || std::isnan(made.top)
            || std::isnan(held.bottom) || std::isnan(held.top))
            use.kept = true;
        use.users.push_back(&producer);
        readers.findTouching(key, made, use.users);
        readers.findTouching(key, held, use.users);
    }

    // After every producer was tracked: each evaluator learns the entries it holds up.
    void count()
    {
        for (auto& [entry, use] : mUses) {
            std::sort(use.users.begin(), use.users.end());
            use.users.erase(std::unique(use.users.begin(), use.users.end()), use.users.end());
            use.left = use.users.size();
            for (const Evaluator* user : use.users)
                mHeldUp[user].push_back(entry);
            use.users = {};
        }
    }

    // The evaluator is stored: the polygons of the entries it was the last user of are moved into
    // spent, for the caller to free outside the lock.
    void stored(const Evaluator& evaluator, std::vector<std::shared_ptr<Polygon2D<float>>>& spent)
    {
        const auto held = mHeldUp.find(&evaluator);
        if (held == mHeldUp.end())
            return;
        for (ContourGenerations<float>* entry : held->second) {
            Use& use = mUses[entry];
            if (--use.left != 0 || use.kept)
                continue;
            entry->forEachGeneration([&spent](float, Contour<float>& contour) {
                if (contour.polygon != nullptr)
                    spent.push_back(std::move(contour.polygon));
            });
        }
        mHeldUp.erase(held);
    }

private:
    struct Use {
        std::vector<Evaluator*> users;
        std::size_t left = 0;
        bool kept = false;
    };
    std::unordered_map<ContourGenerations<float>*, Use> mUses;
    std::unordered_map<const Evaluator*, std::vector<ContourGenerations<float>*>> mHeldUp;
};

} // namespace contour_stage

template <typename Printer>
void runContourStage(SlicerImpl<Printer>& slicer)
{
    using namespace contour_stage;
    using Task = typename SlicerImpl<Printer>::Task;
    slicer.resetState();

    const LayerMap<float> layerMap = slicer.layers().allLayers();
    std::vector<Layer<float>*> layers;
    layers.reserve(layerMap.size());
    for (const auto& [range, layer] : layerMap)
        layers.push_back(layer);
    const std::size_t layerCount = layers.size();

    std::mutex lock;
    // The unions every evaluator's union operators keep for the longer lists of the others; it
    // outlives the tasks that use it.
    SeparateUnions<float> unions;
    std::list<Created> created;
    std::list<Evaluator*> pending;
    // For the scheduler of the run phase; outside the try block because running tasks use them
    // until removeSliceTasks has waited for them.
    std::condition_variable changed;
    std::size_t inFlight = 0; // batches handed out whose task has not ended; under the lock
    // Repeats (below): an evaluator's source, the copies each source still owes and the stored
    // results of sources whose copies have not all run (the last two under the lock once running).
    std::unordered_map<const Evaluator*, const Evaluator*> sourceOf;
    std::unordered_map<const Evaluator*, std::size_t> copiesLeft;
    std::unordered_map<const Evaluator*, DynamicArray<Evaluator::ResultContour>> sourceResults;
    std::optional<ReadyEvaluators> startable;
    std::optional<SpentContours> spent;

    try {
        // 1. Creation, in at most eight tasks of consecutive layers.
        const float creationStep = layerCount != 0 ? 1.0f / (3.0f * static_cast<float>(layerCount)) : 0.0f;
        const std::size_t batch = layerCount / creationTasks + 1;
        for (std::size_t start = 0; start < layerCount; start += batch) {
            const std::size_t end = std::min(layerCount, start + batch);
            slicer.addSliceTask([&, start, end](Task* task) {
                for (std::size_t ordinal = start; ordinal < end; ++ordinal) {
                    Layer<float>& layer = *layers[ordinal];
                    task->emitChangeLayer(layer);
                    // By position, looked up again after the events: an override may assign the
                    // rule set while we walk it.
                    const auto rulesOf = [task]() -> const std::vector<ContourCreationRule<float>>& {
                        // Read through const access: a non-const one would expose the task's rules
                        // and make every later copy into them a full one.
                        return ContourRuleSet<float>::of(std::as_const(task->actualParameters()).contourCreationRules)
                            .rules();
                    };
                    for (std::size_t r = 0; r < rulesOf().size(); ++r) {
                        if (makesNothingOn(rulesOf()[r], rulesOf(), layer))
                            continue;
                        task->emitChangeArea(rulesOf()[r].targetId, layer.thickness());
                        task->emitChangeHead(task->actualParameters().segmentParams.head);
                        if (r >= rulesOf().size())
                            break;
                        const ContourCreationRule<float>* rule = &rulesOf()[r];
                        if (!rule->enabled)
                            continue;
                        AddresserId target = rule->targetSequece;
                        const SequenceId& current = task->state().seqId;
                        target.substitute(current);
                        if (!target.isSequenceAcceptable(current))
                            continue;
                        if (rule->contourHeightCalc == ThicknessCalculationMode::Target
                            && !(layer.thickness() == rule->targetThickness))
                            continue;
                        Created made{ordinal, r, Evaluator(*rule, &layer)};
                        made.evaluator.shareSeparateUnions(&unions);
                        for (const std::string& warning :
                             checkRuleOffsets(*made.evaluator.creationRule(), minOffsetStep(task->state()),
                                              bedReach(task->state())))
                            task->addWarning(warning);
                        std::lock_guard guard(lock);
                        created.push_back(std::move(made));
                    }
                    slicer.advanceMinorProgress(creationStep);
                }
            });
        }
        slicer.waitForSliceTasks();

        // The list in the order of a single-threaded creation: the same whatever the timing.
        created.sort([](const Created& a, const Created& b) {
            return a.layerOrdinal < b.layerOrdinal || (a.layerOrdinal == b.layerOrdinal && a.ruleIndex < b.ruleIndex);
        });

        // 2. Linking, with the lists prepared in list order. A reader needs a producer only when it
        // reads the producer's polygon id in the sequence of the producer's layer over a range that
        // overlaps what the producer makes: the index finds those readers without walking every
        // reader of the sequence (with many objects each reads thousands of layers' contours).
        ReaderIndex readers;
        std::size_t position = 0;
        for (Created& entry : created) {
            Evaluator* evaluator = &entry.evaluator;
            prepareLists(*evaluator);
            for (const auto& [key, range] : evaluator->inputThicknesses())
                readers.add(key, range, position, evaluator);
            ++position;
        }
        readers.sort();
        // A slice whose layer tree goes at its end frees the contours no later stage reads once
        // their last reader is stored.
        if (slicer.releasesLayerTree()) {
            std::set<int> keptTypes;
            for (const std::string& name : std::as_const(slicer.actualParameters()).layerParams.islandContourTypes)
                keptTypes.insert(PolyId::typeIdx(name));
            spent.emplace();
            for (Created& entry : created)
                spent->track(entry.evaluator, readers, keptTypes);
            spent->count();
        }
        const float linkStep = created.empty() ? 0.0f : 1.0f / (3.0f * static_cast<float>(created.size()));
        std::vector<std::pair<std::size_t, Evaluator*>> found;
        position = 0;
        for (Created& entry : created) {
            Evaluator* producer = &entry.evaluator;
            const Layer<float>* producerLayer = producer->target().layer;
            if (producerLayer != nullptr) {
                readers.find(SeqPolyId{producerLayer->id(), producer->target().targetId},
                             producer->target().thickness, found);
                for (const auto& [readerPosition, reader] : found) {
                    if (reader == producer)
                        continue;
                    if (producer->checkIfNeeds(reader->target()) && readerPosition < position)
                        continue;
                    reader->dependsOn().push_back(producer);
                    producer->dependents().push_back(reader);
                }
            }
            pending.push_back(producer);
            ++position;
            slicer.advanceMinorProgress(linkStep);
        }

        // Repeats: an evaluator that gives exactly what an earlier one of the list gives (with many
        // objects, the rules that read every object at a height) waits for it and takes a copy of
        // its results instead of running. sourceOf is read-only once the tasks run.
        {
            // The polygon types each type is made from, over every evaluator of the list. The copy's
            // link to its source must not close a cycle: no input of the source may be made, through
            // any chain of reads, from the type the copy makes.
            std::map<int, std::set<int>> madeFrom;
            for (const Created& entry : created) {
                std::set<int>& from = madeFrom[entry.evaluator.target().targetId.typeIndex()];
                for (const auto& input : entry.evaluator.inputThicknesses())
                    from.insert(input.first.polyId.typeIndex());
            }
            std::map<int, std::set<int>> dependingOn; // type -> the types made from it, at any depth
            const auto typesDependingOn = [&](int type) -> const std::set<int>& {
                const auto [found, added] = dependingOn.try_emplace(type);
                if (added) {
                    std::vector<int> open{type};
                    while (!open.empty()) {
                        const int next = open.back();
                        open.pop_back();
                        for (const auto& [made, from] : madeFrom) {
                            if (from.count(next) != 0 && found->second.insert(made).second)
                                open.push_back(made);
                        }
                    }
                }
                return found->second;
            };
            const auto closesNoCycle = [&](const Evaluator& evaluator) {
                const std::set<int>& dependents = typesDependingOn(evaluator.target().targetId.typeIndex());
                for (const auto& input : evaluator.inputThicknesses()) {
                    if (dependents.count(input.first.polyId.typeIndex()) != 0)
                        return false;
                }
                return true;
            };
            using Place = std::tuple<std::size_t, float, float>;
            std::map<Place, std::vector<Evaluator*>> sources;
            for (Created& entry : created) {
                Evaluator* evaluator = &entry.evaluator;
                const Layer<float>* layer = evaluator->target().layer;
                if (layer == nullptr || std::isnan(layer->thickness().bottom) || std::isnan(layer->thickness().top)
                    || !mayRepeat(*evaluator))
                    continue;
                std::vector<Evaluator*>& earlier =
                    sources[Place(entry.ruleIndex, layer->thickness().bottom, layer->thickness().top)];
                const auto source = std::find_if(earlier.begin(), earlier.end(), [&](const Evaluator* candidate) {
                    return repeatsEvaluation(*candidate, *evaluator);
                });
                if (source == earlier.end()) {
                    earlier.push_back(evaluator);
                    continue;
                }
                if (!closesNoCycle(*evaluator))
                    continue;
                sourceOf.emplace(evaluator, *source);
                ++copiesLeft[*source];
                evaluator->dependsOn().push_back(*source);
                (*source)->dependents().push_back(evaluator);
            }
        }
        // 3. Running in dependency order. The scheduler sleeps until an evaluation is stored or a
        // batch ends (never until every running batch has ended, which left workers idle while
        // released evaluators waited), and it only takes a batch when a worker is free to run it.
        // Batches hold at most 32 evaluators, fewer when the ready ones would not give every
        // worker a share, so that the tail of a dependency level spreads over the workers.
        const std::size_t workers = std::max<std::size_t>(1, slicer.maxTaskCount());
        startable.emplace(pending);
        while (true) {
            std::vector<std::list<Evaluator*>::iterator> ready;
            {
                std::unique_lock guard(lock);
                changed.wait(guard, [&] { return inFlight < workers; });
                ready = startable->take(workers);
                while (ready.empty() && inFlight != 0) {
                    changed.wait(guard);
                    if (inFlight < workers)
                        ready = startable->take(workers);
                }
                if (ready.empty())
                    break;
                ++inFlight;
            }
            slicer.addSliceTask([&, ready, linkStep](Task*) {
                // Ends the batch for the scheduler also when an evaluation throws; the evaluator
                // that failed stays taken, so what waits on it is reported as left over.
                const auto ended = [&] {
                    {
                        std::lock_guard guard(lock);
                        --inFlight;
                    }
                    changed.notify_all();
                };
                try {
                    for (const auto& it : ready) {
                        Evaluator* evaluator = *it;
                        const auto repeat = sourceOf.find(evaluator);
                        if (repeat == sourceOf.end()) {
                            evaluator->evaluate();
                        } else {
                            DynamicArray<Evaluator::ResultContour> results;
                            {
                                std::lock_guard guard(lock);
                                // The source was stored before its copies were released.
                                const auto stored = sourceResults.find(repeat->second);
                                if (!TARN_ASSERT_TEXT(stored != sourceResults.end(), "stored != sourceResults.end()",
                                                      "A repeated evaluation found no results of its source"))
                                    throw std::logic_error("A repeated outline evaluation found no results of its source");
                                if (--copiesLeft[repeat->second] == 0) {
                                    results = std::move(stored->second);
                                    sourceResults.erase(stored);
                                } else {
                                    results = stored->second;
                                }
                            }
                            takeRepeatedResults(results, *evaluator);
                        }
                        // The stored evaluator's intermediate contours and rule copy, freed
                        // after the lock.
                        std::optional<Evaluator::Finished> finished;
                        std::vector<std::shared_ptr<Polygon2D<float>>> unread;
                        {
                            std::lock_guard guard(lock);
                            evaluator->store();
                            if (spent)
                                spent->stored(*evaluator, unread);
                            if (copiesLeft.count(evaluator) != 0)
                                sourceResults.emplace(evaluator, evaluator->resultContours());
                            evaluator->removeFromDependents();
                            startable->released(*evaluator);
                            pending.erase(it);
                            finished.emplace(evaluator->finish());
                        }
                        changed.notify_all();
                        finished.reset();
                        unread.clear();
                        slicer.advanceMinorProgress(linkStep);
                    }
                } catch (...) {
                    ended();
                    throw;
                }
                ended();
            });
        }
        // A failed evaluation fails the stage here, before the leftovers it caused are reported.
        slicer.waitForSliceTasks();
    } catch (...) {
        slicer.removeSliceTasks();
        throw;
    }

    if (pending.empty())
        return;
    std::vector<Evaluator*> left(pending.begin(), pending.end());
    std::stable_sort(left.begin(), left.end(), [](const Evaluator* a, const Evaluator* b) {
        return a->dependsOn().size() < b->dependsOn().size();
    });
    std::string names;
    for (const Evaluator* evaluator : left) {
        log::info("{}", evaluator->dependsOnDump());
        const std::string name = evaluator->rule().typeName();
        if (names.find(name) == std::string::npos)
            names += (names.empty() ? "" : ", ") + name;
    }
    log::error("Not all evaluators are evaluated");
    throw std::runtime_error("Not all evaluators are evaluated: the contour rules " + names
                             + " wait for each other's contours");
}

template void runContourStage(SlicerImpl<FdmPrinter<float>>&);

} // namespace tarn::slicer
