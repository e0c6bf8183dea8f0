#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/ComboTreeFilterValidator.h"
#include "tarnAppCore/qmlModels/ComboTreeSwitch.h"

namespace tarn::app {

// The list model of one binding tree as QML shows it in a filtering combo box or the binding
// manager: rows number the nodes in pre-order (the root has none), the node of a row is role 257,
// "treeItemRole". Filtering and folding only set the nodes' hidden flags; pruning removes nodes and
// resets the model. Owns its tree. GUI thread only.
class ComboTreeViewModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
    Q_PROPERTY(QString filterText READ filterText NOTIFY filterTextChanged)
    Q_PROPERTY(QVariant validator READ validatorVariant NOTIFY validatorChanged)
    Q_PROPERTY(QVariant showActiveOnlyProp READ showActiveOnlyProp NOTIFY showActiveOnlyPropChanged)

public:
    static constexpr int TreeItemRole = Qt::UserRole + 1;

    explicit ComboTreeViewModel(QObject* parent = nullptr);
    ~ComboTreeViewModel() override;

    QHash<int, QByteArray> roleNames() const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The role looked up by name (-1 when absent) at the row.
    QVariant data(int row, const QByteArray& roleName) const;

    // Takes the tree (owned from now on; the previous one is deleted) and numbers it.
    void initModel(BindingTreeDataObject* root);
    BindingTreeDataObject* rootTreeNode() const { return mRoot.get(); }

    // The nodes not hidden, the root included.
    int itemCount() const;
    const QString& filterText() const { return mFilterText; }
    ComboTreeFilterValidator* validator() const { return mValidator; }
    QVariant validatorVariant() const { return QVariant::fromValue(static_cast<QObject*>(mValidator)); }
    ComboTreeSwitch& showActiveOnly() { return mShowActiveOnly; }
    QVariant showActiveOnlyProp() const
    {
        return QVariant::fromValue(static_cast<QObject*>(const_cast<ComboTreeSwitch*>(&mShowActiveOnly)));
    }

    // The filter text becomes the display name of the node with the index (the root's for -1).
    Q_INVOKABLE void updateFilterTextByIndex(int idx);
    // Expands and shows every node.
    Q_INVOKABLE void expandAll();
    // Stores the text as the filter text and shows the nodes that hold each of its words, in their
    // own label or in a group's they are in, with their groups (all by folding when it has no
    // word); itemCountChanged follows, as it follows a node's fold.
    Q_INVOKABLE void filter(const QString& text, bool handleExactMatch);
    Q_INVOKABLE void filter(const QString& text);
    // Filters again with the current text; the switch is read from showActiveOnly.
    Q_INVOKABLE void showActiveOnlyItems(bool input);

    // Below the contour creation rules, keeps only the branches whose paths contain the path.
    void showRelevant(const std::string& path);
    // Removes every typed leaf of another value type, and the branches that leaves empty.
    void removeIncompatible(const std::string& valueTypeName);
    // Numbers the tree again (the root -1, the others from 0 in pre-order).
    void reIndexItems();
    void setAllVisible();
    // The nearest collapsed ancestor, or null.
    static TreeDataObjectBase* findCollapsedParent(TreeDataObjectBase& node);
    static void showAllParents(TreeDataObjectBase& node);
    // Detaches the nodes and the branches they leave empty (never the root), then deletes them.
    void recursiveCleanup(std::vector<TreeDataObjectBase*> nodes);

Q_SIGNALS:
    void itemCountChanged();
    void filterTextChanged();
    void validatorChanged();
    void showActiveOnlyPropChanged();

private:
    void renumber();
    void prune(std::vector<TreeDataObjectBase*> nodes);
    bool matches(const TreeDataObjectBase& node, const QStringList& words) const;
    // The match rule over every node but the root.
    void showMatches(const QStringList& words);
    // A node was folded or unfolded: the rows shown changed.
    void onFoldChanged();

    ComboTreeFilterValidator* mValidator = nullptr; // a QObject child
    std::unique_ptr<BindingTreeDataObject> mRoot;
    ComboTreeSwitch mShowActiveOnly;
    QString mFilterText;
    int mRowCount = 0;
    bool mExpandingAll = false;
};

} // namespace tarn::app
