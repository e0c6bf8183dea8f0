#pragma once

#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

class ProjectHandler;
class UndoEngine;

// Packs the trays of the selection (the current tray when no selected object lies on a tray) and
// leaves their automatic packing on, one undo step "Arrange Objects": switching packing on and
// every transform the packing changed. Without a tray to work on it does nothing. GUI thread.
class ArrangeObjectsTool : public EventTool {
public:
    static constexpr const char* UndoName = "Arrange Objects";

    ArrangeObjectsTool(TarnApplication& application, ProjectHandler& projectHandler, UndoEngine& undoEngine,
                       const std::string& id, QObject* parent);

    void onEvent() override;
    void packObjectsInSelectedPrinters();

private:
    ProjectHandler* mProjectHandler;
    UndoEngine* mUndoEngine;
};

} // namespace tarn::app
