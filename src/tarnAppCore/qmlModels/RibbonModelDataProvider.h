#pragma once

#include <functional>

#include <QString>

#include "core/DynamicArray.h"
#include "tarnAppCore/project/PageType.h"

class QObject;

namespace tarn::app {

class GCodeHandler;
class MenuItem;
class PopupMenuModel;

// Builds the entries of each page's ribbon, grouped by category into ribbon groups, and refreshes
// the part that changes at run time: the G-code page's printer list. GUI thread only.
class RibbonModelDataProvider {
public:
    // The handler the G-code page's entries drive; set before the G-code ribbon is built (null
    // when it goes).
    static void setGCodeHandler(GCodeHandler* handler);
    // Makes the design or prepare page's entries, in ribbon order, with the parent; the program
    // sets it before those ribbons are built (null when it goes). Without it those pages are empty.
    using ToolEntryMaker = std::function<DynamicArray<MenuItem*>(PageType::Type page, QObject& parent)>;
    static void setToolEntryMaker(ToolEntryMaker maker);

    // The group wrappers of the page's ribbon.
    static DynamicArray<MenuItem*> generateItems(PageType::Type pageType, QObject& parent, PopupMenuModel& popupMenuModel);
    static DynamicArray<MenuItem*> createRibbonMenu_Design(QObject& parent, PopupMenuModel& popupMenuModel);
    static DynamicArray<MenuItem*> createRibbonMenu_Prepare(QObject& parent, PopupMenuModel& popupMenuModel);
    static DynamicArray<MenuItem*> createRibbonMenu_GCode(QObject& parent, PopupMenuModel& popupMenuModel);
    // One group per category, in the order the categories first occur, each keeping list order.
    static DynamicArray<MenuItem*> createGroupModelsFromItems(QObject& parent, const DynamicArray<MenuItem*>& items,
                                                              PopupMenuModel& popupMenuModel);
    static MenuItem* createModelWrapperItem(QObject& parent, PopupMenuModel& popupMenuModel, const QString& category,
                                            int modelIndex, const DynamicArray<MenuItem*>& items);
    // True when the ribbon must reset its model (the G-code page, whose printer list is refreshed).
    static bool updateItems(DynamicArray<MenuItem*>& items, PageType::Type pageType, QObject& parent,
                            PopupMenuModel& popupMenuModel);
    static void updateGCodePrinterItems(QObject& parent, DynamicArray<MenuItem*>& items, PopupMenuModel& popupMenuModel);
    static void destroyItems(DynamicArray<MenuItem*>& items);
};

} // namespace tarn::app
