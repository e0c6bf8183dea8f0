#pragma once

#include <memory>
#include <string>

namespace tarn::app {

// How the application opens and saves project files. A load runs in the background and reports
// through TarnApplication::projectLoaded(result, autoLoaded).
class ProjectFileAccess {
public:
    virtual ~ProjectFileAccess() = default;
    // Starts loading the project file; false when the load could not be started, after reporting
    // projectLoaded(false, autoLoaded) when it read the file and failed.
    virtual bool startLoadingAsync(const std::string& path, bool autoLoaded) = 0;
    // Saves the project to its own path; false when nothing was written.
    virtual bool save() = 0;
    // Saves the project under the path; false when nothing was written.
    virtual bool saveAs(const std::string& path) = 0;
};

class ProjectLoader;

// The access of a build without project files: every operation fails with a logged error.
std::unique_ptr<ProjectFileAccess> makeUnavailableProjectFileAccess();
// The program's access: the project loader (which reports its loads through its projectLoaded).
std::unique_ptr<ProjectFileAccess> makeLoaderProjectFileAccess(ProjectLoader& loader);

} // namespace tarn::app
