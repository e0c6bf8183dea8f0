#include "app/RibbonPageEntries.h"

#include "app/TarnApplication.h"
#include "app/ToolItemFactoryTools.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonModelDataProvider.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"

namespace tarn::app {

namespace {

using snap::SnappableType;
constexpr SnappableType TraysAndModels = SnappableType::Printers | SnappableType::Models;

RibbonToolButton* designMove(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::MoveToolItem(parent, app, id, SnappableType::Models, true, false, false);
}

RibbonToolButton* prepareMove(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::MoveToolItem(parent, app, id, TraysAndModels, true, false, true);
}

RibbonToolButton* rotation(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::RotationToolItem(parent, app, id, true, false);
}

RibbonToolButton* designScale(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::ScaleToolItem(parent, app, id, true, true);
}

RibbonToolButton* prepareScale(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::ScaleToolItem(parent, app, id, true, false);
}

RibbonToolButton* designTransformation(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::TransformationToolItem(parent, app, id, SnappableType::Models, true, true, false);
}

RibbonToolButton* prepareTransformation(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::TransformationToolItem(parent, app, id, TraysAndModels, true, false, true);
}

} // namespace

const DynamicArray<RibbonPageEntry>& designRibbonEntries()
{
    // Object, Transformation, Surface, Contour and Primitives, in that order.
    static const DynamicArray<RibbonPageEntry> entries = {
        {"Design.RectangleSelectionTool", &ToolItemFactory::RectangleSelectionToolItem},
        {"Design.MoveTool", &designMove},
        {"Design.RotationTool", &rotation},
        {"Design.ScaleTool", &designScale},
        {"Design.GeneralTransformTool", &designTransformation},
        {"Design.NormalAlignTool", &ToolItemFactory::NormalAlignToolItem},
    };
    return entries;
}

const DynamicArray<RibbonPageEntry>& prepareRibbonEntries()
{
    // Object, Transformation, Printer, Support and Primitives, in that order.
    static const DynamicArray<RibbonPageEntry> entries = {
        {"Prepare.RectangleSelectionTool", &ToolItemFactory::RectangleSelectionToolItem},
        {"Prepare.MoveTool", &prepareMove},
        {"Prepare.RotationTool", &rotation},
        {"Prepare.ScaleTool", &prepareScale},
        {"Prepare.GeneralTransformTool", &prepareTransformation},
        {"Prepare.NormalAlignTool", &ToolItemFactory::NormalAlignToolItem},
        {"Prepare.OrientationTool", &ToolItemFactory::OrientationToolItem},
    };
    return entries;
}

DynamicArray<MenuItem*> makeRibbonPageEntries(PageType::Type page, QObject& parent, TarnApplication& app)
{
    DynamicArray<MenuItem*> items;
    const DynamicArray<RibbonPageEntry>* table = page == PageType::Design    ? &designRibbonEntries()
                                                 : page == PageType::Prepare ? &prepareRibbonEntries()
                                                                             : nullptr;
    if (table == nullptr)
        return items;
    for (const RibbonPageEntry& entry : *table)
        items.push_back(entry.make(parent, app, entry.id));
    return items;
}

void installRibbonPageEntries(TarnApplication& app)
{
    RibbonModelDataProvider::setToolEntryMaker(
        [&app](PageType::Type page, QObject& parent) { return makeRibbonPageEntries(page, parent, app); });
    for (PageType::Type page : {PageType::Design, PageType::Prepare})
        if (RibbonModel* ribbon = app.qmlModels().pageNavModel().ribbon(page))
            ribbon->buildEntries();
}

void uninstallRibbonPageEntries()
{
    RibbonModelDataProvider::setToolEntryMaker(nullptr);
}

} // namespace tarn::app
