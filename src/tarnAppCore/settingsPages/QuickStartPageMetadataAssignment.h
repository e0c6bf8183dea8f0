#pragma once

#include "tarnAppCore/settingsPages/QuickStartPageModel.h"

namespace tarn::app {

class PrinterObject;
class ProjectObject;

// The tour's page on an object's strategy, role and head: while it is active a temporary object
// "New Model" stands selected under the Prepare page's default tray with its context menu open.
// The tray's automatic packing is off meanwhile (so the tray stays as it was) and the tray is
// expanded. Leaving the page by any button deletes the object and restores the tray. The object is
// attached and removed outside the undo engine, so the tour leaves no undo step.
class QuickStartPageMetadataAssignment : public QuickStartPageModel {
    Q_OBJECT
public:
    QuickStartPageMetadataAssignment(QObject& parent, SettingsWizard& wizard, const std::string& title,
                                     const std::string& textId);
    ~QuickStartPageMetadataAssignment() override;

    void onActivated() override;
    void cleanUpOnDeactivate() override;

    // A new empty object "New Model" (role "Contour", strategy "Easy", colour reset), without
    // parent; the caller attaches it.
    static ProjectObject* createObject();
    // The temporary object while the page is active, else null.
    ProjectObject* createdObject() const { return mCreatedObject; }

private:
    PrinterObject* currentPrinter() const;
    void removeCreatedObject();
    void watch(bool on);
    // The tray or the object went by another way (the user deleted the tray, say).
    void onWatchedObjectDeleted(ProjectObject* object);

    ProjectObject* mCreatedObject = nullptr;
    PrinterObject* mPrinter = nullptr;
    bool mAutoPackingWasEnabled = false;
    bool mPrinterWasExpanded = false;
};

} // namespace tarn::app
