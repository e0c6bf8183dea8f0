#pragma once

#include "tarnAppCore/project/ProjectBase.h"

namespace tarn::app {

class ApplicationServices;
class PrepareProject;

// The G-code page's project: the G-code preview of each printer tray. Named "GCode Project".
class GCodeProject : public ProjectBase {
public:
    static constexpr const char* defaultName = "GCode Project";

    GCodeProject(ApplicationServices& application, PrepareProject& prepareProject);
    ~GCodeProject() override = default;

    // Empties the tree and restores the name.
    void clear() override;

    ApplicationServices& application() const { return mApplication; }
    PrepareProject& prepareProject() const { return mPrepareProject; }

private:
    ApplicationServices& mApplication;
    PrepareProject& mPrepareProject;
};

} // namespace tarn::app
