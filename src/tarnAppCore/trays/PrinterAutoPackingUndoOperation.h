#pragma once

#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

class PrinterObject;

// A tray's automatic packing switch before and after a change; the one switch drives automatic
// dropping too. Released, it forgets the tray (the tree owns it). The tray is guarded: once it is
// destroyed, undo and redo log a warning and change nothing.
class PrinterAutoPackingUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    PrinterAutoPackingUndoOperation(PrinterObject& tray, bool before, bool after);

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("PrinterAutoPacking"); }
    QString displayName() const override;
    void release(bool onUndoStack) override;
    bool releasable(bool) const override { return true; }
    ProjectObject* targetObject() const override;
    std::string dumpInfo() const override;

private:
    void apply(bool value);

    ObjectGuard<PrinterObject> mTray;
    bool mBefore;
    bool mAfter;
};

} // namespace tarn::app
