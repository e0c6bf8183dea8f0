#pragma once

#include <QString>

namespace tarn::app {

// What a page's controller needs of the page's ribbon: its items by name and its groups by
// category. The ribbon model implements it; the controllers live below the QML models and reach the
// ribbon only through this.
class PageRibbonAccess {
public:
    virtual ~PageRibbonAccess() = default;

    // Whether the ribbon holds an item of the name.
    virtual bool hasItem(const QString& name) const = 0;
    // Nothing happens for a name the ribbon does not hold.
    virtual void setItemEnabled(const QString& name, bool enabled) = 0;
    virtual void setItemIcon(const QString& name, const QString& icon) = 0;
    // Every item of the category's group.
    virtual void setCategoryItemsEnabled(const QString& category, bool enabled) = 0;
    // Rebuilds the entries that follow the page's state.
    virtual void updateItems() = 0;

protected:
    PageRibbonAccess() = default;
    PageRibbonAccess(const PageRibbonAccess&) = default;
    PageRibbonAccess& operator=(const PageRibbonAccess&) = default;
};

} // namespace tarn::app
