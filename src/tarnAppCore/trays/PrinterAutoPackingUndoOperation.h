#pragma once

#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

class PrinterObject;

// A tray's automatic packing switch before and after a change; the one switch drives automatic
// dropping too. Released, it forgets the tray (the tree owns it).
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

    PrinterObject* mTray;
    bool mBefore;
    bool mAfter;
};

} // namespace tarn::app
