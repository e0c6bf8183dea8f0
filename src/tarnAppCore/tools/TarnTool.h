#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

class PropertyItemListModel;
class TarnApplication;
enum class ToolApplyMode : int;

// The base of every ribbon tool: the application, the tool's id ("Design.MoveTool"), the ribbon
// button that owns it and the property item list of its panel, which the tool owns (the list owns
// its items). A tool's constructor adds its items with addProperty in panel order; the tool item
// factory then groups them by category with createPropertyItems. The button switches it:
// onActivated() then subscribeMouseEventHandlers() when checked, unsubscribeMouseEventHandlers()
// then onDeactivated(mode) when unchecked, strictly alternating. Tools commit their work only on
// ToolApplyMode::Apply. GUI thread only.
class TarnTool {
public:
    using Items = DynamicArray<PropertyItem*>;

    TarnTool(TarnApplication& application, std::string id, QObject* parent);
    virtual ~TarnTool();
    TarnTool(const TarnTool&) = delete;
    TarnTool& operator=(const TarnTool&) = delete;

    virtual void subscribeMouseEventHandlers() {}
    virtual void unsubscribeMouseEventHandlers() {}
    // Logs "TarnTool::onActivated(): <id>".
    virtual void onActivated();
    // Logs "TarnTool::onDeactivated(): <id>".
    virtual void onDeactivated(ToolApplyMode mode);
    // Commits at once what the tool has queued to commit by itself (a value its panel applies as
    // typed), so that a command acting next finds it done. Nothing by default.
    virtual void commitQueuedWork() {}
    // Commits the tool's work as ending it with Apply does, the tool staying active with its
    // panel; whether it could. By default it cannot: only ending it applies its work.
    virtual bool applyInPlace() { return false; }
    // Whether the tool shows work that Apply would still commit (a value only previewed), which
    // counts as unsaved. None by default.
    virtual bool holdsUncommittedWork() const { return false; }

    const std::string& id() const { return mId; }
    QObject* parent() const { return mParent; }
    TarnApplication& application() const { return mApplication; }
    // The panel's model, named by the tool's id; the ribbon publishes it while the tool is active.
    PropertyItemListModel* propertiesModel() const { return mPropertyItemListModel; }
    // The model's top-level items: as added before createPropertyItems(), the category items after.
    const Items& properties() const;

    // Appends an item to the panel; an item without a Qt parent gets the model as its parent. One
    // with another parent keeps it (an assertion is logged), and the model's grouping takes it over.
    void addProperty(PropertyItem* item);
    // Groups the added items into category items in order of first occurrence, the uncategorised
    // ones last under "No category"; item object names become "<id>.<name>".
    void createPropertyItems();
    // The first item of that name in panel order, categories searched depth first; null for none.
    PropertyItem* propertyItem(const QString& name) const;
    // The named item's value (a decimal's stored value in its internal unit); invalid for none.
    QVariant propertyValue(const QString& name) const;
    // Every item that is not a category, in panel order.
    Items flattenPropertyItems() const;
    // Enables or disables every item of flattenPropertyItems(); categories keep their state.
    void enableProperties(bool enabled);
    // Ends the wait of every object picker of the panel that waits for its object; whether one
    // waited. Escape does this first and ends the tool only when no picker waited.
    bool endObjectPickerWaits();

    // Calls (tool->*function)(item->value()) on every valueChanged of the item, synchronously; the
    // connection ends with the item.
    template <typename Item, typename Tool, typename Function>
    static QMetaObject::Connection connect(Item* item, Tool* tool, Function function)
    {
        PropertyItem* source = item;
        return QObject::connect(
            source, &PropertyItem::valueChanged, source,
            [source, tool, function](const QVariant&) { std::invoke(function, tool, source->value()); },
            Qt::DirectConnection);
    }

protected:
    TarnApplication& mApplication;
    std::string mId;
    QObject* mParent;
    PropertyItemListModel* mPropertyItemListModel;
};

// A one-shot command: activating it runs onEvent() once, and the tool ends itself at once through
// its button with Apply.
class EventTool : public TarnTool {
public:
    using TarnTool::TarnTool;

    void onActivated() override;
    void onDeactivated(ToolApplyMode) override {}
    virtual void onEvent() = 0;
};

} // namespace tarn::app
