/*
 * Offers two interchangeable ways of opening and saving project files: one hands each call on to a
 * project loader, the other refuses each with a logged error and false. Callers pick one through
 * its maker function and from then on see only the common interface, so they need not know which
 * one they hold.
 */
#include "tarnAppCore/application/ProjectFileAccess.h"

#include "core/log.h"
#include "tarnAppCore/project/ProjectLoader.h"

namespace tarn::app {

namespace {

class UnavailableProjectFileAccess final : public ProjectFileAccess {
public:
    bool startLoadingAsync(const std::string& path, bool) override
    {
        // Nothing is started, so no projectLoaded report follows; the false is the whole answer.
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

class LoaderProjectFileAccess final : public ProjectFileAccess {
public:
    // Holds only a reference: the loader must outlive this object.
    explicit LoaderProjectFileAccess(ProjectLoader& loader) : mLoader(loader) {}
    bool startLoadingAsync(const std::string& path, bool autoLoaded) override
    {
        return mLoader.startLoadingAsync(path, autoLoaded);
    }
    bool save() override { return mLoader.save(); }
    bool saveAs(const std::string& path) override { return mLoader.saveAs(path); }

private:
    ProjectLoader& mLoader;
};

} // namespace

std::unique_ptr<ProjectFileAccess> makeLoaderProjectFileAccess(ProjectLoader& loader)
{
    return std::make_unique<LoaderProjectFileAccess>(loader);
}

std::unique_ptr<ProjectFileAccess> makeUnavailableProjectFileAccess()
{
    return std::make_unique<UnavailableProjectFileAccess>();
}

} // namespace tarn::app
