#pragma once

#include <string>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "tarnAppCore/settings/AppSettingType.h"

namespace tarn::app {

class TarnApplication;
struct PrinterData;

// The model behind the G-code page's export button: the export targets (the names of the interfaces
// that have a destination, in the printer's order, of the printer the shown G-code was sliced for,
// or of the active printer setting while the page shows none), the chosen one, and
// whether the page has G-code to export. An export request becomes uploadGCode(name), which reaches
// the G-code export command after the current event. The list is rebuilt when the G-code page
// comes up, when the active printer setting or the page's active tray changes, and whenever the
// view asks for it; the chosen name survives rebuilds while the printer still has it, and a rebuild
// that keeps the index refreshes the name, so that an export never asks for a name the printer
// lacks. GUI thread only.
class PrinterInterfaceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasExportableGCode READ hasExportableGCode NOTIFY hasExportableGCodeChanged)
    Q_PROPERTY(QString activeInterfaceName READ activeInterfaceName NOTIFY activeInterfaceNameChanged)
    Q_PROPERTY(int activeInterfaceIndex READ activeInterfaceIndex NOTIFY activeInterfaceIndexChanged)
public:
    PrinterInterfaceModel(TarnApplication& application, QObject* parent);
    ~PrinterInterfaceModel() override;

    bool hasExportableGCode() const { return mHasExportableGCode; }
    QString activeInterfaceName() const { return mActiveName; }
    int activeInterfaceIndex() const { return mActiveIndex; }
    const QStringList& interfaceList() const { return mInterfaces; }

    void updateInterfaceList();
    void setHasExportableGCode(bool has);
    void setActiveInterfaceName(const QString& name);

    Q_INVOKABLE QVariantList getUpdatedInterfaceList();
    Q_INVOKABLE void setActiveInterface(int index);
    // Exports through the active interface; without one only the error line "No active printer
    // interface" is logged.
    Q_INVOKABLE void exportGCode();

    void onActivePrinterChanged(PrinterData* printerData);
    void onPrinterGCodeChanged(PrinterData* printerData);
    void onSettingsActiveSettingChanged(AppSettingType type, const std::string& name);

public Q_SLOTS:
    void onProjectActivated();
    void onSettingsActivePrinterChanged();
    // The save menu's export items, named "PrinterInterface_" and the interface's name.
    void onExportGCode_MenuItemProxy();

Q_SIGNALS:
    void hasExportableGCodeChanged(bool has);
    void activeInterfaceNameChanged(QString name);
    void activeInterfaceIndexChanged(int index);
    void uploadGCode(QString interfaceName);

private:
    bool computeHasExportableGCode() const;

    TarnApplication& mApplication;
    int mActiveIndex = -1;
    bool mHasExportableGCode = false;
    QString mActiveName;
    QStringList mInterfaces;
};

} // namespace tarn::app
