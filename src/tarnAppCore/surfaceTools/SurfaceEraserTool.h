#pragma once

#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

// Deletes the faces of every selected surface patch of the active project from its mesh, as one
// undo step ("Surface erasing"), rebuilds the open contours of the changed models and deletes the
// erased selection objects (undo brings the faces back, not the selections). A one-shot tool: it
// ends itself at once. GUI thread.
class SurfaceEraserTool : public EventTool {
public:
    using EventTool::EventTool;

    void onEvent() override;
};

} // namespace tarn::app
