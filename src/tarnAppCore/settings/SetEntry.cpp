#include "tarnAppCore/settings/SetEntry.h"

namespace tarn::app {

void SetEntryBase::updateNameAndPath(const std::string& newName)
{
    const auto slash = actPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : actPath.substr(0, slash + 1);
    // Copy first: newName may be this entry's own name.
    std::string renamed = newName;
    actPath = folder + renamed + ".json";
    name = std::move(renamed);
}

} // namespace tarn::app
