#pragma once

#include <string>

#include <QObject>
#include <QVariant>

#include "core/DynamicArray.h"

namespace tarn::app {

class PropertyItem;
class SlicerModeHandler;

// The panel of one easy or smart strategy: its property items, in display order, whose values are
// bound straight into that strategy's stored values. Owns its items; parent: the handler.
class SlicerModeItemsContainer : public QObject {
    Q_OBJECT

public:
    SlicerModeItemsContainer(SlicerModeHandler& handler, const std::string& strategyName);
    ~SlicerModeItemsContainer() override;
    SlicerModeItemsContainer(const SlicerModeItemsContainer&) = delete;
    SlicerModeItemsContainer& operator=(const SlicerModeItemsContainer&) = delete;

    const std::string& strategyName() const { return mStrategyName; }
    void setStrategyName(const std::string& name) { mStrategyName = name; }
    const DynamicArray<PropertyItem*>& items() const { return mItems; }
    // Takes the item over.
    void append(PropertyItem* item);
    // The first item of that name, or null.
    PropertyItem* getProperty(const std::string& name) const;

public Q_SLOTS:
    // Vase mode on: infill and ironing disabled, the wall thickness relabelled as the bottom
    // thickness; then the handler announces the change.
    void onEasyChanged(QVariant value);
    void onSmartChanged(QVariant value);
    // Every value item back to its default.
    void onReset(QVariant value);

private:
    SlicerModeHandler& mHandler;
    std::string mStrategyName;
    DynamicArray<PropertyItem*> mItems;
};

} // namespace tarn::app
