#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tarnAppCore/settings/versioning/ConversionCondition.h"

namespace tarn::app {

class EntryTree;

// One change that a version step makes to the stored entries of one setting type: the path that
// selects its targets in the entry, its conditions and what it does to each target. Paths, values,
// keys and conditions are copies: an operation refers to nothing of the code that built it.
//
// To set a member below means: the member is added, or its value replaced, by a copy of the given
// value; a null target first becomes an object; a target of another kind (a list, a text) throws
// the JSON library's type error.
class VersionOperationBase {
public:
    VersionOperationBase(std::string path, const ConversionCondition& condition);
    virtual ~VersionOperationBase() = default;
    VersionOperationBase(const VersionOperationBase&) = delete;
    VersionOperationBase& operator=(const VersionOperationBase&) = delete;

    // Changes the target (a value inside the entry, or the entry itself) or the entry around it;
    // tree answers where values sit and learns of every change that removes, replaces or moves
    // values of the entry.
    virtual void apply(nlohmann::json& entry, nlohmann::json& target, EntryTree& tree) const = 0;
    // The same for a single call, with a tree of its own.
    void apply(nlohmann::json& entry, nlohmann::json& target) const;

    const std::string& path() const { return mPath; }
    const ConversionCondition& condition() const { return mCondition; }

protected:
    std::string mPath;
    ConversionCondition mCondition;
};

// Sets each member of the value on the target. With the append flag, a member that the target
// already holds and whose new value is a list gains the list's elements at its end instead (a null
// member becomes a list), each element only when an equal one is not there yet, so that running
// the operation again adds nothing; a member that is neither a list nor null then throws the JSON
// library's type error.
class AddOperation : public VersionOperationBase {
public:
    AddOperation(std::string path, const nlohmann::json& value, const ConversionCondition& condition,
                 bool appendToArrays);
    using VersionOperationBase::apply;
    void apply(nlohmann::json& entry, nlohmann::json& target, EntryTree& tree) const override;

private:
    nlohmann::json mValue;
    bool mAppendToArrays;
};

// Sets each member of the value on the target; a member holding an object replaces the target's
// member whole.
class MergeOperation : public VersionOperationBase {
public:
    MergeOperation(std::string path, const nlohmann::json& value, const ConversionCondition& condition);
    using VersionOperationBase::apply;
    void apply(nlohmann::json& entry, nlohmann::json& target, EntryTree& tree) const override;

private:
    nlohmann::json mValue;
};

// Sets each member of the value on the target, where a member with the empty name, or a value that
// is not an object, replaces the target itself.
class ModifyOperation : public VersionOperationBase {
public:
    ModifyOperation(std::string path, const nlohmann::json& value, const ConversionCondition& condition);
    using VersionOperationBase::apply;
    void apply(nlohmann::json& entry, nlohmann::json& target, EntryTree& tree) const override;

private:
    nlohmann::json mValue;
};

// Moves the entry's own member named by the path (a plain member name) into every value the
// destination path selects on the entry, under the destination key, then removes it from the
// entry: once per entry, whatever number of targets the path selected.
class MoveOperation : public VersionOperationBase {
public:
    MoveOperation(std::string path, std::string targetPath, std::string targetKey,
                  const ConversionCondition& condition);
    using VersionOperationBase::apply;
    void apply(nlohmann::json& entry, nlohmann::json& target, EntryTree& tree) const override;

private:
    std::string mTargetPath;
    std::string mTargetKey;
};

// Removes the member key of the target; for a target without it, the first element keyed so of the
// list that holds the target, or the member key of the object that holds it.
class RemoveOperation : public VersionOperationBase {
public:
    RemoveOperation(std::string path, std::string key, const ConversionCondition& condition);
    using VersionOperationBase::apply;
    void apply(nlohmann::json& entry, nlohmann::json& target, EntryTree& tree) const override;

private:
    std::string mKey;
};

// Renames the member oldKey of the target to newKey (replacing what newKey held); for a target
// without it, in the list that holds the target, the first element keyed oldKey is taken out and
// appended again as the pair of newKey and its value.
class RenameOperation : public VersionOperationBase {
public:
    RenameOperation(std::string path, std::string oldKey, std::string newKey, const ConversionCondition& condition);
    using VersionOperationBase::apply;
    void apply(nlohmann::json& entry, nlohmann::json& target, EntryTree& tree) const override;

private:
    std::string mOldKey;
    std::string mNewKey;
};

} // namespace tarn::app
