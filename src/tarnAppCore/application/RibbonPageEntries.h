#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "tarnAppCore/project/PageType.h"

class QObject;

namespace tarn::app {

class MenuItem;
class RibbonToolButton;
class TarnApplication;

// The entries of the design and prepare ribbons, in ribbon order. Each row is an id and the tool
// item factory call that makes its entry; a tool the program has not got has no row, so adding one
// is its factory function plus one row at its place in the page's table.
struct RibbonPageEntry {
    const char* id;
    RibbonToolButton* (*make)(QObject& parent, TarnApplication& app, const std::string& id);
};

const DynamicArray<RibbonPageEntry>& designRibbonEntries();
const DynamicArray<RibbonPageEntry>& prepareRibbonEntries();

// The page's entries made with the parent; none for the G-code page (its entries are bound to the
// G-code handler by the ribbon provider itself).
DynamicArray<MenuItem*> makeRibbonPageEntries(PageType::Type page, QObject& parent, TarnApplication& app);

// Gives the ribbon provider the tool pages' entries and builds the design and prepare ribbons;
// the uninstall takes the provider's hook back before the application goes.
void installRibbonPageEntries(TarnApplication& app);
void uninstallRibbonPageEntries();

} // namespace tarn::app
