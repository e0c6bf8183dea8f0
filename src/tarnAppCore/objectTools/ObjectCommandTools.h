#pragma once

#include <string>
#include <vector>

#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

// The one-shot commands of the design and prepare ribbons that other parts carry out: each press
// runs the command once and the tool ends itself. Delete, group and ungroup are one named undo step
// each ("Delete object(s)", "Group objects", "Ungroup objects") and do nothing without a selection;
// adding a tray is the step "Create new Tray"; the import finishes later in its own tasks. Their
// panels are empty. GUI thread.

// "Import models": the file dialog, each chosen file imported as a background task.
class ImportModelTool : public EventTool {
public:
    using EventTool::EventTool;
    void onEvent() override;
};

// Removes the top-level selected objects; the trays that drop or pack their objects do so again.
class DeleteObjectTool : public EventTool {
public:
    using EventTool::EventTool;
    void onEvent() override;
};

// Puts the top-level selected objects into a new group, which becomes the selection.
class GroupTool : public EventTool {
public:
    using EventTool::EventTool;
    void onEvent() override;
};

// Dissolves the top-level selected groups.
class UngroupTool : public EventTool {
public:
    using EventTool::EventTool;
    void onEvent() override;
};

// A new tray "Tray #<n>" with the active printer; the trays are lined up again and the current
// tray stays the current one.
class AddTrayTool : public EventTool {
public:
    using EventTool::EventTool;
    void onEvent() override;
};

// Replaces every tray's tool-made pillars by one "Automatic Pillar" on each tray that holds objects.
class GeneratePillarTool : public EventTool {
public:
    using EventTool::EventTool;
    void onEvent() override;
};

} // namespace tarn::app
