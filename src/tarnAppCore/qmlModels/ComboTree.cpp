#include "tarnAppCore/qmlModels/ComboTree.h"

#include <utility>

namespace tarn::app {

ComboTree::ComboTree(QObject& parent, slicer::SlicerOverrides& overrides)
    : QObject(&parent), mComboTreeViewModel(new ComboTreeViewModel(this)), mOverrides(overrides)
{
}

ComboTreeViewModel& ComboTree::comboTreeViewModel() const
{
    makeTree();
    return *mComboTreeViewModel;
}

void ComboTree::setTreeDataObject(BindingTreeDataObject* tree)
{
    // A tree given now replaces the one left to be made.
    mTreeMaker = nullptr;
    mChosenPath.reset();
    mComboTreeViewModel->initModel(tree);
}

void ComboTree::setTreeMaker(TreeMaker make, std::optional<std::string> chosenPath)
{
    mTreeMaker = std::move(make);
    mChosenPath = std::move(chosenPath);
}

void ComboTree::makeTree() const
{
    if (!mTreeMaker)
        return;
    // Taken first: making and choosing ask for the model again.
    const TreeMaker make = std::move(mTreeMaker);
    mTreeMaker = nullptr;
    const std::optional<std::string> path = std::move(mChosenPath);
    mChosenPath.reset();
    // The tree is this object's state, made late: it is made on the object itself.
    auto& self = const_cast<ComboTree&>(*this);
    make(*self.mComboTreeViewModel);
    if (path)
        self.choosePath(*path);
}

bool ComboTree::choosePath(const std::string& path)
{
    ComboTreeViewModel& model = comboTreeViewModel();
    TreeDataObjectBase* root = model.rootTreeNode();
    if (root == nullptr)
        return false;
    int found = -1;
    root->for_each_while([&](TreeDataObjectBase& node, int) {
        const auto* binding = qobject_cast<const BindingTreeDataObject*>(&node);
        if (binding != nullptr && &node != root && binding->path() == path) {
            found = node.index();
            return false;
        }
        return true;
    });
    if (found < 0)
        return false;
    setCurrentIndex(found);
    model.updateFilterTextByIndex(found);
    return true;
}

int ComboTree::currentIndex() const
{
    makeTree();
    return mCurrentIndex;
}

void ComboTree::setCurrentIndex(int index)
{
    makeTree();
    if (mCurrentIndex == index)
        return;
    mCurrentIndex = index;
    Q_EMIT currentIndexChanged(index);
}

} // namespace tarn::app
