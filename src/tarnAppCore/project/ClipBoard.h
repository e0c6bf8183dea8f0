#pragma once

#include "tarnAppCore/project/ProjectObjectGuard.h"

namespace tarn::app {

class ProjectBase;

// The objects the user copied or cut, as detached copies owned by the clipboard, with the project
// they came from. Pasting copies them again, so the same content pastes any number of times. It
// keeps them in memory only; the system clipboard is not touched. The source project is guarded:
// once it is destroyed, nothing can be pasted.
class ClipBoard {
public:
    ClipBoard() = default;
    ClipBoard(const ClipBoard&) = delete;
    ClipBoard& operator=(const ClipBoard&) = delete;
    ~ClipBoard();

    // Destroys what it held (except objects given again), then takes the objects and remembers the
    // source project.
    void addObjects(const ProjectObjectSet& objects, ProjectBase& source);
    void clear();
    // True when the project is the source and something is held.
    bool canPaste(const ProjectBase& project) const;
    bool empty() const { return mObjects.empty(); }
    const ProjectObjectSet& container() const { return mObjects; }
    ProjectBase* sourceProject() const;

private:
    void destroyObjects();

    ProjectObjectSet mObjects;
    ProjectObjectGuard mSource;
};

} // namespace tarn::app
