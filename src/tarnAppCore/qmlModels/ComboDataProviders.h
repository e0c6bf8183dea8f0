#pragma once

#include <functional>

#include "tarnAppCore/project/ObjectLookUndoOperation.h"
#include "tarnAppCore/qmlModels/ComboModelDataProvider.h"

namespace tarn::app {

// The registry's object colours, then "Add color..".
class ObjectColorsComboDataProvider : public ComboModelDataProvider {
public:
    explicit ObjectColorsComboDataProvider(ApplicationServices& services);
    void addItem(float red, float green, float blue) override;
    void apply(const ProjectObjectSet& objects, const std::string& settingName) override;
    void regenerateItems() override;
    ContextMenuComboItem* selectedItemForProjectObjects(const ProjectObjectSet& objects) override;
};

// The registry's roles, each with its icon.
class SlicingRolesComboDataProvider : public ComboModelDataProvider {
public:
    explicit SlicingRolesComboDataProvider(ApplicationServices& services);
    void addItem(float red, float green, float blue) override;
    void apply(const ProjectObjectSet& objects, const std::string& settingName) override;
    void regenerateItems() override;
    ContextMenuComboItem* selectedItemForProjectObjects(const ProjectObjectSet& objects) override;
};

// The registry's strategies, then the unavailable strategies that selected objects still name.
class SlicingStrategiesComboDataProvider : public ComboModelDataProvider {
public:
    explicit SlicingStrategiesComboDataProvider(ApplicationServices& services);
    void addItem(float red, float green, float blue) override;
    void apply(const ProjectObjectSet& objects, const std::string& settingName) override;
    void regenerateItems() override;
    ContextMenuComboItem* selectedItemForProjectObjects(const ProjectObjectSet& objects) override;
};

// "Different printers", "Strategy Controlled", the active printer's heads, then the heads that
// selected objects use but the printer lacks.
class PrinterHeadComboDataProvider : public ComboModelDataProvider {
public:
    explicit PrinterHeadComboDataProvider(ApplicationServices& services);
    // Heads are not added from the combo.
    void addItem(float red, float green, float blue) override;
    // The head index the setting name stands for; "Not set" (no number) changes nothing.
    void apply(const ProjectObjectSet& objects, const std::string& settingName) override;
    void regenerateItems() override;
    ContextMenuComboItem* selectedItemForProjectObjects(const ProjectObjectSet& objects) override;
};

// Runs the change on the objects with an undo record of the field around it, pushed as the step
// named so when any object changed.
void recordObjectLookChange(ApplicationServices& services, ObjectLookUndoOperation::Field field,
                            const ProjectObjectSet& objects, const QString& stepName,
                            const std::function<void()>& change);

} // namespace tarn::app
