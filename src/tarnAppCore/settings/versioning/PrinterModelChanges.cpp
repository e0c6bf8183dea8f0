#include "tarnAppCore/settings/versioning/PrinterModelChanges.h"

namespace tarn::app::printerModelChanges {

const std::unordered_set<std::string>& tarnRillPrinters()
{
    static const std::unordered_set<std::string> ids = {
        "Kestrel Rill",         "Kestrel Rill XL", "Kestrel Rill Idex",
        "Kestrel Rill Idex XL", "Kestrel Rill W",  "Kestrel Rill WXL",
    };
    return ids;
}

const std::unordered_set<std::string>& tarnNonRillPrinters()
{
    static const std::unordered_set<std::string> ids = {
        "Kestrel", "Kestrel Plus", "Kestrel 2", "Kestrel XL", "Kestrel Plus Pro", "Kestrel 3",
    };
    return ids;
}

const std::unordered_map<std::string, std::vector<Change>>& offsetChanges()
{
    static const std::unordered_map<std::string, std::vector<Change>> changes = {
        {"Kestrel 3", {{"Parallel", 148.0f, 187.0f}, {"Mirror", 171.5f, 210.5f}}},
        {"Kestrel Rill Idex", {{"Parallel", 177.5f, 212.5f}, {"Mirror", 200.0f, 235.0f}}},
        {"Kestrel Rill Idex XL", {{"Parallel", 177.5f, 212.5f}, {"Mirror", 200.0f, 235.0f}}},
    };
    return changes;
}

} // namespace tarn::app::printerModelChanges
