#pragma once

namespace tarn::app {

class ProjectBase;
class ProjectObject;
class SelectionObject;
class TarnApplication;

// The surface selections of mesh objects as the selection tools find, make and clear them.
namespace surfaceselections {

// The object's surface selection: its first direct child that is a SelectionObject; null for none.
SelectionObject* find(const ProjectObject& object);
// A new, empty selection under the object, named "Surface Selection of [<name>]", visible and
// selected.
SelectionObject* create(ProjectObject& object);
// find(), or create() when the object has none.
SelectionObject* findOrCreate(ProjectObject& object);
// Whether the object takes surface selections: a project object of kind Object.
bool isTarget(const ProjectObject* object);
// Whether Shift is held for a mouse gesture: in Qt's modifier state or among the modifier keys
// the keyboard handler holds down.
bool shiftHeld(const TarnApplication& application);
// Removes the project's descendants named with the prefix "_TempGroup_", then deletes every
// SelectionObject of the project.
void clearAll(ProjectBase& project);

} // namespace surfaceselections

} // namespace tarn::app
