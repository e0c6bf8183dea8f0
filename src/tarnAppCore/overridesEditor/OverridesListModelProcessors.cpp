// The area processors of an override in the editor: a processor kind is added and removed as a
// group of field rows, and the override's processor list follows the groups its row holds.
#include <exception>
#include <memory>
#include <string_view>

#include <spdlog/spdlog.h>

#include "reflection/Inheritance.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TypeKeyedList.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/AreaProcessorKinds.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionaryItems/PresentationDataItems.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/ComboTree.h"

namespace tarn::app {

using slicer::SlicerOverrides;
using slicer::SlicerParamsOverride;

namespace {

using Processor = slicer::AreaProcessor<float>;
using ProcessorList = TypeKeyedList<Processor>;

// Target path of the binding that carries the processor list, and also the start of every path to
// a single processor's field.
constexpr const char* ProcessorsPath = "areaGenerationParams.processors";

// Builds the part shared by all field paths of one kind, such as
// "areaGenerationParams.processors[CutAreaProcessor].". The closing "]." ends the kind's name, so
// a kind whose name merely begins with another's does not match, and cutting the prefix off a path
// leaves the bare field name.
std::string fieldPrefix(const std::string& kind)
{
    std::string prefix = ProcessorsPath;
    prefix.append("[").append(kind).append("].");
    return prefix;
}

// A vector field's components are edited through the field's own row.
bool isVectorComponent(const std::string& path)
{
    // Keeps size() - 2 below from wrapping on a very short path; a path of just two characters has
    // no field in front of its component either.
    if (path.size() <= 2)
        return false;
    const std::string_view end(path.data() + path.size() - 2, 2);
    return end == ".x" || end == ".y" || end == ".z";
}

bool hasBinding(SlicerParamsOverride& override, const std::string& path)
{
    return override.bindings().find(path) != override.bindings().items.end();
}

// The cut processor's running positions read the parameters the user sets.
void addCutPositionBindings(SlicerParamsOverride& override)
{
    // The two bindings are added together, so finding the back one is enough to leave both alone.
    // This makes the call repeatable each time the processor list is rebuilt.
    const std::string prefix = fieldPrefix("CutAreaProcessor");
    if (hasBinding(override, prefix + "actBackCutPosition"))
        return;
    override.bindings().items.push_back(tarnValueHelpers::createTargeted(
        prefix + "actBackCutPosition", tarnValueHelpers::getActValue(prefix + "backCutPosition")));
    override.bindings().items.push_back(tarnValueHelpers::createTargeted(
        prefix + "actFrontCutPosition", tarnValueHelpers::getActValue(prefix + "frontCutPosition")));
}

// A field of the processor, read through its own class.
heterogenous_value fieldOf(const Processor& processor, std::string_view field)
{
    // Stays empty unless the lambda runs and yields a value, which writeDefaults takes as nothing
    // to write. An exception from the read passes through to the handler there.
    heterogenous_value value;
    on_inherited<Processor>(&processor, [&](const InheritanceEntry<Processor>& entry, const Processor& object) {
        value = entry.get(object, field);
    });
    return value;
}

// Writes the fields of a default processor into the field bindings of its kind. Sources that read a
// parameter refuse the value and go on reading it.
void writeDefaults(SlicerParamsOverride& override, const std::string& kind, const Processor& processor)
{
    const std::string prefix = fieldPrefix(kind);
    for (TarnBinding& binding : override.bindings().items) {
        const std::string path = binding.targetPath();
        if (path.rfind(prefix, 0) != 0 || binding.source() == nullptr)
            continue;
        // The handler sits inside the loop, so a field that cannot be read or set is logged and
        // the remaining fields still get their defaults.
        try {
            const heterogenous_value value = fieldOf(processor, path.substr(prefix.size()));
            if (value.has_value())
                binding.source()->setValue(value);
        } catch (const std::exception& error) {
            spdlog::warn("The default of {} cannot be read: {}", path, error.what());
        }
    }
}

} // namespace

// Adds a collapsed group with one row per path of the entry, then rebuilds the processor list from
// the rows. A return of false means that no group row was appended: the group is already there,
// the row has no record, or no category item could be made for the entry.
bool OverridesListModel::addBindingGroup(SlicerOverrides& list, CategoryPropertyItem* row,
                                         SlicerParamsOverride& override, const BindingPresentationDataGroup& entry,
                                         const std::string& path)
{
    // Each group row named after a kind yields a processor, so a second group of the same name
    // would put that kind in the list twice.
    if (row->propertyItemListModel()->indexOf(QString::fromStdString(path)) >= 0) {
        spdlog::warn("The override already holds the group {}", path);
        return false;
    }
    const RecordPtr record = recordOf(row);
    if (!record)
        return false;
    PropertyItem* created = nullptr;
    // A throw leaves created null, so it ends in the same refusal as an item of another type.
    try {
        created = createPresentationItem(const_cast<BindingPresentationDataGroup&>(entry));
    } catch (const std::exception& error) {
        spdlog::warn("No editor for {}: {}", path, error.what());
    }
    auto* group = qobject_cast<CategoryPropertyItem*>(created);
    if (group == nullptr) {
        // The item has no place in the row yet, so it is freed here; deleting null is harmless.
        delete created;
        spdlog::warn("PropertyItem is null!");
        return false;
    }
    group->setParent(row);
    group->initFrom(record.get());
    // The name is the key: removeBindingGroup finds the group by it and updateAreaprocessors
    // compares it with the kinds. The view name is for display and falls back to the path when the
    // entry has none.
    group->setName(QString::fromStdString(path));
    group->setViewName(QString::fromStdString(entry.viewName.empty() ? path : entry.viewName));
    group->setOpen(false);
    for (const std::string& member : entry.paths)
        if (!isVectorComponent(member))
            addBindingCore(list, group, nullptr, member);
    row->propertyItemListModel()->appendRow(group, BindingTypes::None, nullptr, new ComboTree(*this, list), {});
    // Must follow appendRow, because the list is built from the rows present. Passing the path as
    // the added kind gives defaults to this group's fields alone, so values in the other groups
    // are kept.
    updateAreaprocessors(row, override, path);
    // Comes last because writeDefaults has just changed the sources behind these rows.
    group->propertyItemListModel()->updateSourceValues();
    return true;
}

bool OverridesListModel::removeBindingGroup(CategoryPropertyItem* row, SlicerParamsOverride& override,
                                            const BindingPresentationDataGroup& entry, const std::string& path)
{
    PropertyItemListModel& rows = *row->propertyItemListModel();
    const int at = rows.indexOf(QString::fromStdString(path));
    auto* group = at >= 0 ? qobject_cast<CategoryPropertyItem*>(rows.items()[static_cast<std::size_t>(at)]) : nullptr;
    if (group == nullptr)
        return false;
    // The items refer to the bindings: each goes before its binding.
    PropertyItemListModel& members = *group->propertyItemListModel();
    for (const std::string& member : entry.paths) {
        // Looked up anew for each member, since every removal shifts the rows after it. A vector
        // component has no row of its own and gives a negative index, but its binding is still
        // erased below.
        const int memberAt = members.indexOf(QString::fromStdString(member));
        if (memberAt >= 0)
            members.removeRow(memberAt);
        if (hasBinding(override, member))
            override.erase(member);
    }
    rows.removeRow(at);
    // Runs once the group's row is gone, so the rebuilt list no longer includes that kind.
    updateAreaprocessors(row, override);
    return true;
}

// Rebuilds the whole list instead of patching it: each group row named after a known kind
// contributes one new processor, in row order. The old list binding is then replaced.
void OverridesListModel::updateAreaprocessors(CategoryPropertyItem* category, SlicerParamsOverride& override,
                                              const std::string& addedKind)
{
    ProcessorList processors;
    for (PropertyItem* item : category->propertyItemListModel()->items()) {
        const std::string name = item->name().toStdString();
        if (name.find("AreaProcessor") == std::string::npos)
            continue;
        for (const char* kind : AreaProcessorKinds) {
            if (name != kind)
                continue;
            // A kind that cannot be created is logged and left out of the list; its row stays.
            const InheritanceEntry<Processor>* registered = inheritanceOf<Processor>().findTag(kind);
            if (registered == nullptr || registered->create == nullptr) {
                spdlog::error("The area processor kind {} is not registered", kind);
                continue;
            }
            if (name == "CutAreaProcessor")
                addCutPositionBindings(override);
            std::unique_ptr<Processor> processor(registered->create());
            if (name == addedKind)
                writeDefaults(override, name, *processor);
            // The unique_ptr keeps hold of the processor until push_back has succeeded, so a throw
            // there does not leak it.
            processors.items.push_back(processor.get());
            processor.release();
        }
    }
    // The old binding goes first so that the path has one list binding at most. With no processors
    // left, none is added back.
    if (hasBinding(override, ProcessorsPath))
        override.erase(ProcessorsPath);
    if (!processors.items.empty())
        override.bindings().items.push_back(TarnBinding(TarnConstValue<ProcessorList>(processors),
                                                        TarnValue<slicer::SlicerParameters<float>>(nullptr, ProcessorsPath)));
}

} // namespace tarn::app
