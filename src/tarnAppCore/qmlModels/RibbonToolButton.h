#pragma once

#include <QVariant>

#include "tarnAppCore/qmlModels/MenuCheckboxItem.h"
#include "tarnAppCore/qmlModels/RibbonItem.h"

namespace tarn::app {

class PropertyItemListModel;
class RibbonModel;
class TarnTool;
enum class ToolApplyMode : int;

// The ribbon entry that drives a tool, which it owns. Checking it activates the tool, unchecking it
// deactivates the tool with Dismiss; setActive switches it with a chosen mode. All tool buttons
// of a ribbon are one exclusive set. `active` is the truth about the tool; `checked` follows it.
class RibbonToolButton : public MenuRadioButtonItem, public RibbonItemWrapper {
    Q_OBJECT
    Q_PROPERTY(QVariant ribbonItem READ ribbonItemVar CONSTANT)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit RibbonToolButton(QObject& parent);
    ~RibbonToolButton() override;

    QVariant ribbonItemVar() const { return QVariant::fromValue(static_cast<QObject*>(&ribbonItem())); }
    // Takes the tool over; set once, right after construction.
    void setTool(TarnTool* tool);
    TarnTool* tool() const { return mTool; }
    void setRibbon(RibbonModel* ribbon) { mRibbon = ribbon; }
    RibbonModel* ribbon() const { return mRibbon; }
    bool active() const { return mActive; }

    // Switches the tool with the mode and then the check state; a request that changes nothing
    // calls nothing.
    void setActive(bool active, ToolApplyMode mode);
    // The same without changing the check state.
    void setToolActive(bool active, ToolApplyMode mode);

    PropertyItemListModel* toolPropertiesModel() const;
    // The panel model, or the integer 0 without a tool.
    QVariant toolPropertiesModelVariant() const;

Q_SIGNALS:
    void activeChanged(bool active);

private:
    void onCheckedChanged(bool checked);
    // Runs the tool's side of a switch and tells the ribbon; false when nothing changed.
    bool switchTool(bool active, ToolApplyMode mode);

    TarnTool* mTool = nullptr;
    RibbonModel* mRibbon = nullptr;
    bool mActive = false;
};

} // namespace tarn::app
