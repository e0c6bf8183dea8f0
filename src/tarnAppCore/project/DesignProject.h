#pragma once

#include "tarnAppCore/project/ProjectBase.h"

namespace tarn::app {

class ApplicationServices;

// The design page's project: the meshes the user builds and edits. Named "Design Project".
class DesignProject : public ProjectBase {
public:
    static constexpr const char* defaultName = "Design Project";

    explicit DesignProject(ApplicationServices& application);
    ~DesignProject() override = default;

    // Empties the tree and restores the name.
    void clear() override;
    // Objects dropped on an object are grouped with it beside it; on anything else they are put
    // under the target keeping their place. Recorded into the pending undo group.
    void addObjects(const ProjectObjectSet& objects, ProjectObject* target) override;

    // The prepare page that shows this page's objects on its trays, as it tells.
    const ProjectBase* trayPage() const override { return mTrayPage; }
    void setTrayPage(const ProjectBase* page) { mTrayPage = page; }

    ApplicationServices& application() const { return mApplication; }

private:
    ApplicationServices& mApplication;
    const ProjectBase* mTrayPage = nullptr;
};

} // namespace tarn::app
