#pragma once

#include <cstdint>

#include <QPointer>
#include <QString>

#include "tarnAppCore/overridesEditor/OverridesSnapshot.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

class OverridesListModel;

// One edit of the overrides editor's list (an override made, given another condition or deleted, a
// binding added, removed, linked or switched off): undo brings back the list as it was before the
// edit, redo as it was after, and the editor shows it anew. A step made for a list the editor no
// longer shows (another strategy setting became active, the settings were loaded again) or whose
// editor is gone changes nothing.
class OverridesUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    OverridesUndoOperation(OverridesListModel& model, const QString& displayName, OverridesSnapshot before,
                           OverridesSnapshot after);

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("Overrides"); }
    QString displayName() const override { return mDisplayName; }
    void release(bool) override {}
    bool releasable(bool) const override { return true; }

private:
    void restore(const OverridesSnapshot& snapshot) const;

    QPointer<OverridesListModel> mModel;
    std::uint64_t mEpoch;
    QString mDisplayName;
    OverridesSnapshot mBefore;
    OverridesSnapshot mAfter;
};

} // namespace tarn::app
