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
    if (mTray == nullptr)
        return;
    mTray->enableAutoDrop(value);
    mTray->enableAutoPacking(value);
}

QString PrinterAutoPackingUndoOperation::displayName() const
{
    return QStringLiteral("Printer (") + (mTray != nullptr ? QString::fromStdString(mTray->name()) : QString())
        + QStringLiteral(") auto packing setting changed.");
}

void PrinterAutoPackingUndoOperation::release(bool)
{
    mTray = nullptr;
}

ProjectObject* PrinterAutoPackingUndoOperation::targetObject() const
{
    return mTray;
}

std::string PrinterAutoPackingUndoOperation::dumpInfo() const
{
    if (mTray == nullptr)
        return "|AutoPacking| nullptr\n";
    return "|AutoPacking| [" + mTray->name() + "] " + text(mBefore) + " -> " + text(mAfter) + "\n";
}

} // namespace tarn::app
