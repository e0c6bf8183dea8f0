#pragma once

#include "tarnAppCore/project/ProjectBase.h"

namespace tarn::app {

class ApplicationServices;
class DesignProject;

// The prepare page's project: the printer trays with the references to the design objects they
// print. Named "Prepare Project".
class PrepareProject : public ProjectBase {
public:
    static constexpr const char* defaultName = "Prepare Project";

    PrepareProject(ApplicationServices& application, DesignProject& designProject);
    ~PrepareProject() override = default;

    // Empties the tree and restores the name.
    void clear() override;

    ApplicationServices& application() const { return mApplication; }
    DesignProject& designProject() const { return mDesignProject; }

private:
    ApplicationServices& mApplication;
    DesignProject& mDesignProject;
};

} // namespace tarn::app
