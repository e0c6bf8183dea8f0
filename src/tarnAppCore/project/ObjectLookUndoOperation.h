#pragma once

#include <string>
#include <vector>

#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/settings/ProjectObjectColors.h"

namespace tarn::app {

// The role, colour setting or print head of a set of objects before and after one choice, with
// the objects' colours at both times. Made before the change, completed by recordAfter() once it
// is applied; undo and redo put back each object's value and its colours exactly, so the saved
// project reads the same after an undo as before the change. A destroyed object is passed over.
class ObjectLookUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    enum class Field { Role, ColorSetting, Head };

    ObjectLookUndoOperation(Field field, const ProjectObjectSet& objects);

    // Takes the objects' values and colours as they are now, after the change.
    void recordAfter();
    // Whether any object's value or colours differ between the two records.
    bool changesAnything() const;

    void undo() override;
    void redo() override;
    QString name() const override;
    QString displayName() const override;

private:
    struct State {
        std::string text;
        int head = -1;
        ProjectObjectColors colors;
    };
    struct Record {
        ProjectObjectGuard object;
        State before;
        State after;
    };

    State stateOf(const ProjectObject& object) const;
    void restore(ProjectObject& object, const State& state) const;

    Field mField;
    std::vector<Record> mRecords;
};

} // namespace tarn::app
