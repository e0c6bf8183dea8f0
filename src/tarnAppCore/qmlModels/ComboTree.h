#pragma once

#include <QObject>

#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/qmlModels/ComboTreeViewModel.h"

namespace tarn::app {

// One place of the overrides editor that picks from a binding tree (a parameter row's combo box, a
// category's binding manager): owns the list model of its tree copy and keeps the chosen row.
class ComboTree : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* comboTreeViewModel READ comboTreeViewModelObject NOTIFY comboTreeViewModelChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)

public:
    ComboTree(QObject& parent, slicer::SlicerOverrides& overrides);

    ComboTreeViewModel& comboTreeViewModel() const { return *mComboTreeViewModel; }
    QObject* comboTreeViewModelObject() const { return mComboTreeViewModel; }
    // Hands the tree to the model, which owns it from then on.
    void setTreeDataObject(BindingTreeDataObject* tree);
    slicer::SlicerOverrides& overrides() const { return mOverrides; }
    int currentIndex() const { return mCurrentIndex; }
    void setCurrentIndex(int index);

Q_SIGNALS:
    void comboTreeViewModelChanged();
    void currentIndexChanged(int index);

private:
    ComboTreeViewModel* mComboTreeViewModel; // a QObject child
    slicer::SlicerOverrides& mOverrides;
    int mCurrentIndex = -1;
};

} // namespace tarn::app
