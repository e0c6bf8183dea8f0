/*
 * Undo and redo share one routine that writes the stored old or new value to both of the tray's
 * switches. The tray is reached through a guard that may be empty, so each use of the object
 * itself comes after a null test.
 */
#include "tarnAppCore/trays/PrinterAutoPackingUndoOperation.h"

#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

const char* text(bool value)
{
    return value ? "true" : "false";
}

} // namespace

PrinterAutoPackingUndoOperation::PrinterAutoPackingUndoOperation(PrinterObject& tray, bool before, bool after)
    : mTray(&tray), mBefore(before), mAfter(after)
{
}

void PrinterAutoPackingUndoOperation::undo()
{
    apply(mBefore);
}

void PrinterAutoPackingUndoOperation::redo()
{
    apply(mAfter);
}

void PrinterAutoPackingUndoOperation::apply(bool value)
{
    // The pointer is tested as well because release() empties the guard.
    if (!targetsPresent({&mTray}) || mTray.get() == nullptr)
        return;
    mTray->enableAutoDrop(value);
    mTray->enableAutoPacking(value);
}

QString PrinterAutoPackingUndoOperation::displayName() const
{
    // The name is asked of the guard, not of the tray, so no null test is needed here.
    return QStringLiteral("Printer (") + QString::fromStdString(mTray.name())
        + QStringLiteral(") auto packing setting changed.");
}

void PrinterAutoPackingUndoOperation::release(bool)
{
    mTray.reset();
}

ProjectObject* PrinterAutoPackingUndoOperation::targetObject() const
{
    return mTray.get();
}

std::string PrinterAutoPackingUndoOperation::dumpInfo() const
{
    if (mTray.get() == nullptr)
        return "|AutoPacking| nullptr\n";
    return "|AutoPacking| [" + mTray->name() + "] " + text(mBefore) + " -> " + text(mAfter) + "\n";
}

} // namespace tarn::app
