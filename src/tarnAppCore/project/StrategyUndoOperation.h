#pragma once

#include <string>
#include <vector>

#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

class SequenceIdHandler;

// The strategies a set of objects had before a strategy was chosen for them, and the current
// strategy before and after. Undo gives each object its recorded strategy back and restores the
// previous current strategy when the registry still lists it; redo applies the new one again.
// Each object is guarded: one destroyed meanwhile is passed over with a warning, the others change.
class StrategyUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    struct ObjectStrategy {
        ProjectObjectGuard object;
        std::string strategy;
    };

    StrategyUndoOperation(SequenceIdHandler& handler, const ProjectObjectSet& objects,
                          const std::string& oldCurrentStrategy, const std::string& newCurrentStrategy);

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("Strategy"); }
    QString displayName() const override;
    void release(bool) override {}
    bool releasable(bool) const override { return true; }

    const std::vector<ObjectStrategy>& objects() const { return mObjects; }

private:
    SequenceIdHandler& mHandler;
    std::vector<ObjectStrategy> mObjects;
    std::string mOldCurrentStrategy;
    std::string mNewCurrentStrategy;
};

} // namespace tarn::app
