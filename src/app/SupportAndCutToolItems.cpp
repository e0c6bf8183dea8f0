#include "app/SupportAndCutToolItems.h"

#include <QString>

#include "app/AreaSupportTool.h"
#include "app/CutByPlaneTool.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"

namespace tarn::app::ToolItemFactory {

namespace {

struct ButtonTexts {
    const char* viewName;
    const char* tooltip;
    const char* icon;
    const char* itemName;
    const char* category;
};

template <typename Tool>
RibbonToolButton* toolItem(QObject& parent, TarnApplication& application, const std::string& id,
                           const ButtonTexts& texts)
{
    auto* button = new RibbonToolButton(parent);
    auto* tool = new Tool(application, id, button);
    tool->createPropertyItems();
    button->setTool(tool);
    button->setViewName(QString::fromUtf8(texts.viewName));
    button->setTooltip(QString::fromUtf8(texts.tooltip));
    button->setIcon(QString::fromUtf8(texts.icon));
    button->setObjectName(QString::fromStdString(id));
    button->ribbonItem().setName(QString::fromUtf8(texts.itemName));
    button->ribbonItem().setCategory(QString::fromUtf8(texts.category));
    button->ribbonItem().setPinned(true);
    return button;
}

} // namespace

RibbonToolButton* AreaSupportToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return toolItem<AreaSupportTool>(parent, application, id,
                                     {"Area Support", "Edit areas for generating supports", "svg/support_area.svg",
                                      "AreaSupport", "Support"});
}

RibbonToolButton* CutByPlaneToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return toolItem<CutByPlaneTool>(parent, application, id,
                                    {"Bisect", "Bisect Tool", "svg/cut_by_plane.svg", "CutByPlane", "Surface"});
}

} // namespace tarn::app::ToolItemFactory
