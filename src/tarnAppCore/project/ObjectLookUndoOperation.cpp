/*
 * Records one look value per object, chosen by the field, together with the object's colours, and
 * writes them back on undo and redo. stateOf() reads a state and restore() writes one, both
 * branching on the same field. The constructor takes the first state, and recordAfter() must
 * follow the change, since until then both states of a record are equal and redo() would put back
 * the old look.
 */
#include "tarnAppCore/project/ObjectLookUndoOperation.h"

namespace tarn::app {

namespace {

// Compares the five colours one by one; a difference in a single one makes changesAnything()
// report a change.
bool sameColors(const ProjectObjectColors& a, const ProjectObjectColors& b)
{
    return a.currentColor == b.currentColor && a.defaultColor == b.defaultColor && a.disabledColor == b.disabledColor
           && a.highlightedColor == b.highlightedColor && a.pressedColor == b.pressedColor;
}

} // namespace

ObjectLookUndoOperation::ObjectLookUndoOperation(Field field, const ProjectObjectSet& objects) : mField(field)
{
    // The set must hold no null pointer, as each object is read at once. An object destroyed
    // before recordAfter() keeps its first state as the second.
    for (ProjectObject* object : objects) {
        const State now = stateOf(*object);
        mRecords.push_back(Record{ProjectObjectGuard(object), now, now});
    }
}

void ObjectLookUndoOperation::recordAfter()
{
    for (Record& record : mRecords)
        if (ProjectObject* object = record.object.get())
            record.after = stateOf(*object);
}

bool ObjectLookUndoOperation::changesAnything() const
{
    // Text and head can be compared for every field: the one that the field does not use holds its
    // default in both states.
    for (const Record& record : mRecords)
        if (record.before.text != record.after.text || record.before.head != record.after.head
            || !sameColors(record.before.colors, record.after.colors))
            return true;
    return false;
}

ObjectLookUndoOperation::State ObjectLookUndoOperation::stateOf(const ProjectObject& object) const
{
    State state;
    if (mField == Field::Role)
        state.text = object.role();
    else if (mField == Field::ColorSetting)
        state.text = object.colorSetting();
    else
        state.head = object.head();
    state.colors = object.colors();
    return state;
}

void ObjectLookUndoOperation::restore(ProjectObject& object, const State& state) const
{
    if (mField == Field::Role)
        object.setRole(state.text);
    else if (mField == Field::ColorSetting)
        object.setColorSetting(state.text);
    else
        object.setHead(state.head);
    // The colours are written after the value, so the recorded ones stand whatever the setter
    // above did to them.
    object.setColors(state.colors);
    object.setColor(state.colors.currentColor);
}

void ObjectLookUndoOperation::undo()
{
    // Each record is checked by itself, so a lost object does not keep the others from being
    // restored.
    for (const Record& record : mRecords)
        if (targetsPresent({&record.object}) && record.object.get() != nullptr)
            restore(*record.object.get(), record.before);
}

void ObjectLookUndoOperation::redo()
{
    for (const Record& record : mRecords)
        if (targetsPresent({&record.object}) && record.object.get() != nullptr)
            restore(*record.object.get(), record.after);
}

QString ObjectLookUndoOperation::name() const
{
    switch (mField) {
    case Field::Role:
        return QStringLiteral("Role");
    case Field::ColorSetting:
        return QStringLiteral("Color");
    case Field::Head:
        break;
    }
    return QStringLiteral("Head");
}

QString ObjectLookUndoOperation::displayName() const
{
    // Counts the records, so objects destroyed since are included.
    return name() + QStringLiteral(" change on ") + QString::number(mRecords.size()) + QStringLiteral(" object(s)");
}

} // namespace tarn::app
