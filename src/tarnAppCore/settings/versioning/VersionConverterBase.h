#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/versioning/VersionOperations.h"

namespace tarn::app {

// One version step: the operations it applies to the stored entries of each setting type, in the
// order they were registered. The step owns its operations.
class VersionConverterBase {
public:
    VersionConverterBase() = default;
    virtual ~VersionConverterBase() = default;
    VersionConverterBase(const VersionConverterBase&) = delete;
    VersionConverterBase& operator=(const VersionConverterBase&) = delete;

    void addAddOp(AppSettingType type, const std::string& path, const nlohmann::json& value,
                  const ConversionCondition& condition, bool appendToArrays);
    void addMergeOp(AppSettingType type, const std::string& path, const nlohmann::json& value,
                    const ConversionCondition& condition);
    void addModifyOp(AppSettingType type, const std::string& path, const nlohmann::json& value,
                     const ConversionCondition& condition);
    void addRemoveOp(AppSettingType type, const std::string& path, const std::string& key,
                     const ConversionCondition& condition);
    void addRenameOp(AppSettingType type, const std::string& path, const std::string& oldKey,
                     const std::string& newKey, const ConversionCondition& condition);
    void addMoveOp(AppSettingType type, const std::string& path, const std::string& targetPath,
                   const std::string& targetKey, const ConversionCondition& condition);
    // Retires the entry of that name: its "setting" becomes an empty object, which the settings
    // store drops after the conversion. A modify among the type's other operations.
    void addDeleteSettingOp(AppSettingType type, const std::string& name);

    // Applies the operations of the type to the entry, each to every target its path selects that
    // meets its conditions; each operation sees what those before it did. A value of the wrong kind
    // throws the JSON library's error, with the entry changed up to that point.
    virtual void convert(AppSettingType type, nlohmann::json& entry) const;

    // The operations of a type, in order (none for a type that received none).
    const std::vector<std::unique_ptr<VersionOperationBase>>& operations(AppSettingType type) const;

private:
    void add(AppSettingType type, std::unique_ptr<VersionOperationBase> operation);

    std::unordered_map<AppSettingType, std::vector<std::unique_ptr<VersionOperationBase>>> mOperations;
};

} // namespace tarn::app
