// Filling the dictionary at every settings load: the packed file, completed by the population.
#include <exception>

#include "core/log.h"
#include "tarnAppCore/dictionary/AreaProcessorKinds.h"
#include "tarnAppCore/dictionary/DictionaryLog.h"
#include "mesh/io/AssetLoader.h"
#include "reflection/Inheritance.h"
#include "reflection/PropertyFlatten.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Filament.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/rules/ContourRuleSet.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

namespace tarn::app {

namespace {

using Processor = slicer::AreaProcessor<float>;
using ProcessorList = TypeKeyedList<Processor>;

// Serves both as the property path of the processor list and as the text searched for in flattened
// paths, so it must match the reflected names exactly.
constexpr const char* ProcessorsPath = "areaGenerationParams.processors";

// One default processor of each kind that is registered.
ProcessorList defaultProcessors()
{
    ProcessorList processors;
    for (const char* kind : AreaProcessorKinds) {
        const InheritanceEntry<Processor>* entry = inheritanceOf<Processor>().findTag(kind);
        // A kind without a creator is skipped, and the remaining kinds still get their processor.
        if (entry == nullptr || entry->create == nullptr) {
            log::error("The area processor kind {} is not registered; the dictionary lists none of its paths", kind);
            continue;
        }
        processors.items.push_back(entry->create());
    }
    return processors;
}

// Puts the processors back when it ends, whatever happens in between.
class ProcessorsSwap {
public:
    // The caller's list is moved into mSaved before the replacement goes in; in the opposite order
    // it would be lost.
    ProcessorsSwap(ProcessorList& list, ProcessorList replacement) : mList(list), mSaved(std::move(list))
    {
        mList = std::move(replacement);
    }
    ~ProcessorsSwap() { mList = std::move(mSaved); }
    // A copy would restore the list a second time, from its own mSaved, so copying is ruled out.
    ProcessorsSwap(const ProcessorsSwap&) = delete;
    ProcessorsSwap& operator=(const ProcessorsSwap&) = delete;

private:
    // Held by reference: the list must outlive this object, whose destructor still writes to it.
    ProcessorList& mList;
    ProcessorList mSaved;
};

} // namespace

bool SlicerParameterDictionary::readFile(std::istream& text, const std::string& documentName)
{
    return readDocument(text, documentName);
}

// False both when the asset gives no stream and when its document cannot be read. Unlike initFrom,
// this neither clears the dictionary first nor generates what the document lacks.
bool SlicerParameterDictionary::load(const std::string& assetPath)
{
    const std::shared_ptr<std::istream> stream = AssetLoader::getAssetStream(assetPath);
    if (!stream)
        return false;
    return readFile(*stream, assetPath);
}

// Without the asset the stream is null; initFrom then generates every entry and logs no read
// error.
void SlicerParameterDictionary::init(slicer::SlicerParameters<float>& parameters)
{
    const std::shared_ptr<std::istream> stream = AssetLoader::getAssetStream(AssetPath);
    initFrom(parameters, stream.get(), AssetPath);
}

// The order matters. The junk database is created after the document is read and before the
// populations, which take the keys they meet out of it; the cleanup has to wait for the last of
// them, since populateComponents still removes keys.
void SlicerParameterDictionary::initFrom(slicer::SlicerParameters<float>& parameters, std::istream* document,
                                         const std::string& documentName)
{
    mDictionary.clear();
    mJunkDatabase.clear();
    mJunkCounts.clear();
    if (document != nullptr && !readFile(*document, documentName)) {
        log::error("The parameter dictionary {} cannot be read: every entry is generated", documentName);
        // Drops whatever a failed read had already entered, so that generated entries do not mix
        // with part of a document.
        mDictionary.clear();
    }
    createJunkDatabase();
    populateRuleProperties(parameters);
    populateFromParameters(parameters);
    populateComponents();
    cleanupJunk();
}

// Enters the properties of the contour rules, with the category and short name each property
// carries. populateFromParameters drops the bracketed paths under contourCreationRules, so its
// general walk does not do this for them.
void SlicerParameterDictionary::populateRuleProperties(const slicer::SlicerParameters<float>& parameters)
{
    const auto* rules = dynamic_cast<const slicer::ContourRuleSet<float>*>(&parameters.contourCreationRules.body());
    if (rules == nullptr) {
        log::error("The contour rules are not installed: the dictionary lists none of their properties");
        return;
    }
    for (const auto& rule : rules->rules()) {
        for (const auto& property : rule.ruleProperties) {
            const std::string key = property.fullVirtualPath();
            // An entry that is already there keeps its own names and category.
            if (claim(key))
                continue;
            log::error("BindingPresentationData not found: {}", key);
            heterogenous_value value;
            try {
                value = getProperty(parameters, key);
            } catch (const std::exception& error) {
                // After a failed read the value stays empty, for which
                // bindingPresentationDataFromValue returns a plain visible entry; the key is not
                // lost.
                dictionaryLog::warn("The value of {} cannot be read: {}", key, error.what());
            }
            Entry entry = bindingPresentationDataFromValue(value, key);
            entry->category = property.category();
            entry->viewName = property.shortName();
            entry->toolTip = property.name;
            entry->object = std::make_shared<TarnValue<slicer::SlicerParameters<float>>>(nullptr, key, "BaseParameters");
            push_back(std::move(entry));
        }
    }
}

// The parameters are not const because their processor list is exchanged for the duration of the
// call. The swap must live until the last populateDictionary has returned, as that reads values
// through the same paths.
void SlicerParameterDictionary::populateFromParameters(slicer::SlicerParameters<float>& parameters)
{
    // Every processor kind is in place while the paths are walked; the caller's come back after.
    const ProcessorsSwap swap(parameters.areaGenerationParams.processors, defaultProcessors());
    std::list<std::string> paths = flattenProperties(parameters, std::string(), true);
    for (const std::string& path : paths)
        if (path.find(ProcessorsPath) != std::string::npos)
            addAreaProcessorsToDictionary(path);
    addAreaProcessorsToDictionary(ProcessorsPath);
    // Only paths with both texts go: "contourCreationRules" itself stays, while one with a
    // subscript after it is removed.
    paths.remove_if([](const std::string& path) {
        return path.find("contourCreationRules") != std::string::npos && path.find('[') != std::string::npos;
    });
    populateDictionary(paths, parameters, "BaseParameters");
    // When the first walk has already entered this path, claim finds it and nothing is added
    // twice.
    populateDictionary(std::list<std::string>{"layerParams.areaDrawingGroups"}, parameters, "BaseParameters");
}

// Paths are relative to each object here, so two objects may yield the same key. The first to
// enter it wins, as claim then succeeds for the later ones; reordering these calls can change
// which object an entry's locator names.
void SlicerParameterDictionary::populateComponents()
{
    populateSourceDictionary(slicer::SlicerState<slicer::FdmPrinter<float>>(), "State");
    populateDictionary(slicer::FdmPrinter<float>(1), "Printer");
    populateDictionary(slicer::Bed<float>(), "Bed");
    populateDictionary(slicer::Extruder<float>(), "Extruder");
    populateDictionary(slicer::Filament<float>(), "Filament");
    addComputedValueToDictionary<ComputedDrawSpeedValue>("ComputedDrawSpeedValue");
    addComputedValueToDictionary<ComputedMaxSpeedValue>("ComputedMaxSpeedValue");
    addComputedValueToDictionary<ComputedLoopCount>("ComputedLoopCount");
}

} // namespace tarn::app
