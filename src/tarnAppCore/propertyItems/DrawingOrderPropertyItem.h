#pragma once

#include <QObject>

#include "core/DynamicArray.h"
#include "slicer/parameters/DrawingGroup.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/DrawingOrderTreeViewModel.h"

namespace tarn::app {

// A strategy's drawing groups, edited by drag and drop in a tree. The value (a list of drawing
// groups) and the tree follow each other: a changed value rebuilds the tree, a drop that changes
// the order writes the new list through the binding and announces it with an invalid variant.
class DrawingOrderPropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(tarn::app::DrawingOrderTreeViewModel* drawingOrderTreeViewModel READ drawingOrderTreeViewModel NOTIFY
                   drawingOrderTreeViewModelChanged)
public:
    explicit DrawingOrderPropertyItem(QObject* parent = nullptr);

    DrawingOrderTreeViewModel* drawingOrderTreeViewModel() { return &mModel; }

Q_SIGNALS:
    void drawingOrderTreeViewModelChanged();

private:
    using Groups = DynamicArray<slicer::DrawingGroup>;

    void onValueChanged();
    void onModelChanged();
    Groups boundGroups() const;

    DrawingOrderTreeViewModel mModel;
};

} // namespace tarn::app
