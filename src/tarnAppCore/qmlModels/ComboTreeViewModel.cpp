#include "tarnAppCore/qmlModels/ComboTreeViewModel.h"

#include <algorithm>
#include <unordered_set>

#include <QRegularExpression>
#include <QScopedValueRollback>

namespace tarn::app {

namespace {

constexpr const char* RulesPrefix = "contourCreationRules.";

} // namespace

ComboTreeViewModel::ComboTreeViewModel(QObject* parent) : QAbstractListModel(parent) {}

ComboTreeViewModel::~ComboTreeViewModel() = default;

QHash<int, QByteArray> ComboTreeViewModel::roleNames() const
{
    return {{TreeItemRole, QByteArrayLiteral("treeItemRole")}};
}

int ComboTreeViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mRowCount;
}

QVariant ComboTreeViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || role != TreeItemRole || !mRoot || index.row() < 0 ||
        index.row() >= mRowCount)
        return {};
    if (TreeDataObjectBase* node = mRoot->findItemByIndex(index.row()))
        return QVariant::fromValue(static_cast<QObject*>(node));
    return {};
}

QVariant ComboTreeViewModel::data(int row, const QByteArray& roleName) const
{
    const QHash<int, QByteArray> roles = roleNames();
    const int role = roles.key(roleName, -1);
    return data(index(row, 0), role);
}

bool ComboTreeViewModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

Qt::ItemFlags ComboTreeViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= mRowCount)
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

void ComboTreeViewModel::initModel(BindingTreeDataObject* root)
{
    beginResetModel();
    mRoot.reset(root);
    if (mRoot && mRoot->parent() != nullptr)
        mRoot->removeFromParent();
    renumber();
    endResetModel();
    if (mValidator == nullptr)
        mValidator = new ComboTreeFilterValidator(this);
    Q_EMIT itemCountChanged();
}

void ComboTreeViewModel::renumber()
{
    if (mRoot) {
        mRoot->setIndex(-1);
        mRoot->updateIndicesAndLevels();
        // A fold changes the rows shown, which the views size their lists by.
        mRoot->for_each([this](TreeDataObjectBase& node, int) {
            connect(&node, &TreeDataObjectBase::expandedChanged, this, &ComboTreeViewModel::onFoldChanged,
                    Qt::UniqueConnection);
        });
    }
    mRowCount = mRoot ? mRoot->count([](const TreeDataObjectBase& node) { return node.index() >= 0; }) : 0;
}

int ComboTreeViewModel::itemCount() const
{
    return mRoot ? mRoot->count([](const TreeDataObjectBase& node) { return !node.hidden(); }) : 0;
}

void ComboTreeViewModel::updateFilterTextByIndex(int idx)
{
    if (!mRoot)
        return;
    const TreeDataObjectBase* node = mRoot->findItemByIndex(idx);
    if (node == nullptr || node->displayName() == mFilterText)
        return;
    mFilterText = node->displayName();
    Q_EMIT filterTextChanged();
}

void ComboTreeViewModel::onFoldChanged()
{
    if (!mExpandingAll)
        Q_EMIT itemCountChanged();
}

void ComboTreeViewModel::expandAll()
{
    if (!mRoot)
        return;
    // One count signal for all the folds opened.
    const QScopedValueRollback<bool> expanding(mExpandingAll, true);
    mRoot->setExpanded(true);
    mRoot->setHidden(false);
    mRoot->for_each([](TreeDataObjectBase& node, int) {
        node.setExpanded(true);
        node.setHidden(false);
    });
    Q_EMIT itemCountChanged();
}

bool ComboTreeViewModel::matches(const TreeDataObjectBase& node, const QStringList& words) const
{
    // Every word in the node's label or in the label of a group it is in (the root's is none).
    for (const QString& word : words) {
        bool found = false;
        for (const TreeDataObjectBase* each = &node; each != nullptr && each != mRoot.get() && !found;
             each = each->parentNode())
            found = each->displayName().contains(word, Qt::CaseInsensitive);
        if (!found)
            return false;
    }
    if (!mShowActiveOnly.value())
        return true;
    const auto* binding = qobject_cast<const BindingTreeDataObject*>(&node);
    return binding != nullptr && binding->active();
}

void ComboTreeViewModel::filter(const QString& text, bool)
{
    filter(text);
}

void ComboTreeViewModel::filter(const QString& text)
{
    mFilterText = text;
    if (!mRoot)
        return;
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        setAllVisible();
    else
        showMatches(words);
    // The views size their lists by the rows shown.
    Q_EMIT itemCountChanged();
}

void ComboTreeViewModel::showMatches(const QStringList& words)
{
    mRoot->for_each([this, &words](TreeDataObjectBase& node, int) {
        if (!matches(node, words)) {
            node.setHidden(true);
            return;
        }
        if (TreeDataObjectBase* collapsed = findCollapsedParent(node)) {
            node.setHidden(true);
            collapsed->setHidden(false);
            showAllParents(*collapsed);
        } else {
            node.setHidden(false);
            showAllParents(node);
        }
    });
}

void ComboTreeViewModel::setAllVisible()
{
    if (!mRoot)
        return;
    mRoot->for_each([this](TreeDataObjectBase& node, int) {
        if (!node.allParentsExpanded()) {
            node.setHidden(true);
            return;
        }
        const auto* binding = qobject_cast<const BindingTreeDataObject*>(&node);
        if (!mShowActiveOnly.value() || (binding != nullptr && binding->active())) {
            node.setHidden(false);
            showAllParents(node);
        } else {
            node.setHidden(true);
        }
    });
}

void ComboTreeViewModel::showActiveOnlyItems(bool)
{
    filter(mFilterText);
}

TreeDataObjectBase* ComboTreeViewModel::findCollapsedParent(TreeDataObjectBase& node)
{
    for (TreeDataObjectBase* ancestor = node.parentNode(); ancestor != nullptr; ancestor = ancestor->parentNode())
        if (!ancestor->expanded())
            return ancestor;
    return nullptr;
}

void ComboTreeViewModel::showAllParents(TreeDataObjectBase& node)
{
    for (TreeDataObjectBase* ancestor = node.parentNode(); ancestor != nullptr; ancestor = ancestor->parentNode())
        ancestor->setHidden(false);
}

void ComboTreeViewModel::showRelevant(const std::string& path)
{
    if (path.empty() || !mRoot)
        return;
    std::vector<TreeDataObjectBase*> nodes;
    mRoot->for_each([&nodes, &path](TreeDataObjectBase& node, int) {
        const auto* binding = qobject_cast<const BindingTreeDataObject*>(&node);
        if (binding != nullptr && binding->path().rfind(RulesPrefix, 0) == 0 &&
            binding->path().find(path) == std::string::npos)
            nodes.push_back(&node);
    });
    prune(std::move(nodes));
}

void ComboTreeViewModel::removeIncompatible(const std::string& valueTypeName)
{
    if (valueTypeName.empty() || !mRoot)
        return;
    std::vector<TreeDataObjectBase*> nodes;
    mRoot->for_each([&nodes, &valueTypeName](TreeDataObjectBase& node, int) {
        const auto* binding = qobject_cast<const BindingTreeDataObject*>(&node);
        if (binding != nullptr && !binding->hasChild() && !binding->valueTypeName().empty() &&
            binding->valueTypeName() != valueTypeName)
            nodes.push_back(&node);
    });
    prune(std::move(nodes));
}

void ComboTreeViewModel::prune(std::vector<TreeDataObjectBase*> nodes)
{
    if (nodes.empty())
        return;
    beginResetModel();
    recursiveCleanup(std::move(nodes));
    renumber();
    endResetModel();
    Q_EMIT itemCountChanged();
}

void ComboTreeViewModel::recursiveCleanup(std::vector<TreeDataObjectBase*> nodes)
{
    // The collected nodes are detached first: a node below another collected node is then deleted
    // once, on its own. A holder left empty goes too; the holders are deleted first, the last
    // emptied first.
    std::unordered_set<const TreeDataObjectBase*> taken;
    std::vector<TreeDataObjectBase*> listed;
    for (TreeDataObjectBase* node : nodes)
        if (node != nullptr && node != mRoot.get() && taken.insert(node).second)
            listed.push_back(node);
    std::vector<TreeDataObjectBase*> emptied;
    for (TreeDataObjectBase* node : listed) {
        TreeDataObjectBase* former = node->parentNode();
        node->removeFromParent();
        while (former != nullptr && former != mRoot.get() && !former->hasChild()) {
            TreeDataObjectBase* above = former->parentNode();
            if (above == nullptr)
                break;
            former->removeFromParent();
            if (taken.insert(former).second)
                emptied.push_back(former);
            former = above;
        }
    }
    for (auto holder = emptied.rbegin(); holder != emptied.rend(); ++holder)
        delete *holder;
    for (TreeDataObjectBase* node : listed)
        delete node;
}

void ComboTreeViewModel::reIndexItems()
{
    beginResetModel();
    renumber();
    endResetModel();
}

} // namespace tarn::app
