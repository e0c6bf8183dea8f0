#include "tarnAppCore/qmlModels/ComboTree.h"

namespace tarn::app {

ComboTree::ComboTree(QObject& parent, slicer::SlicerOverrides& overrides)
    : QObject(&parent), mComboTreeViewModel(new ComboTreeViewModel(this)), mOverrides(overrides)
{
}

void ComboTree::setTreeDataObject(BindingTreeDataObject* tree)
{
    mComboTreeViewModel->initModel(tree);
}

void ComboTree::setCurrentIndex(int index)
{
    if (mCurrentIndex == index)
        return;
    mCurrentIndex = index;
    Q_EMIT currentIndexChanged(index);
}

} // namespace tarn::app
