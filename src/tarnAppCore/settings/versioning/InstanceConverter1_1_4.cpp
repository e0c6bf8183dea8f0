// Version 1.1.4: the maker's printers get their measured extruder steps and mode offsets; in
// strategies brim and skirt become object roles, bindings into single contour rules go, the raft
// switch applies to every role and the default strategy draws its areas in groups.

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/Assert.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/settings/SetEntry.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settings/versioning/PrinterModelChanges.h"
#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"

namespace tarn::app {

namespace {

using slicer::AreaEventCondition;
using slicer::CompositeEventCondition;
using slicer::DrawingGroup;
using slicer::ObjectEventCondition;
using slicer::SlicerParamsOverride;
using Parameters = slicer::SlicerParameters<float>;

const std::string rulePrefix = "contourCreationRules.";
const std::string raftSwitch = "contourCreationRules.Raft.enabled";
const std::string drawingGroupsPath = "layerParams.areaDrawingGroups";
const char* const defaultStrategyName = "Default";

// The parameter path of a binding's target; empty without a target.
std::string targetPath(const TarnBinding& binding)
{
    return binding.target() != nullptr ? binding.target()->path() : std::string();
}

bool intoSingleRule(const TarnBinding& binding)
{
    const std::string path = targetPath(binding);
    return path.size() > rulePrefix.size() && path.compare(0, rulePrefix.size(), rulePrefix) == 0 &&
           path.back() == ']';
}

// Removes the bindings whose target is an element of a contour rule list.
void dropRuleElementBindings(SlicerParamsOverride& override)
{
    auto& bindings = override.bindings().items;
    for (auto it = bindings.begin(); it != bindings.end();) {
        if (intoSingleRule(*it))
            it = bindings.erase(it);
        else
            ++it;
    }
}

// A composite condition on the brim or skirt area now names the object role instead: the first
// object condition among its children takes the role of the first area condition's list ("Skirt"
// when it lists both).
void moveAreaToRole(CompositeEventCondition& composite)
{
    ObjectEventCondition* object = nullptr;
    AreaEventCondition* area = nullptr;
    for (const auto& child : composite.container()) {
        if (object == nullptr)
            object = dynamic_cast<ObjectEventCondition*>(child.get());
        if (area == nullptr)
            area = dynamic_cast<AreaEventCondition*>(child.get());
    }
    if (area == nullptr || object == nullptr)
        return;
    const auto lists = [area](const char* name) {
        return std::find(area->areaTypes.begin(), area->areaTypes.end(), name) != area->areaTypes.end();
    };
    if (lists("Brim"))
        object->id.id.setObjectRoleString("Brim");
    if (lists("Skirt"))
        object->id.id.setObjectRoleString("Skirt");
}

// The raft switch of a strategy applies to the objects of every role.
void raftForEveryRole(SlicerParamsOverride& override)
{
    auto* object = dynamic_cast<ObjectEventCondition*>(override.condition());
    const auto& bindings = override.bindings().items;
    if (object == nullptr || bindings.empty())
        return;
    const TarnBinding& first = bindings.front();
    const auto* target = dynamic_cast<const TarnValue<Parameters>*>(first.target());
    if (target == nullptr || target->path().rfind(raftSwitch, 0) != 0)
        return;
    if (dynamic_cast<const TarnConstValue<bool>*>(first.source()) == nullptr)
        return;
    object->id.roleOp = slicer::AddresserId::Any;
}

DynamicArray<DrawingGroup> drawingGroups()
{
    DynamicArray<DrawingGroup> groups;
    groups.push_back(DrawingGroup{"Skirt", "Brim", "Raft"});
    groups.push_back(DrawingGroup{"Pillar", "Ooze"});
    groups.push_back(DrawingGroup{"SupportPerimeter", "Support", "SupportInterface"});
    groups.push_back(DrawingGroup{"Perimeter", "BladeWall"});
    groups.push_back(DrawingGroup{"Loop", "Shell"});
    groups.push_back(DrawingGroup{"Infill", "Contraction", "Modifier"});
    groups.push_back(DrawingGroup{"Bridge"});
    groups.push_back(DrawingGroup{"Ironing"});
    return groups;
}

// Whether an override for every role of the default strategy sets the drawing groups already.
bool holdsDrawingGroups(const SlicerSettingParams::Handler& handler, const ObjectEventCondition& everyRole)
{
    for (const SlicerParamsOverride& override : handler.overrides()) {
        const auto* condition = dynamic_cast<const ObjectEventCondition*>(override.condition());
        if (condition == nullptr || !(*condition == everyRole))
            continue;
        for (const TarnBinding& binding : override.bindings().items) {
            if (targetPath(binding) == drawingGroupsPath)
                return true;
        }
    }
    return false;
}

class DataConverter_v1_1_4 final : public SettingInstanceConverter::DataConverter {
public:
    using DataConverter::convert;

    std::string targetVersion() const override { return "1.1.4"; }

    bool convert(const SetEntryBase& /*entry*/, slicer::FdmPrinter<float>& printer) const override
    {
        namespace changes = printerModelChanges;
        const std::string& id = printer.id();
        bool changed = false;
        if (std::abs(static_cast<double>(printer.eStep) - changes::oldEStep) < changes::oldEStepTolerance) {
            if (changes::tarnNonRillPrinters().count(id) != 0) {
                printer.eStep = changes::nonRillEStep;
                changed = true;
            } else if (changes::tarnRillPrinters().count(id) != 0) {
                printer.eStep = changes::rillEStep;
                changed = true;
            }
        }
        const auto row = changes::offsetChanges().find(id);
        if (row == changes::offsetChanges().end())
            return changed;
        for (const changes::Change& change : row->second) {
            const auto found = printer.modes.find(change.modeName);
            if (found == printer.modes.end()) {
                reportAssertion("false", fmt::format("{}: One headed printing mode '{}' not found", id, change.modeName));
                continue;
            }
            auto* mode = dynamic_cast<slicer::OneHeadPrintingMode<float>*>(*found);
            if (mode == nullptr) {
                reportAssertion("mode != nullptr", fmt::format("{} mode is not one headed", change.modeName));
                continue;
            }
            if (mode->offset() == change.oldOffset) {
                mode->setOffset(change.newOffset);
                changed = true;
            }
        }
        return changed;
    }

    bool convert(const SetEntryBase& /*entry*/, SlicerSettingParams& strategy) const override
    {
        SlicerSettingParams::Handler& handler = strategy.paramsHandler;
        for (SlicerParamsOverride& override : handler.overrides())
            dropRuleElementBindings(override);
        for (SlicerParamsOverride& override : handler.overrides()) {
            if (auto* composite = dynamic_cast<CompositeEventCondition*>(override.condition()))
                moveAreaToRole(*composite);
            else
                raftForEveryRole(override);
        }
        // Added once: a strategy converted before keeps the one it has.
        const ObjectEventCondition everyRole = ObjectEventCondition::anyRoleStrategyEventCondition(defaultStrategyName);
        if (!holdsDrawingGroups(handler, everyRole)) {
            handler.addOverride(SlicerParamsOverride(
                everyRole, {TarnBinding::createValued<Parameters>(drawingGroups(), drawingGroupsPath)}, true));
        }
        return true;
    }
};

} // namespace

std::unique_ptr<SettingInstanceConverter::DataConverter> SettingInstanceConverter::converter_v1_1_4_0()
{
    return std::make_unique<DataConverter_v1_1_4>();
}

} // namespace tarn::app
