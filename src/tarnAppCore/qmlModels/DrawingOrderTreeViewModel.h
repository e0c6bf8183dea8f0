#pragma once

#include <map>
#include <string>

#include <QAbstractListModel>

#include "core/DynamicArray.h"
#include "slicer/parameters/DrawingGroup.h"
#include "tarnAppCore/qmlModels/DrawingOrderTreeDataObject.h"

namespace tarn::app {

// The drawing groups of a strategy as a two-level tree that the user rearranges by drag and drop:
// a top-level area-type item is a group of one area type, a "Drawing group" node a group of several
// whose children are its area types. Rows number the nodes in pre-order (the root has no row); the
// node of a row is role 257, "treeItemRole". The area-type items keep the names the groups store and
// show the labels given for them (the name where none is). GUI thread only.
class DrawingOrderTreeViewModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int TreeItemRole = Qt::UserRole + 1;
    static constexpr const char* GroupName = "Drawing group";
    // Area type names and the labels shown for them.
    using AreaTypeLabels = std::map<std::string, std::string>;

    explicit DrawingOrderTreeViewModel(QObject* parent = nullptr);
    ~DrawingOrderTreeViewModel() override;

    QHash<int, QByteArray> roleNames() const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Moves source just before the node of row i.
    Q_INVOKABLE bool dropBefore(int i, tarn::app::DrawingOrderTreeDataObject* source);
    // Moves source just after the node of row i (after the last row: behind the last top-level node).
    Q_INVOKABLE bool dropAfter(int i, tarn::app::DrawingOrderTreeDataObject* source);
    // Moves source into the group of row idx, or groups source with the top-level item of row idx.
    Q_INVOKABLE bool dropOnto(int idx, tarn::app::DrawingOrderTreeDataObject* source);

    // The drawing groups the tree stands for, in print order.
    DynamicArray<slicer::DrawingGroup> areaDrawingGroups() const;
    // Rebuilds the tree from the groups; views see a model reset.
    void initFromDrawingGroups(const DynamicArray<slicer::DrawingGroup>& groups);
    // Renumbers the tree and announces every row's node as changed.
    void init();
    // The labels of the area-type items, now and for the items made later.
    void setAreaTypeLabels(AreaTypeLabels labels);

    DrawingOrderTreeDataObject& root() { return mRoot; }
    const DrawingOrderTreeDataObject& root() const { return mRoot; }
    // The node of the row, or null.
    DrawingOrderTreeDataObject* nodeAt(int row) const;

    static DrawingOrderTreeDataObject* createItem(const std::string& name);
    static DrawingOrderTreeDataObject* createConcentricItem(const std::string& name);
    static DrawingOrderTreeDataObject* createFillItem(const std::string& name);
    static DrawingOrderTreeDataObject* createGroup();

private:
    // A "Drawing group" node: one with members, or a group read back without any.
    static bool isGroupNode(const TreeDataObjectBase& node);
    bool holds(const TreeDataObjectBase* node) const;
    bool doTheDrop(DrawingOrderTreeDataObject* target, DrawingOrderTreeDataObject* source, bool before);
    // Dissolves a group left with one member and erases one left empty; never the root.
    void normalizeGroup(TreeDataObjectBase* group);
    void eraseEmptyGroup(TreeDataObjectBase* group);
    void renumber();
    // Gives the area-type item its label and the tool tip that names it so.
    void label(TreeDataObjectBase& node) const;

    DrawingOrderTreeDataObject mRoot;
    AreaTypeLabels mAreaTypeLabels;
    // The rows as last numbered: a move changes the count only where it is announced.
    int mRowCount = 0;
};

} // namespace tarn::app
