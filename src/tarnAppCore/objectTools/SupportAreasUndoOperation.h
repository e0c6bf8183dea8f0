#pragma once

#include <memory>

#include <QString>

#include "tarnAppCore/objectTools/AreaSupportTool.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

// One edit of the support areas (detected, cleared or painted): undo puts the areas and their
// volumes back as they were before it, redo as they were after it. Without its tool (its ribbon
// was rebuilt) nothing changes.
class SupportAreasUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    SupportAreasUndoOperation(AreaSupportTool& tool, const QString& displayName, SupportAreasState before,
                              SupportAreasState after)
        : mTool(&tool), mToolAlive(tool.lifetime()), mDisplayName(displayName), mBefore(std::move(before)),
          mAfter(std::move(after))
    {
    }

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("Support areas"); }
    QString displayName() const override { return mDisplayName; }
    void release(bool) override {}
    bool releasable(bool) const override { return true; }

private:
    void restore(const SupportAreasState& state) const;

    AreaSupportTool* mTool;
    std::weak_ptr<const int> mToolAlive;
    QString mDisplayName;
    SupportAreasState mBefore;
    SupportAreasState mAfter;
};

} // namespace tarn::app
