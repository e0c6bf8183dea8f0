#include "tarnAppCore/application/PrinterInterfaceModel.h"

#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

PrinterInterfaceModel::PrinterInterfaceModel(TarnApplication& application, QObject* parent)
    : QObject(parent), mApplication(application)
{
    connect(&application, &TarnApplication::projectActivated, this, &PrinterInterfaceModel::onProjectActivated);
    connect(this, &PrinterInterfaceModel::uploadGCode, &application.fileOperations(),
            &AppFileOperations::onUploadGCode, Qt::QueuedConnection);
    GCodePrinterHandler& handler = application.services().gcodeProject().printerHandler();
    handler.activePrinterChanged.connect<&PrinterInterfaceModel::onActivePrinterChanged>(this);
    handler.printerGCodeChanged.connect<&PrinterInterfaceModel::onPrinterGCodeChanged>(this);
    application.settings().actSettingChanged.connect<&PrinterInterfaceModel::onSettingsActiveSettingChanged>(this);
}

PrinterInterfaceModel::~PrinterInterfaceModel()
{
    GCodePrinterHandler& handler = mApplication.services().gcodeProject().printerHandler();
    handler.activePrinterChanged.disconnect<&PrinterInterfaceModel::onActivePrinterChanged>(this);
    handler.printerGCodeChanged.disconnect<&PrinterInterfaceModel::onPrinterGCodeChanged>(this);
    mApplication.settings().actSettingChanged.disconnect<&PrinterInterfaceModel::onSettingsActiveSettingChanged>(
        this);
}

bool PrinterInterfaceModel::computeHasExportableGCode() const
{
    // The G-code the page shows for its active tray is what an export writes.
    const PrinterData* active = mApplication.services().gcodeProject().printerHandler().activePrinter();
    return active != nullptr && active->hasGCode();
}

namespace {

const slicer::PrinterInterfaces* exportTargetsOf(TarnApplication& application)
{
    // An export looks its interface up in the printer the shown G-code was sliced for, so while the
    // page shows G-code that printer's interfaces are the targets: a printer setting changed since
    // the slice must not offer a name the export cannot find.
    const PrinterData* active = application.services().gcodeProject().printerHandler().activePrinter();
    if (active != nullptr && active->printer != nullptr && active->hasGCode())
        return &active->printer->interfaces;
    AppSettings& settings = application.settings();
    return settings.printers.hasActSetting() ? &settings.printers.getActSetting().interfaces : nullptr;
}

} // namespace

void PrinterInterfaceModel::updateInterfaceList()
{
    mInterfaces.clear();
    int defaultIndex = -1;
    if (const slicer::PrinterInterfaces* interfaces = exportTargetsOf(mApplication)) {
        for (const slicer::PrinterInterface* entry : interfaces->items) {
            if (entry == nullptr || entry->destinationType() == slicer::PrinterInterface::DestinationType::None)
                continue;
            if (defaultIndex < 0 && entry->destinationType() == slicer::PrinterInterface::DestinationType::File)
                defaultIndex = static_cast<int>(mInterfaces.size());
            mInterfaces << QString::fromStdString(entry->name());
        }
    }
    setHasExportableGCode(computeHasExportableGCode());

    int candidate = defaultIndex;
    if (!mActiveName.isEmpty()) {
        const int found = static_cast<int>(mInterfaces.indexOf(mActiveName));
        if (found >= 0)
            candidate = found;
    }
    if (candidate < 0) {
        if (mInterfaces.isEmpty())
            return;
        candidate = 0;
    }
    if (candidate >= mInterfaces.size())
        return;
    if (candidate != mActiveIndex) {
        mActiveIndex = candidate;
        Q_EMIT activeInterfaceIndexChanged(mActiveIndex);
    }
    // Also when the index stayed: the new list may hold another name there.
    setActiveInterfaceName(mInterfaces.at(mActiveIndex));
}

void PrinterInterfaceModel::setHasExportableGCode(bool has)
{
    if (mHasExportableGCode == has)
        return;
    mHasExportableGCode = has;
    Q_EMIT hasExportableGCodeChanged(has);
}

void PrinterInterfaceModel::setActiveInterfaceName(const QString& name)
{
    if (mActiveName == name)
        return;
    mActiveName = name;
    Q_EMIT activeInterfaceNameChanged(mActiveName);
}

QVariantList PrinterInterfaceModel::getUpdatedInterfaceList()
{
    updateInterfaceList();
    QVariantList names;
    for (const QString& name : mInterfaces)
        names << name;
    return names;
}

void PrinterInterfaceModel::setActiveInterface(int index)
{
    if (index < 0 || index >= mInterfaces.size() || index == mActiveIndex)
        return;
    mActiveIndex = index;
    Q_EMIT activeInterfaceIndexChanged(mActiveIndex);
    setActiveInterfaceName(mInterfaces.at(index));
}

void PrinterInterfaceModel::exportGCode()
{
    if (mActiveName.isEmpty()) {
        log::error("No active printer interface");
        return;
    }
    Q_EMIT uploadGCode(mActiveName);
}

void PrinterInterfaceModel::onProjectActivated()
{
    if (mApplication.services().activeProjectType() == PageType::GCode)
        updateInterfaceList();
}

void PrinterInterfaceModel::onSettingsActivePrinterChanged()
{
    updateInterfaceList();
}

void PrinterInterfaceModel::onSettingsActiveSettingChanged(AppSettingType type, const std::string&)
{
    if (type == AppSettingType::Printer)
        updateInterfaceList();
}

void PrinterInterfaceModel::onActivePrinterChanged(PrinterData*)
{
    updateInterfaceList();
}

void PrinterInterfaceModel::onPrinterGCodeChanged(PrinterData*)
{
    // New G-code may come with another printer, whose interfaces are then the targets; the rebuild
    // also refreshes the exportable flag.
    if (mApplication.services().gcodeProject().printerHandler().activePrinter() != nullptr)
        updateInterfaceList();
}

void PrinterInterfaceModel::onExportGCode_MenuItemProxy()
{
    const QObject* item = sender();
    if (item == nullptr)
        return;
    QString name = item->objectName();
    name.remove(QStringLiteral("PrinterInterface_"), Qt::CaseSensitive);
    Q_EMIT uploadGCode(name);
}

} // namespace tarn::app
