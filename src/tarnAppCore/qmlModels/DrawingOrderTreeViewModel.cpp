/*
 * Turns a list of drawing groups into a tree, lets drops rearrange it and reads the groups back
 * from it. Views see the tree as a flat list whose rows are looked up through the index stored in
 * each node, so a change of structure must be followed by renumber() before rows are used again. A
 * drop checks its nodes, moves the source, tidies the group the source left and ends in init(),
 * which refreshes the rows. The row count is cached, and steps that change it do so between the
 * matching begin and end calls of the model.
 */
#include "tarnAppCore/qmlModels/DrawingOrderTreeViewModel.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarn::app {

namespace {

constexpr const char* RootName = "Drawing Order Manager";
constexpr const char* RootToolTip =
    "The order of the direct children of the Manager will keep their order inside every island";
constexpr const char* GroupToolTip =
    "Inside a Drawing Group the Path optimizer algorithms are allowed to find the most optimal route by changing "
    "the order of the extrusion paths ";
constexpr std::array<const char*, 7> ConcentricAreaTypes = {"Perimeter", "Loop", "Skirt", "Brim",
                                                            "SupportPerimeter", "Ooze", "Pillar"};

QString areaTypeToolTip(const QString& label)
{
    return QStringLiteral("Drawing order of ") + label + QStringLiteral(" Area Type");
}

DrawingOrderTreeDataObject* areaTypeItem(const std::string& name)
{
    return new DrawingOrderTreeDataObject(name, areaTypeToolTip(QString::fromStdString(name)));
}

// Gives the number of children when the node is not among them, so callers ask only while the node
// is still attached to the holder.
std::size_t positionIn(const TreeDataObjectBase& holder, const TreeDataObjectBase* node)
{
    const auto& list = holder.children();
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), node) - list.begin());
}

} // namespace

DrawingOrderTreeViewModel::DrawingOrderTreeViewModel(QObject* parent)
    : QAbstractListModel(parent), mRoot(RootName, QString::fromLatin1(RootToolTip))
{
}

DrawingOrderTreeViewModel::~DrawingOrderTreeViewModel() = default;

QHash<int, QByteArray> DrawingOrderTreeViewModel::roleNames() const
{
    return {{TreeItemRole, QByteArrayLiteral("treeItemRole")}};
}

int DrawingOrderTreeViewModel::rowCount(const QModelIndex& parent) const
{
    // The cached count, not a fresh walk of the tree: views keep seeing the old number while nodes
    // are being moved, until renumber() runs inside the announced change.
    return parent.isValid() ? 0 : mRowCount;
}

DrawingOrderTreeDataObject* DrawingOrderTreeViewModel::nodeAt(int row) const
{
    if (row < 0 || row >= mRowCount)
        return nullptr;
    // The lookup goes by the index stored in the nodes, so it is right only after renumber(). The
    // const_cast lets const callers such as data() hand out a node that can be modified.
    return qobject_cast<DrawingOrderTreeDataObject*>(const_cast<DrawingOrderTreeDataObject&>(mRoot).findItemByIndex(row));
}

QVariant DrawingOrderTreeViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || role != TreeItemRole)
        return {};
    if (DrawingOrderTreeDataObject* node = nodeAt(index.row()))
        return QVariant::fromValue(node);
    return {};
}

bool DrawingOrderTreeViewModel::setData(const QModelIndex&, const QVariant&, int)
{
    // Values are not written through the model interface; the arrangement changes through the drop
    // methods and initFromDrawingGroups().
    return false;
}

Qt::ItemFlags DrawingOrderTreeViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= mRowCount)
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

DrawingOrderTreeDataObject* DrawingOrderTreeViewModel::createItem(const std::string& name)
{
    const bool concentric = std::find(ConcentricAreaTypes.begin(), ConcentricAreaTypes.end(), name) !=
                            ConcentricAreaTypes.end();
    return concentric ? createConcentricItem(name) : createFillItem(name);
}

DrawingOrderTreeDataObject* DrawingOrderTreeViewModel::createConcentricItem(const std::string& name)
{
    return areaTypeItem(name);
}

DrawingOrderTreeDataObject* DrawingOrderTreeViewModel::createFillItem(const std::string& name)
{
    return areaTypeItem(name);
}

DrawingOrderTreeDataObject* DrawingOrderTreeViewModel::createGroup()
{
    return new DrawingOrderTreeDataObject(GroupName, QString::fromLatin1(GroupToolTip));
}

bool DrawingOrderTreeViewModel::isGroupNode(const TreeDataObjectBase& node)
{
    // The name test is what still recognizes a group without members; an area-type item has
    // neither children nor that name.
    return node.hasChild() || node.name() == GroupName;
}

bool DrawingOrderTreeViewModel::holds(const TreeDataObjectBase* node) const
{
    // Compares addresses only, so a node with the same name in another tree does not count as
    // held.
    return node != nullptr &&
           mRoot.findItemBy([node](const TreeDataObjectBase& candidate) { return &candidate == node; }) != nullptr;
}

// The inverse of initFromDrawingGroups(). It writes the stored names, not the labels, and keeps
// the order of the children at both levels. A group node with a single member gives the same
// result as a top-level item: one group with one id.
DynamicArray<slicer::DrawingGroup> DrawingOrderTreeViewModel::areaDrawingGroups() const
{
    DynamicArray<slicer::DrawingGroup> groups;
    for (const TreeDataObjectBase* node : mRoot.children()) {
        slicer::DrawingGroup group;
        if (isGroupNode(*node)) {
            // A group node, also one left without members: it stands for a group of its members.
            for (const TreeDataObjectBase* member : node->children())
                group.ids.push_back(member->name());
        } else {
            group.ids.push_back(node->name());
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// One id becomes a top-level item; any other number, also zero, becomes a group node. For example
// {Loop}, {Perimeter, Skirt}, {} gives Loop in row 0, a group in row 1 with its members in rows 2
// and 3, and an empty group in row 4: five rows.
void DrawingOrderTreeViewModel::initFromDrawingGroups(const DynamicArray<slicer::DrawingGroup>& groups)
{
    beginResetModel();
    while (!mRoot.children().empty()) {
        TreeDataObjectBase* node = mRoot.children().back();
        // Detached before it is deleted, so that the root keeps no pointer to a dead node and the
        // loop comes to an end.
        mRoot.removeChild(node);
        delete node;
    }
    for (const slicer::DrawingGroup& group : groups) {
        if (group.ids.size() == 1) {
            label(*mRoot.addChild(createItem(group.ids.front())));
            continue;
        }
        TreeDataObjectBase* groupNode = mRoot.addChild(createGroup());
        for (const std::string& name : group.ids)
            label(*groupNode->addChild(createItem(name)));
    }
    // Must come before the reset ends, because views then ask for the row count and the nodes at
    // once.
    renumber();
    endResetModel();
}

void DrawingOrderTreeViewModel::setAreaTypeLabels(AreaTypeLabels labels)
{
    mAreaTypeLabels = std::move(labels);
    mRoot.for_each([this](TreeDataObjectBase& node, int) {
        // Group nodes are passed over so that they keep their own text and tool tip.
        if (!isGroupNode(node))
            label(node);
    });
}

void DrawingOrderTreeViewModel::label(TreeDataObjectBase& node) const
{
    auto* item = qobject_cast<DrawingOrderTreeDataObject*>(&node);
    if (item == nullptr)
        return;
    const auto found = mAreaTypeLabels.find(node.name());
    const QString label = QString::fromStdString(found != mAreaTypeLabels.end() ? found->second : node.name());
    item->setLabel(label);
    item->setToolTip(areaTypeToolTip(label));
}

void DrawingOrderTreeViewModel::renumber()
{
    // Index -1 keeps the root out of the rows: the count below takes in just the nodes with an
    // index of 0 or more.
    mRoot.setIndex(-1);
    mRoot.updateIndicesAndLevels();
    mRowCount = mRoot.count([](const TreeDataObjectBase& node) { return node.index() >= 0; });
}

void DrawingOrderTreeViewModel::init()
{
    renumber();
    // An empty tree has no first or last row to name, so nothing is announced for it.
    const int rows = rowCount();
    if (rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {TreeItemRole});
}

// Moves source next to target under target's parent, which may take it into a group, out of one or
// to another place in the same one. Returns false, with the tree untouched, when a check fails.
bool DrawingOrderTreeViewModel::doTheDrop(DrawingOrderTreeDataObject* target, DrawingOrderTreeDataObject* source,
                                          bool before)
{
    if (target == nullptr || source == nullptr || target == source)
        return false;
    auto* targetParent = qobject_cast<DrawingOrderTreeDataObject*>(target->parentNode());
    auto* sourceParent = qobject_cast<DrawingOrderTreeDataObject*>(source->parentNode());
    if (targetParent == nullptr || sourceParent == nullptr)
        return false;
    // Keeps the tree at two levels: a group may stand only directly below the root.
    if (targetParent != &mRoot && isGroupNode(*source))
        return false;
    // Both nodes must be of this tree: a node of another tree would be taken over unannounced.
    if (!holds(source) || !holds(target))
        return false;
    // A group's members cannot go into the group below themselves.
    if (source->findItemBy([target](const TreeDataObjectBase& node) { return &node == target; }) != nullptr)
        return false;

    sourceParent->removeChild(source);
    // Looked up after the removal, since that can shift the target. Moving A before C in A, B, C
    // leaves B, C with C at 1, and inserting there gives B, A, C; the earlier position 2 would
    // give B, C, A.
    const std::size_t position = positionIn(*targetParent, target) + (before ? 0 : 1);
    targetParent->insertChild(position, source);
    // The source may have left a group with one member or none. The root is not a group and is
    // left alone.
    if (sourceParent != &mRoot)
        normalizeGroup(sourceParent);
    init();
    return true;
}

bool DrawingOrderTreeViewModel::dropBefore(int i, DrawingOrderTreeDataObject* source)
{
    return doTheDrop(nodeAt(i), source, true);
}

bool DrawingOrderTreeViewModel::dropAfter(int i, DrawingOrderTreeDataObject* source)
{
    // No row follows the last one, so the drop goes behind the last top-level node; if the row is
    // a group's member, its group is taken as the target.
    if (i == rowCount() - 1) {
        DrawingOrderTreeDataObject* target = nodeAt(i);
        if (target != nullptr && target->parentNode() != &mRoot)
            target = qobject_cast<DrawingOrderTreeDataObject*>(target->parentNode());
        return doTheDrop(target, source, false);
    }
    // After row i means before row i + 1. After a group's own row the source thus becomes its
    // first member, and after the last member of a group it lands outside, before the next
    // top-level node.
    return doTheDrop(nodeAt(i + 1), source, true);
}

bool DrawingOrderTreeViewModel::dropOnto(int idx, DrawingOrderTreeDataObject* source)
{
    DrawingOrderTreeDataObject* target = nodeAt(idx);
    if (target == nullptr || source == nullptr || target == source)
        return false;
    auto* sourceParent = source->parentNode();
    const bool targetIsGroup = isGroupNode(*target);
    const bool sourceIsGroup = isGroupNode(*source);
    // Refuses a drop onto the group the source is already in, a group inside a group, and a source
    // from elsewhere. The target needs no such test, as nodeAt() found it in this tree.
    if (sourceParent == nullptr || target == sourceParent || (targetIsGroup && sourceIsGroup) || !holds(source))
        return false;

    if (targetIsGroup) {
        sourceParent->removeChild(source);
        target->addChild(source);
        if (sourceParent != &mRoot)
            normalizeGroup(sourceParent);
    } else if (!sourceIsGroup) {
        if (target->parentNode() != &mRoot)
            return false;
        // The new group node adds one row, announced here while the cached count is still the old
        // one. Which nodes the rows now show is left to init() at the end.
        beginInsertRows(QModelIndex(), 0, 0);
        sourceParent->removeChild(source);
        // Taken once the source is gone and while the target is still in place. Dropping A onto C
        // in A, B, C finds C at 1, giving B and a group of C and A: three rows become four.
        const std::size_t position = positionIn(mRoot, target);
        mRoot.removeChild(target);
        TreeDataObjectBase* group = mRoot.insertChild(position, createGroup());
        group->addChild(target);
        group->addChild(source);
        renumber();
        endInsertRows();
        // Runs after the insertion has ended, because dissolving the old group announces a row
        // removal of its own and the two must not be nested.
        if (sourceParent != &mRoot)
            normalizeGroup(sourceParent);
    }
    // A group dropped onto an area-type item changes nothing.
    init();
    return true;
}

void DrawingOrderTreeViewModel::normalizeGroup(TreeDataObjectBase* group)
{
    if (group == nullptr || group == &mRoot || group->parentNode() != &mRoot)
        return;
    // The member takes the group's place among the top-level nodes, so the print order stays as it
    // was and one row disappears. It is detached before the group is deleted.
    if (group->children().size() == 1) {
        beginRemoveRows(QModelIndex(), 0, 0);
        TreeDataObjectBase* member = group->children().front();
        const std::size_t position = positionIn(mRoot, group);
        group->removeChild(member);
        mRoot.removeChild(group);
        mRoot.insertChild(position, member);
        delete group;
        renumber();
        endRemoveRows();
    } else if (group->children().empty()) {
        // Reached when the only member of a group is moved away, for instance one dropped earlier
        // into a group read back empty.
        eraseEmptyGroup(group);
    }
}

void DrawingOrderTreeViewModel::eraseEmptyGroup(TreeDataObjectBase* group)
{
    beginRemoveRows(QModelIndex(), 0, 0);
    mRoot.removeChild(group);
    delete group;
    renumber();
    endRemoveRows();
}

} // namespace tarn::app
