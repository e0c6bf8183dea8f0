/*
 * Keeps the operations of one version step in a list per setting type and runs a type's list over
 * a stored entry. The add methods wrap their arguments in an operation object and append it, so
 * registration order is the order of execution. convert() runs each operation to its end, with an
 * EntryTree of its own, before the next one looks at the entry, so later conditions and paths see
 * what earlier operations left.
 */
#include "tarnAppCore/settings/versioning/VersionConverterBase.h"

#include "tarnAppCore/files/JsonUtils.h"
#include "tarnAppCore/settings/versioning/EntryTree.h"

namespace tarn::app {

using nlohmann::json;

void VersionConverterBase::add(AppSettingType type, std::unique_ptr<VersionOperationBase> operation)
{
    mOperations[type].push_back(std::move(operation));
}

void VersionConverterBase::addAddOp(AppSettingType type, const std::string& path, const json& value,
                                    const ConversionCondition& condition, bool appendToArrays)
{
    add(type, std::make_unique<AddOperation>(path, value, condition, appendToArrays));
}

void VersionConverterBase::addMergeOp(AppSettingType type, const std::string& path, const json& value,
                                      const ConversionCondition& condition)
{
    add(type, std::make_unique<MergeOperation>(path, value, condition));
}

void VersionConverterBase::addModifyOp(AppSettingType type, const std::string& path, const json& value,
                                       const ConversionCondition& condition)
{
    add(type, std::make_unique<ModifyOperation>(path, value, condition));
}

void VersionConverterBase::addRemoveOp(AppSettingType type, const std::string& path, const std::string& key,
                                       const ConversionCondition& condition)
{
    add(type, std::make_unique<RemoveOperation>(path, key, condition));
}

void VersionConverterBase::addRenameOp(AppSettingType type, const std::string& path, const std::string& oldKey,
                                       const std::string& newKey, const ConversionCondition& condition)
{
    add(type, std::make_unique<RenameOperation>(path, oldKey, newKey, condition));
}

void VersionConverterBase::addMoveOp(AppSettingType type, const std::string& path, const std::string& targetPath,
                                     const std::string& targetKey, const ConversionCondition& condition)
{
    add(type, std::make_unique<MoveOperation>(path, targetPath, targetKey, condition));
}

void VersionConverterBase::addDeleteSettingOp(AppSettingType type, const std::string& name)
{
    // The modify replaces the "setting" member whole instead of merging into it, so none of the
    // old setting's members survive. The name is compared with the entry's own "name"; an entry of
    // another name stays as it is.
    addModifyOp(type, "", json{{"setting", json::object()}}, ConversionCondition{json{{"name", name}}, json()});
}

const std::vector<std::unique_ptr<VersionOperationBase>>& VersionConverterBase::operations(AppSettingType type) const
{
    // Being static, the empty list outlives the call, so the returned reference stays valid for a
    // type without operations.
    static const std::vector<std::unique_ptr<VersionOperationBase>> none;
    const auto found = mOperations.find(type);
    return found == mOperations.end() ? none : found->second;
}

void VersionConverterBase::convert(AppSettingType type, json& entry) const
{
    for (const auto& operation : operations(type)) {
        if (!ConversionCondition::checkConditions(entry, operation->condition().mEntryConditions))
            continue;
        // Every target is found before the first one changes.
        const JsonUtils::JsonPointers targets = JsonUtils::findObjectsAtPath(entry, operation->path());
        // The tree numbers the watched targets in sequence from the returned index, so target i is
        // asked for as first + i. The raw pointers in targets may go stale once an operation has
        // changed the entry.
        EntryTree tree(entry);
        const std::size_t first = tree.watch(targets);
        try {
            for (std::size_t i = 0; i < targets.size(); ++i) {
                // A target that an earlier change of this operation took out of the entry is passed
                // over; one that it moved is visited where it went.
                json* target = tree.where(first + i);
                if (target == nullptr)
                    continue;
                // Checked only when the target's turn comes, so a change made for an earlier
                // target can decide whether this one still qualifies.
                if (!ConversionCondition::checkConditions(*target, operation->condition().mTargetConditions))
                    continue;
                operation->apply(entry, *target, tree);
            }
        } catch (...) {
            // Remove and rename leave their list changes pending until finish(), so it has to run
            // on the failing path too before the error goes on to the caller.
            tree.finish();
            throw;
        }
        tree.finish();
    }
}

} // namespace tarn::app
