/*
 * Turns flat lists of ribbon entries into one wrapped group per category and keeps the G-code
 * page's printer group in step with the printers. The design and prepare entries come from a
 * registered maker, while the G-code entries are built here and tied to the registered handler.
 * Both registrations are static state shared by all ribbons and must be in place before
 * generateItems runs, or it returns an empty list. updateItems later finds the printer group by
 * its category and swaps its entries, leaving the wrappers in place.
 */
#include "tarnAppCore/qmlModels/RibbonModelDataProvider.h"

#include <algorithm>

#include "core/log.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"
#include "tarnAppCore/qmlModels/RibbonEntries.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/ToolItemFactory.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// Not owned. The connections made while building hold the handler of that moment, so setting
// another one later redirects the printer refresh but not the entries already built.
GCodeHandler* gHandler = nullptr;

// A function-local static is built on first use, so the maker can be set at any point of the
// program's start. It is returned by reference because setToolEntryMaker assigns through it.
RibbonModelDataProvider::ToolEntryMaker& toolEntryMaker()
{
    static RibbonModelDataProvider::ToolEntryMaker maker;
    return maker;
}

DynamicArray<MenuItem*> toolPageGroups(PageType::Type page, QObject& parent, PopupMenuModel& popupMenuModel)
{
    // Calling an empty std::function would throw, so a missing maker gives a page without groups.
    if (!toolEntryMaker())
        return {};
    return RibbonModelDataProvider::createGroupModelsFromItems(parent, toolEntryMaker()(page, parent), popupMenuModel);
}

// A check box showing the handler's value, connected only afterwards so that building calls no
// setter.
void bindCheckbox(RibbonCheckbox* box, bool value, GCodeHandler& handler, void (GCodeHandler::*setter)(bool))
{
    box->setChecked(value);
    // The handler is the connection's context object: Qt drops the connection when the handler is
    // destroyed, so the captured reference is not used after that.
    QObject::connect(box, &MenuCheckboxItem::checkedChanged, &handler, [&handler, setter](bool checked) {
        (handler.*setter)(checked);
    });
}

// A button shows no value, so there is nothing to set first; each click runs one step of the
// handler. The handler is again the context object.
void bindButton(RibbonButton* button, GCodeHandler& handler, void (GCodeHandler::*step)())
{
    QObject::connect(button, &MenuItem::clicked, &handler, [&handler, step] { (handler.*step)(); });
}

// The name must stay equal to the category createRibbonMenu_GCode gives the group, or the printer
// list is no longer refreshed.
RibbonGroupModel* printerGroupOf(const DynamicArray<MenuItem*>& items)
{
    for (MenuItem* item : items)
        if (auto* wrapper = qobject_cast<MenuItemModelWrapper*>(item))
            if (auto* group = qobject_cast<RibbonGroupModel*>(wrapper->menuModel());
                group != nullptr && group->category() == QLatin1String("Printers"))
                return group;
    return nullptr;
}

// Whether the group's entries name the printers, in order (a renamed tray is listed anew).
bool listsPrinters(const RibbonGroupModel& group, const DynamicArray<PrinterObject*>& printers)
{
    // Indexes the group by printer, so the group needs at least as many entries as there are
    // printers; the caller compares the sizes first. Entries A, B against printers B, A give false
    // at index 0.
    for (std::size_t index = 0; index < printers.size(); ++index)
        if (group.items()[index]->viewName() != QString::fromStdString(printers[index]->name()))
            return false;
    return true;
}

} // namespace

void RibbonModelDataProvider::setGCodeHandler(GCodeHandler* handler)
{
    gHandler = handler;
}

void RibbonModelDataProvider::setToolEntryMaker(ToolEntryMaker maker)
{
    toolEntryMaker() = std::move(maker);
}

DynamicArray<MenuItem*> RibbonModelDataProvider::generateItems(PageType::Type pageType, QObject& parent,
                                                               PopupMenuModel& popupMenuModel)
{
    if (pageType == PageType::Design)
        return createRibbonMenu_Design(parent, popupMenuModel);
    if (pageType == PageType::Prepare)
        return createRibbonMenu_Prepare(parent, popupMenuModel);
    if (pageType == PageType::GCode)
        return createRibbonMenu_GCode(parent, popupMenuModel);
    // Any other page has no entries from here, and RibbonModel::buildEntries then leaves its
    // ribbon as it is.
    return {};
}

DynamicArray<MenuItem*> RibbonModelDataProvider::createRibbonMenu_Design(QObject& parent, PopupMenuModel& popupMenuModel)
{
    return toolPageGroups(PageType::Design, parent, popupMenuModel);
}

DynamicArray<MenuItem*> RibbonModelDataProvider::createRibbonMenu_Prepare(QObject& parent,
                                                                          PopupMenuModel& popupMenuModel)
{
    return toolPageGroups(PageType::Prepare, parent, popupMenuModel);
}

DynamicArray<MenuItem*> RibbonModelDataProvider::createRibbonMenu_GCode(QObject& parent, PopupMenuModel& popupMenuModel)
{
    if (gHandler == nullptr) {
        log::error("Assertion failed [gcodeHandler] : the G-code ribbon needs the G-code handler");
        return {};
    }
    GCodeHandler& handler = *gHandler;
    // The order of the pushes below is the order on screen: it decides which category comes first
    // and how the entries stand within each group.
    DynamicArray<MenuItem*> items;
    auto* topLayer = ToolItemFactory::GCodeDisplayTypeToolItem(parent);
    bindCheckbox(topLayer, handler.rangeHandler().showTopLayerOnly(), handler, &GCodeHandler::setShowTopLayerOnly);
    items.push_back(topLayer);
    auto* outlines = ToolItemFactory::GCodeShowOutlinesToolItem(parent);
    bindCheckbox(outlines, handler.showOutlines(), handler, &GCodeHandler::setShowOutlines);
    items.push_back(outlines);
    auto* roundness = ToolItemFactory::GCodeRoundedToolItem(parent);
    bindButton(roundness, handler, &GCodeHandler::stepGCodeRoundness);
    items.push_back(roundness);
    auto* contour = ToolItemFactory::GCodeContourToolItem(parent);
    bindButton(contour, handler, &GCodeHandler::stepContourStyle);
    items.push_back(contour);
    auto* travels = ToolItemFactory::GCodeShowTravelsToolItem(parent);
    bindCheckbox(travels, handler.showTravels(), handler, &GCodeHandler::setShowTravels);
    items.push_back(travels);
    auto* legend = ToolItemFactory::GCodeShowLegendToolItem(parent);
    bindCheckbox(legend, handler.showLegend(), handler, &GCodeHandler::setShowLegend);
    items.push_back(legend);
    auto* text = ToolItemFactory::GCodeShowTextToolItem(parent);
    bindCheckbox(text, handler.showGCodeText(), handler, &GCodeHandler::setShowGCodeText);
    items.push_back(text);
    auto* extruder = ToolItemFactory::GCodeShowExtruderStatisticsToolItem(parent);
    bindCheckbox(extruder, handler.showExtruderStatistics(), handler, &GCodeHandler::setShowExtruderStatistics);
    items.push_back(extruder);
    auto* statistics = ToolItemFactory::GCodeShowStatisticsToolItem(parent);
    bindCheckbox(statistics, handler.showStatistics(), handler, &GCodeHandler::setShowStatistics);
    items.push_back(statistics);
    auto* pauses = ToolItemFactory::GCodeShowLayerPauseToolItem(parent);
    bindCheckbox(pauses, handler.showGCodeLayerPauses(), handler, &GCodeHandler::setShowGCodeLayerPauses);
    items.push_back(pauses);
    // One entry for each index from 0 to 7. The converted type, not the index, is compared with
    // the handler's, so an entry starts checked only if its type is the one in use.
    for (int index = 0; index < 8; ++index) {
        const auto type = static_cast<slicer::GCodeDataType>(GCode::convert_int_to_ColoringType(index));
        auto* coloring = ToolItemFactory::GCodeColoringType_enumItem(parent, type);
        coloring->setChecked(type == handler.coloringType());
        items.push_back(coloring);
    }
    DynamicArray<MenuItem*> groups = createGroupModelsFromItems(parent, items, popupMenuModel);
    // Starts empty and is filled by the first updateItems, which RibbonModel::setActive calls on
    // entering the page. Its index follows the last group: after three groups, numbered 0 to 2, it
    // gets 3.
    MenuItem* printers = createModelWrapperItem(parent, popupMenuModel, QStringLiteral("Printers"),
                                                static_cast<int>(groups.size()), {});
    // With no first entry to derive the menu type from, it has to be set by hand.
    if (auto* wrapper = qobject_cast<MenuItemModelWrapper*>(printers))
        wrapper->menuModel()->setMenuType(MenuType_RibbonGroup);
    groups.push_back(printers);
    return groups;
}

// Each round takes the category of the first remaining entry, builds its group and strikes out all
// entries of that category. For entries of categories A, B, A the first round makes group 0 with
// the first and third entry, the second round group 1 with B.
DynamicArray<MenuItem*> RibbonModelDataProvider::createGroupModelsFromItems(QObject& parent,
                                                                            const DynamicArray<MenuItem*>& items,
                                                                            PopupMenuModel& popupMenuModel)
{
    DynamicArray<MenuItem*> remaining = items;
    DynamicArray<MenuItem*> groups;
    int index = 0;
    while (!remaining.empty()) {
        const RibbonItem* first = ribbonItemOf(remaining.front());
        if (first == nullptr) {
            log::error("Assertion failed [item] : Item must be RibbonItemWrapper");
            // Without this the same entry would stay in front and the loop would never end. Only
            // the local list loses it; it is not deleted.
            remaining.erase(remaining.begin());
            continue;
        }
        const QString category = first->category();
        // The full list can be passed, as setItems picks out the entries of this category alone.
        MenuItem* wrapper = createModelWrapperItem(parent, popupMenuModel, category, index, items);
        wrapper->setViewName(category);
        groups.push_back(wrapper);
        // Must use the same test as the group did, an exact category match, so that no entry lands
        // in two groups and no category gets a second one.
        remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                       [&category](MenuItem* item) {
                                           const RibbonItem* ribbonItem = ribbonItemOf(item);
                                           return ribbonItem != nullptr && ribbonItem->category() == category;
                                       }),
                        remaining.end());
        ++index;
    }
    return groups;
}

MenuItem* RibbonModelDataProvider::createModelWrapperItem(QObject& parent, PopupMenuModel& popupMenuModel,
                                                          const QString& category, int modelIndex,
                                                          const DynamicArray<MenuItem*>& items)
{
    auto* group = new RibbonGroupModel(parent, popupMenuModel);
    group->setModelIndex(modelIndex);
    // setItems removes what it takes from the list it is given, so it works on a copy and the
    // caller's list stays whole for the next category.
    DynamicArray<MenuItem*> taken = items;
    group->setItems(taken, category);
    group->setCategory(category);
    group->setViewCategory(category);
    return new MenuItemModelWrapper(parent, *group);
}

// For the G-code page the answer is true even if the printer entries were left as they were, so
// each refresh of that ribbon resets its model.
bool RibbonModelDataProvider::updateItems(DynamicArray<MenuItem*>& items, PageType::Type pageType, QObject& parent,
                                          PopupMenuModel& popupMenuModel)
{
    if (pageType != PageType::GCode)
        return false;
    updateGCodePrinterItems(parent, items, popupMenuModel);
    return true;
}

void RibbonModelDataProvider::updateGCodePrinterItems(QObject& parent, DynamicArray<MenuItem*>& items,
                                                      PopupMenuModel&)
{
    RibbonGroupModel* group = printerGroupOf(items);
    if (group == nullptr || gHandler == nullptr)
        return;
    // Has to run before the printers are read, so that the list below is the synchronised one. It
    // can trigger another refresh of the ribbon, which RibbonModel stops with mUpdating.
    const bool changed = gHandler->syncPrinters();
    const DynamicArray<PrinterObject*> printers = gHandler->printerHandler().referredPrinters();
    // The size test must stand before listsPrinters, which relies on it. On the first refresh an
    // empty group against two printers fails it, 0 against 2, and the group is filled.
    if (!changed && group->items().size() == printers.size() && listsPrinters(*group, printers))
        return;
    // If this printer is not among the referred ones, no entry is checked.
    const PrinterObject* active = gHandler->printerHandler().activePreparePrinter();
    DynamicArray<MenuItem*> entries;
    for (PrinterObject* printer : printers) {
        RibbonRadioButton* entry = ToolItemFactory::GCodePrinterItem(parent, printer->name());
        // Checked before it joins the group, so the rebuild announces no choice.
        entry->setChecked(printer == active);
        entry->setGroupMenuModel(*group);
        entries.push_back(entry);
    }
    // The old entries go and the new ones come in one reset of the group.
    group->MenuModel::setItems(std::move(entries));
}

// For lists that no model has taken over, as a model deletes its own entries. Clearing afterwards
// leaves the caller no dangling pointers.
void RibbonModelDataProvider::destroyItems(DynamicArray<MenuItem*>& items)
{
    for (MenuItem* item : items)
        delete item;
    items.clear();
}

} // namespace tarn::app
