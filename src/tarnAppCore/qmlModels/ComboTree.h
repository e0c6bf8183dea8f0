#pragma once

#include <functional>
#include <optional>
#include <string>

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
    // Gives the model the tree the combo shows.
    using TreeMaker = std::function<void(ComboTreeViewModel&)>;

    ComboTree(QObject& parent, slicer::SlicerOverrides& overrides);

    ComboTreeViewModel& comboTreeViewModel() const;
    QObject* comboTreeViewModelObject() const { return &comboTreeViewModel(); }
    // Hands the tree to the model, which owns it from then on.
    void setTreeDataObject(BindingTreeDataObject* tree);
    // The tree is made when it is first needed (its model or its row is asked for or set), and the
    // row of the path, if given, chosen then: a combo that is never shown costs no tree.
    void setTreeMaker(TreeMaker make, std::optional<std::string> chosenPath);
    // Chooses the row of the node of the path (never the root) and shows its name as the filter
    // text; false when the tree has no such node.
    bool choosePath(const std::string& path);
    slicer::SlicerOverrides& overrides() const { return mOverrides; }
    int currentIndex() const;
    void setCurrentIndex(int index);

Q_SIGNALS:
    void comboTreeViewModelChanged();
    void currentIndexChanged(int index);

private:
    // Makes the tree a maker was left for.
    void makeTree() const;

    ComboTreeViewModel* mComboTreeViewModel; // a QObject child
    slicer::SlicerOverrides& mOverrides;
    int mCurrentIndex = -1;
    mutable TreeMaker mTreeMaker;
    mutable std::optional<std::string> mChosenPath;
};

} // namespace tarn::app
