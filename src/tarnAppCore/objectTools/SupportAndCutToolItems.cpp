/*
 * Makes two ribbon buttons that differ in texts and tool type. Both go through one template, which
 * hands makeToolButton a callable that constructs the tool with the new button as its QObject
 * parent.
 */
#include "tarnAppCore/objectTools/SupportAndCutToolItems.h"

#include <QString>

#include "tarnAppCore/objectTools/AreaSupportTool.h"
#include "tarnAppCore/objectTools/CutByPlaneTool.h"
#include "tarnAppCore/qmlModels/ToolButtonBuilder.h"

namespace tarn::app::ToolItemFactory {

namespace {

template <typename Tool>
RibbonToolButton* toolItem(QObject& parent, TarnApplication& application, const std::string& id,
                           const ToolButtonTexts& texts)
{
    // The callable captures by reference, so it may only run while this call lasts. Button and
    // tool get the same id.
    return makeToolButton(parent, id, texts, [&](QObject* button) { return new Tool(application, id, button); });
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
