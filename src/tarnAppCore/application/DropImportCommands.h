#pragma once

#include "tarnAppCore/handlers/DropHandler.h"

namespace tarn::app {

class TarnApplication;

// The application's side of a drop: where the phantom lives, the imports of dropped model files
// and what a dropped project, G-code file or settings pack opens. Opening waits for the next turn
// of the event loop, so that no question is asked inside the drop's delivery.
class DropImportCommands : public DropImportTarget {
public:
    explicit DropImportCommands(TarnApplication& application) : mApplication(application) {}

    ProjectObject& dropRoot() override;
    ProjectBase* dropActiveProject() override;
    bool dropOnGCodePage() override;
    _3d::GraphicsLayer* dropGraphicsLayer() override;
    ProjectObject* startDroppedModelImport(const std::string& path, ProjectObject& parent) override;
    void addDroppedModels(DynamicArray<ModelImportData>& imports, ProjectObject& parent) override;
    void setDropBlocked(bool blocked) override;
    void openDroppedProject(const std::string& path) override;
    void openDroppedGCode(const std::string& path) override;
    void importDroppedSettingsPack(const std::string& path) override;

private:
    TarnApplication& mApplication;
};

} // namespace tarn::app
