#include "tarnAppCore/qmlModels/RibbonToolButton.h"

#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/tools/TarnTool.h"
#include "tarnAppCore/tools/ToolApplyMode.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"

namespace tarn::app {

RibbonToolButton::RibbonToolButton(QObject& parent)
    : MenuRadioButtonItem(parent, MenuItemType::MenuItem_RibbonToolButton, true), RibbonItemWrapper(parent)
{
    // After the radio base's own connection: the group acts before the tool.
    connect(this, &MenuCheckboxItem::checkedChanged, this, &RibbonToolButton::onCheckedChanged);
}

RibbonToolButton::~RibbonToolButton()
{
    delete mTool;
}

void RibbonToolButton::setTool(TarnTool* tool)
{
    if (tool == mTool)
        return;
    delete mTool;
    mTool = tool;
}

bool RibbonToolButton::switchTool(bool active, ToolApplyMode mode)
{
    if (active == mActive)
        return false;
    mActive = active;
    if (mTool != nullptr) {
        if (active) {
            if (mRibbon != nullptr && mTool->propertiesModel() != nullptr)
                mRibbon->onToolStarting();
            mTool->onActivated();
            // A tool that ended itself inside onActivated() (its own deactivation unsubscribed it)
            // is neither subscribed nor published as active.
            if (!mActive)
                return true;
            mTool->subscribeMouseEventHandlers();
        } else {
            mTool->unsubscribeMouseEventHandlers();
            mTool->onDeactivated(mode);
        }
    }
    Q_EMIT activeChanged(mActive);
    if (mRibbon != nullptr)
        mRibbon->onToolItemActiveStateChanged(*this, mActive);
    return true;
}

void RibbonToolButton::setToolActive(bool active, ToolApplyMode mode)
{
    switchTool(active, mode);
}

void RibbonToolButton::setActive(bool active, ToolApplyMode mode)
{
    if (!switchTool(active, mode))
        return;
    // The tool may have ended itself meanwhile: the check follows what is true now.
    setChecked(mActive);
}

void RibbonToolButton::onCheckedChanged(bool checked)
{
    if (checked == mActive)
        return;
    switchTool(checked, ToolApplyMode::Dismiss);
    if (checked && !mActive)
        setChecked(false);
}

PropertyItemListModel* RibbonToolButton::toolPropertiesModel() const
{
    return mTool != nullptr ? mTool->propertiesModel() : nullptr;
}

QVariant RibbonToolButton::toolPropertiesModelVariant() const
{
    if (PropertyItemListModel* model = toolPropertiesModel())
        return QVariant::fromValue(static_cast<QObject*>(model));
    return QVariant(0);
}

} // namespace tarn::app
