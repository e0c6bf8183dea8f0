#pragma once

#include <string>

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

// A pointer to a project object that the object's destruction clears, for holders that do not own
// the object and may outlive it (undo operations, the clipboard's source project). It also keeps
// the name the object had when it went, so that whoever finds it gone can still say what it was.
// GUI thread only, as the tree.
class ProjectObjectGuard {
public:
    ProjectObjectGuard() = default;
    explicit ProjectObjectGuard(ProjectObject* object);
    ProjectObjectGuard(const ProjectObjectGuard& other);
    ProjectObjectGuard& operator=(const ProjectObjectGuard& other);
    ~ProjectObjectGuard();

    // Watches the object instead (none when null); forgets that an earlier one was lost.
    void reset(ProjectObject* object = nullptr);
    ProjectObject* get() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    // The object was destroyed while watched.
    bool lost() const { return mLost; }
    // The object's name, or the one it had when it was destroyed; empty when none was watched.
    std::string name() const;

private:
    void onObjectDeleted(ProjectObject* object);

    ProjectObject* mObject = nullptr;
    std::string mLastName;
    bool mLost = false;
};

// The same for a derived kind of project object (references, trays, page projects).
template <typename T>
class ObjectGuard : public ProjectObjectGuard {
public:
    ObjectGuard() = default;
    explicit ObjectGuard(T* object) : ProjectObjectGuard(object) {}
    void reset(T* object = nullptr) { ProjectObjectGuard::reset(object); }
    T* get() const { return static_cast<T*>(ProjectObjectGuard::get()); }
    T* operator->() const { return get(); }
};

} // namespace tarn::app
