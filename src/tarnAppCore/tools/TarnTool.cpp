#include "tarnAppCore/tools/TarnTool.h"

#include "core/log.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tools/ToolApplyMode.h"
#include "tarnAppCore/tools/ToolPropertiesModel.h"

namespace tarn::app {

TarnTool::TarnTool(TarnApplication& application, std::string id, QObject* parent)
    : mApplication(application), mId(std::move(id)), mParent(parent),
      mPropertyItemListModel(new ToolPropertiesModel(parent))
{
    mPropertyItemListModel->setObjectName(QString::fromStdString(mId));
}

TarnTool::~TarnTool()
{
    delete mPropertyItemListModel;
}

void TarnTool::onActivated()
{
    log::info("TarnTool::onActivated(): {}", mId);
}

void TarnTool::onDeactivated(ToolApplyMode)
{
    log::info("TarnTool::onDeactivated(): {}", mId);
}

void EventTool::onActivated()
{
    log::info("EventTool::onActivated(): {}", mId);
    onEvent();
    if (auto* button = qobject_cast<RibbonToolButton*>(mParent)) {
        button->setActive(false, ToolApplyMode::Apply);
        return;
    }
    log::error("Assertion failed [toolButton] : Parent should be RibbonToolButton. Item name: {}", mId);
}

} // namespace tarn::app
