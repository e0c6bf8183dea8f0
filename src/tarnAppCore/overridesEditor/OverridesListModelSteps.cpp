// The undo steps of the overrides editor: every edit a person makes (a binding added or removed, a
// value given, a switch, an eye, an override made, changed or deleted) is one step that holds the
// list before and after it, and undo and redo put the list back and build the rows anew.
#include <utility>

#include <nlohmann/json.hpp>

#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/overridesEditor/OverridesUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::app {

using slicer::SlicerOverrides;

namespace {

// Whether two snapshots hold the same list, as it is stored.
bool sameList(const OverridesSnapshot& a, const OverridesSnapshot& b)
{
    if (!a.overrides || !b.overrides)
        return !a.overrides && !b.overrides;
    return a.overrides == b.overrides || createPropertiesJson(*a.overrides) == createPropertiesJson(*b.overrides);
}

} // namespace

OverridesListModel::EditScope::EditScope(OverridesListModel& model, bool records)
    : mModel(model), mOutermost(model.mEditDepth++ == 0)
{
    if (records && mOutermost && mModel.mContext.undoEngine != nullptr)
        mBefore = mModel.snapshot();
}

OverridesListModel::EditScope::~EditScope()
{
    --mModel.mEditDepth;
}

void OverridesListModel::EditScope::record(const QString& name)
{
    if (mOutermost && mBefore.overrides)
        mModel.recordEdit(name, std::move(mBefore));
}

OverridesSnapshot OverridesListModel::snapshot() const
{
    if (mOverrides == nullptr)
        return {};
    return OverridesSnapshot{std::make_shared<const SlicerOverrides>(*mOverrides)};
}

void OverridesListModel::restore(const OverridesSnapshot& snapshot)
{
    if (mOverrides == nullptr || !snapshot.overrides)
        return;
    {
        const EditScope restoring(*this, false);
        // In the snapshot's order: slices sort their copy by scope themselves.
        *mOverrides = *snapshot.overrides;
        rebuild();
    }
    bindingsChanged();
    Q_EMIT overrideChanged(nullptr);
}

void OverridesListModel::recordEdit(const QString& name, OverridesSnapshot before)
{
    if (mContext.undoEngine == nullptr || !before.overrides)
        return;
    OverridesSnapshot after = snapshot();
    if (!sameList(before, after)) {
        UndoOperationGroup* group = mContext.undoEngine->pendingOperationGroup(name, name);
        group->push_back(new OverridesUndoOperation(*this, name, std::move(before), after));
    }
    mRecorded = std::move(after);
}

void OverridesListModel::onItemValueEdited()
{
    if (mEditDepth > 0 || mContext.undoEngine == nullptr || mOverrides == nullptr)
        return;
    if (!mRecorded.overrides) {
        keepRecordedState();
        return;
    }
    OverridesSnapshot after = snapshot();
    if (sameList(mRecorded, after))
        return;
    const QString name = QStringLiteral("Change value");
    mContext.undoEngine->pendingOperationGroup(name, name)->push_back(
        new OverridesUndoOperation(*this, name, mRecorded, after));
    mRecorded = std::move(after);
    // A value is taken when its field is left: the click that left it is an edit of its own.
    mContext.undoEngine->closePendingOperationGroup();
}

void OverridesListModel::keepRecordedState()
{
    if (mContext.undoEngine != nullptr)
        mRecorded = snapshot();
}

} // namespace tarn::app
