#include "app/ProjectFileAccess.h"

#include "core/log.h"

namespace tarn::app {

namespace {

class UnavailableProjectFileAccess final : public ProjectFileAccess {
public:
    bool startLoadingAsync(const std::string& path, bool) override
    {
        log::error("Project files cannot be opened in this build: {}", path);
        return false;
    }
    bool save() override
    {
        log::error("Project files cannot be saved in this build");
        return false;
    }
    bool saveAs(const std::string& path) override
    {
        log::error("Project files cannot be saved in this build: {}", path);
        return false;
    }
};

} // namespace

std::unique_ptr<ProjectFileAccess> makeUnavailableProjectFileAccess()
{
    return std::make_unique<UnavailableProjectFileAccess>();
}

} // namespace tarn::app
