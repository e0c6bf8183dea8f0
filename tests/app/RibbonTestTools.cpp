/*
 * Builds ribbons for tests out of tools that log what happens to them instead of doing real work.
 * A tool is created with its button as parent, gets its property items, and is then attached to
 * the button; buttons and plain entries are collected in an array and sorted into groups by
 * category, and the groups are handed to a ribbon. The tools write into one ToolCalls object that
 * the test owns and reads back, and they hold it by reference, so it has to be alive whenever a
 * tool can still record.
 */
#include "app/RibbonTestTools.h"

#include <algorithm>

#include "tarnAppCore/application/TarnApplication.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonEntries.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"

namespace tarn::app {

int ToolCalls::count(const std::string& call) const
{
    // Whole strings are compared, so the mode is part of the match: after "Panel off 2",
    // count("Panel off 2") gives 1 and count("Panel off") gives 0. The values list is not
    // searched.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

PanelTool::PanelTool(TarnApplication& app, const std::string& id, QObject* parent, ToolCalls& calls, std::string name)
    : RecordingTool(app, id, parent, calls, std::move(name))
{
    auto* angle = new DecimalPropertyItem(nullptr);
    angle->setName(QStringLiteral("Angle"));
    angle->setViewName(QStringLiteral("Angle"));
    angle->setCategory(QStringLiteral("Placement"));
    angle->setParameterType(slicer::SlicerParameterType::Angle);
    angle->setParameterUnit(slicer::SlicerParameterUnit::degree);
    angle->setMinValue(QVariant(0.0F));
    // The limit is a full turn in radians, 2 * pi, which the panel shows as 360 degrees; a quarter
    // turn reaches onAngle as about 1.5708, not 90.
    angle->setMaxValue(QVariant(6.2831853F));
    angle->setValue(QVariant(0.0F));
    addProperty(angle);
    // Bound after the range and the start value are set, so onAngle is not yet attached while the
    // item is being prepared.
    connect(angle, this, &PanelTool::onAngle);

    auto* snap = new BoolPropertyItem(nullptr);
    snap->setName(QStringLiteral("Snap"));
    snap->setViewName(QStringLiteral("Snap to grid"));
    snap->setValue(false);
    addProperty(snap);
    connect(snap, this, &PanelTool::onSnap);
}

RibbonToolButton* makeToolButton(TarnApplication& app, QObject& page, const QString& pageName, const QString& name,
                                 const QString& category, ToolCalls& calls, bool event, const QString& icon)
{
    auto* button = new RibbonToolButton(page);
    // The page name keeps ids apart between pages: "Design" and "Once" give "Design.OnceTool".
    // Tests look tools up by this full id, so "Design.Once" finds nothing.
    const std::string id = (pageName + QLatin1Char('.') + name + QStringLiteral("Tool")).toStdString();
    TarnTool* tool = nullptr;
    // The event flag is tested before the name, so an entry called "Panel" with event set becomes
    // an event tool without the angle and snap items.
    if (event)
        tool = new RecordingEventTool(app, id, button, calls, name.toStdString());
    else if (name == QLatin1String("Panel"))
        tool = new PanelTool(app, id, button, calls, name.toStdString());
    else
        tool = new RecordingTool(app, id, button, calls, name.toStdString());
    tool->createPropertyItems();
    button->setTool(tool);
    button->setObjectName(QString::fromStdString(id));
    button->setViewName(name);
    button->setIcon(icon);
    // Lookups by item name and the settings keys use this short name, as in
    // "Ribbon.Design.Other.pinned", not the object name.
    button->ribbonItem().setName(name);
    button->ribbonItem().setCategory(category);
    return button;
}

namespace {

MenuItemModelWrapper* group(QObject& page, PopupMenuModel& popup, DynamicArray<MenuItem*>& entries,
                            const QString& category)
{
    auto* model = new RibbonGroupModel(page, popup);
    model->setCategory(category);
    model->setViewCategory(category);
    // Picks out of the shared array the entries whose own category equals this one; the others are
    // left for a later group.
    model->setItems(entries, category);
    auto* wrapper = new MenuItemModelWrapper(page, *model);
    wrapper->setViewName(category);
    return wrapper;
}

} // namespace

// Wraps a tool the caller has already made, so the parent it was built with stays as it is. The
// tool is dereferenced at once and must not be null.
RibbonToolButton* toolButtonFor(QObject& page, TarnTool* tool, const QString& name, const QString& category)
{
    auto* button = new RibbonToolButton(page);
    tool->createPropertyItems();
    button->setTool(tool);
    button->setObjectName(QString::fromStdString(tool->id()));
    button->setViewName(name);
    button->setIcon(QStringLiteral("svg/tool_panel.svg"));
    button->ribbonItem().setName(name);
    button->ribbonItem().setCategory(category);
    return button;
}

void installRibbonGroup(TarnApplication& app, PageType::Type page, const QString& category,
                        const DynamicArray<MenuItem*>& entries)
{
    PageNavModel& pages = app.qmlModels().pageNavModel();
    // group() needs an array it may change, while the caller's is const, so it works on a copy of
    // the pointers. Entries whose category differs from the one given do not appear in the group.
    DynamicArray<MenuItem*> shown = entries;
    DynamicArray<MenuItemModelWrapper*> groups;
    groups.push_back(group(*pages.page(page), app.qmlModels().popupMenuModel(), shown, category));
    pages.ribbon(page)->setGroups(std::move(groups));
}

void installTestRibbon(TarnApplication& app, RibbonModel& ribbon, QObject& page, const QString& pageName,
                       PopupMenuModel& popup, ToolCalls& calls)
{
    DynamicArray<MenuItem*> entries;
    entries.push_back(makeToolButton(app, page, pageName, QStringLiteral("Panel"), QStringLiteral("Tools"), calls, false,
                                     QStringLiteral("svg/tool_panel.svg")));
    entries.push_back(makeToolButton(app, page, pageName, QStringLiteral("Other"), QStringLiteral("Tools"), calls, false,
                                     QStringLiteral("svg/tool_plain.svg")));
    entries.push_back(makeToolButton(app, page, pageName, QStringLiteral("Once"), QStringLiteral("Tools"), calls, true,
                                     QStringLiteral("svg/tool_event.svg")));
    // The check box goes in before the help button because the first entry decides the menu type
    // of "View": the tests expect a check box group there.
    auto* grid = new RibbonCheckbox(page);
    grid->setObjectName(pageName + QStringLiteral(".GridCheckbox"));
    grid->setViewName(QStringLiteral("Grid"));
    grid->setIcon(QStringLiteral("svg/treeIcons/Gcode.svg"));
    grid->ribbonItem().setName(QStringLiteral("Grid"));
    grid->ribbonItem().setCategory(QStringLiteral("View"));
    entries.push_back(grid);
    auto* help = new RibbonButton(page);
    help->setObjectName(pageName + QStringLiteral(".HelpButton"));
    help->setViewName(QStringLiteral("Help"));
    help->setIcon(QStringLiteral("svg/help-circle-outline.svg"));
    help->ribbonItem().setName(QStringLiteral("Help"));
    help->ribbonItem().setCategory(QStringLiteral("View"));
    entries.push_back(help);

    DynamicArray<MenuItemModelWrapper*> groups;
    // Both calls share one array, and their order sets the rows: "Tools" is row 0 with three
    // entries, "View" is row 1 with two.
    groups.push_back(group(page, popup, entries, QStringLiteral("Tools")));
    groups.push_back(group(page, popup, entries, QStringLiteral("View")));
    ribbon.setGroups(std::move(groups));
}

} // namespace tarn::app
