/*
 * Presents the project's object tree as a flat list of rows in depth-first order. A structural
 * change sorts, filters and flattens the whole tree anew inside a model reset, while changes of
 * name, colour, role, visibility or selection touch existing rows. Each row's object is subscribed
 * when the row is made and unsubscribed before the row is deleted. Collapsing removes no row; it
 * marks the descendants hidden. Pausing cuts the structure signals and blocks rebuilds until the
 * model resumes.
 */
#include "tarnAppCore/qmlModels/TreeViewModel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ObjectNameOrder.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectObjectRole.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"

namespace tarn::app {

namespace {

// The kinds the selectable role names (the object's select switch is not asked).
constexpr ProjectObjectType SelectableRoleKinds = ProjectObjectType::Project | ProjectObjectType::Printer
    | ProjectObjectType::Reference | ProjectObjectType::Group | ProjectObjectType::Object
    | ProjectObjectType::Selection | ProjectObjectType::ContourContainer | ProjectObjectType::Contour
    | ProjectObjectType::SupportArea | ProjectObjectType::GCode;

bool isManualCopy(const ProjectObject& object)
{
    // The cast fails for objects that are no references, and these count as no copy.
    const auto* reference = dynamic_cast<const ProjectObjectReference*>(&object);
    return reference != nullptr && reference->isManualCopy();
}

std::uint64_t kindValue(const ProjectObject* object)
{
    // Null counts as 0, so a reference that refers to nothing sorts before those whose referred
    // kind has a higher value.
    return object != nullptr ? std::uint64_t(object->objectType()) : 0;
}

// Siblings: by kind; references that are manual copies last, the others by their referred kind;
// then by their names, numbers by their value.
bool comesBefore(const ProjectObject* a, const ProjectObject* b)
{
    if (kindValue(a) != kindValue(b))
        return kindValue(a) < kindValue(b);
    if (a->objectType() == ProjectObjectType::Reference) {
        const bool copyA = isManualCopy(*a);
        const bool copyB = isManualCopy(*b);
        // Exactly one of the two is a copy here; a comes first when the copy is b.
        if (copyA != copyB)
            return copyB;
        // Two manual copies are equal in both directions, so the stable sort keeps them in the
        // project's order whatever their names.
        if (copyA)
            return false;
        const std::uint64_t referredA = kindValue(a->referredObject());
        const std::uint64_t referredB = kindValue(b->referredObject());
        if (referredA != referredB)
            return referredA < referredB;
    }
    return nameComesBefore(a->name(), b->name());
}

// The temporary sorted tree of one rebuild.
struct SortingTreeNode {
    // Not owned; the nodes below are, and the whole tree goes when the rebuild ends.
    ProjectObject* object = nullptr;
    DynamicArray<std::unique_ptr<SortingTreeNode>> children;
};

std::unique_ptr<SortingTreeNode> sortedTree(ProjectObject& object)
{
    auto node = std::make_unique<SortingTreeNode>();
    node->object = &object;
    // The pointers are sorted in a list of their own, so the project's child order stays
    // untouched. Kinds are not filtered here; that happens when the tree is flattened.
    std::vector<ProjectObject*> children;
    object.for_each_child([&](ProjectObject* child) { children.push_back(child); });
    std::stable_sort(children.begin(), children.end(), comesBefore);
    for (ProjectObject* child : children)
        node->children.push_back(sortedTree(*child));
    return node;
}

} // namespace

TreeViewModel::TreeViewModel(ApplicationServices& services, ViewSettings& settings)
    : mServices(services), mSettings(settings)
{
    connectStructureSignals(true);
    mServices.projectSelectionChanged.connect<&TreeViewModel::onProjectSelectionChanged>(this);
    mServices.treeViewRequestPause.connect<&TreeViewModel::onServicesRequestPause>(this);
    // Queued, so the rebuild runs from the event loop after the code that emitted reinitModel has
    // returned. Rows are deleted in a rebuild, and a direct call could delete the row whose
    // handler asked for it.
    mReinitConnection = connect(this, &TreeViewModel::reinitModel, this, [this] { initModel(); }, Qt::QueuedConnection);
    mColoringConnection = connect(&mSettings, &ViewSettings::objectColorDisplayModeChanged, this,
                                  &TreeViewModel::onObjectColorDisplayModeChanged);
    SequenceIdHandler& registry = mServices.sequenceIdHandler();
    registry.objectsStrategyChanged.connect<&TreeViewModel::onObjectsStrategyChanged>(this);
    registry.objectsRoleChanged.connect<&TreeViewModel::onObjectsRoleChanged>(this);
    registry.objectsColorChanged.connect<&TreeViewModel::onObjectsColorChanged>(this);
    registry.objectsHeadChanged.connect<&TreeViewModel::onObjectsHeadChanged>(this);
}

TreeViewModel::~TreeViewModel()
{
    // Unsubscribes from each row's object, so those objects must still exist here, as must the
    // services and the settings the model was built with.
    deleteRows();
    SequenceIdHandler& registry = mServices.sequenceIdHandler();
    registry.objectsStrategyChanged.disconnect<&TreeViewModel::onObjectsStrategyChanged>(this);
    registry.objectsRoleChanged.disconnect<&TreeViewModel::onObjectsRoleChanged>(this);
    registry.objectsColorChanged.disconnect<&TreeViewModel::onObjectsColorChanged>(this);
    registry.objectsHeadChanged.disconnect<&TreeViewModel::onObjectsHeadChanged>(this);
    disconnect(mColoringConnection);
    disconnect(mReinitConnection);
    mServices.treeViewRequestPause.disconnect<&TreeViewModel::onServicesRequestPause>(this);
    mServices.projectSelectionChanged.disconnect<&TreeViewModel::onProjectSelectionChanged>(this);
    connectStructureSignals(false);
}

void TreeViewModel::connectStructureSignals(bool connect)
{
    // The flag keeps the pair of connections from being made or cut twice, so the destructor can
    // ask for a disconnect even while the model is paused.
    if (connect == mStructureConnected)
        return;
    mStructureConnected = connect;
    if (connect) {
        mServices.projectChanged.connect<&TreeViewModel::onProjectChanged>(this);
        mServices.projectNameChanged.connect<&TreeViewModel::onProjectNameChanged>(this);
    } else {
        mServices.projectChanged.disconnect<&TreeViewModel::onProjectChanged>(this);
        mServices.projectNameChanged.disconnect<&TreeViewModel::onProjectNameChanged>(this);
    }
}

void TreeViewModel::pauseUpdate(bool pause, bool updateModelOnResume)
{
    if (pause == mPaused)
        return;
    // Cleared before the rebuild below, since initModel returns at once while the model is paused.
    // Structure changes during a pause go unnoticed, so resuming without a rebuild leaves the rows
    // as they were.
    mPaused = pause;
    connectStructureSignals(!pause);
    if (!pause && updateModelOnResume)
        initModel();
}

void TreeViewModel::onProjectClearStarted()
{
    // Pausing first keeps each step of the clearing from starting a rebuild of a half-emptied
    // project. The rows go at once, so none refers to an object that is about to be deleted.
    if (!mPaused)
        pauseUpdate(true, false);
    beginResetModel();
    deleteRows();
    endResetModel();
    Q_EMIT itemCountChanged();
}

void TreeViewModel::onProjectCreated()
{
    // The pointer is null before the first activation and after the project object itself was
    // deleted; both cases take the full activation path.
    if (mProject == nullptr) {
        onProjectActivated(mServices.project());
        return;
    }
    if (mPaused)
        pauseUpdate(false, true);
    else
        initModel();
}

void TreeViewModel::onProjectActivated(ProjectBase* project)
{
    if (project == nullptr || project == mProject)
        return;
    // The project and its kind filter must be set before the resume, because the rebuild it may
    // start reads both.
    mProject = project;
    updateTypeFilters();
    pauseUpdate(false, true);
    // A resume that was not paused rebuilds nothing: the new project's rows come here.
    if (mItems.empty() || &mItems.front()->projectObject() != mProject)
        initModel();
    refreshSelection();
}

void TreeViewModel::updateTypeFilters()
{
    // Reads the project without a null check, so it is called only once mProject is set. A project
    // type outside 0 to 2 logs an error and leaves the empty filter.
    switch (mProject->projectType()) {
    case 0: mKindFilter = DesignFilter; break;
    case 1: mKindFilter = PrepareFilter; break;
    case 2: mKindFilter = GCodeFilter; break;
    default:
        log::error("Assertion failed [false && \"Unhandled ProjectType\"] : ");
        mKindFilter = ProjectObjectType::None;
        break;
    }
}

void TreeViewModel::onProjectChanged(ProjectBase&, ProjectObject&, ProjectObject*, ProjectObject*)
{
    // Every row's object is subscribed by the rebuild, whatever brought it.
    if (mProject != nullptr)
        initModel();
}

void TreeViewModel::subscribe(ProjectObject& object)
{
    // Must match unsubscribe signal for signal: a connection left behind would call into the model
    // after the row, or the model, is gone.
    object.visibleChanged.connect<&TreeViewModel::onProjectObjectVisibleChanged>(this);
    object.propertyChanged.connect<&TreeViewModel::onProjectObjectPropertyChanged>(this);
    object.objectDeleted.connect<&TreeViewModel::onProjectObjectDeleted>(this);
}

void TreeViewModel::unsubscribe(ProjectObject& object)
{
    object.visibleChanged.disconnect<&TreeViewModel::onProjectObjectVisibleChanged>(this);
    object.propertyChanged.disconnect<&TreeViewModel::onProjectObjectPropertyChanged>(this);
    object.objectDeleted.disconnect<&TreeViewModel::onProjectObjectDeleted>(this);
}

void TreeViewModel::onProjectObjectDeleted(ProjectObject* object)
{
    // A row never outlives its object, also while the model is paused. The object says it ends
    // while its own part (the signals the row follows) is still whole; its base part's end comes
    // after them.
    for (int row = 0; row < int(mItems.size()); ++row) {
        TreeViewItem* item = mItems[std::size_t(row)];
        if (&item->projectObject() != object)
            continue;
        // Views must hear of the removal before the list changes. Only this row goes here; a
        // descendant with a row of its own is removed when its own deletion is signalled.
        beginRemoveRows(QModelIndex(), row, row);
        unsubscribe(*object);
        delete item;
        mItems.erase(mItems.begin() + row);
        endRemoveRows();
        // The rows behind the gap moved up by one and their stored indices must follow: after
        // removing row 2 of 5, the former rows 3 and 4 get the indices of rows 2 and 3.
        for (int later = row; later < int(mItems.size()); ++later)
            mItems[std::size_t(later)]->setIndex(index(later, 0));
        // With the pointer cleared, later rebuilds do nothing until a project is activated again.
        if (object == static_cast<ProjectObject*>(mProject))
            mProject = nullptr;
        Q_EMIT itemCountChanged();
        return;
    }
}

void TreeViewModel::deleteRows()
{
    // Sends no model signals itself, so a caller with views attached wraps it in a reset. The
    // object is reached through the row, hence the unsubscribe before the delete.
    for (TreeViewItem* item : mItems) {
        unsubscribe(item->projectObject());
        delete item;
    }
    mItems.clear();
}

void TreeViewModel::initModel()
{
    if (mPaused || mProject == nullptr)
        return;
    // Sorted in full before the reset begins, so the old rows stay in place while the project is
    // walked.
    const std::unique_ptr<SortingTreeNode> tree = sortedTree(*mProject);
    beginResetModel();
    deleteRows();
    // Flatten the sorted tree.
    std::function<void(const SortingTreeNode&, int)> flattenNode = [&](const SortingTreeNode& node, int indentation) {
        // A row is added before its children, so a subtree is a contiguous run that starts with
        // its own root, and the indentation is the depth. The function is a std::function because
        // it calls itself.
        ProjectObject& object = *node.object;
        mItems.push_back(new TreeViewItem(this, object, indentation, mSettings.objectDisplayColor(&object),
                                          iconTypeFor(object)));
        subscribe(object);
        ProjectObjectType mask = mKindFilter;
        // Where a contour container exists, it stands for its contours: neither the container nor
        // the object that holds one lists contours directly below itself. The narrowed mask
        // applies to this node's direct children; each child starts again from the full filter.
        if (object.objectType() == ProjectObjectType::ContourContainer
            || object.hasChildOfType(ProjectObjectType::ContourContainer, false))
            mask = mask & ~ProjectObjectType::Contour;
        // A child whose kind is filtered out takes its whole subtree with it, even if that holds
        // kinds the filter admits.
        for (const auto& child : node.children)
            if (matchesKinds(child->object->objectType(), mask))
                flattenNode(*child, indentation + 1);
    };
    // The root skips the filter, so row 0 is the project whatever its type admits.
    flattenNode(*tree, 0);
    // index() gives a valid index only for a row below rowCount, so the indices are set once the
    // list is filled.
    for (int row = 0; row < int(mItems.size()); ++row)
        mItems[std::size_t(row)]->setIndex(index(row, 0));
    // Writes each object's own flag back to it, which changes nothing there but sets the hidden
    // marks below. Going from the top down matters: a row's hidden mark is final before its
    // children take it over.
    for (int row = 0; row < int(mItems.size()); ++row) {
        ProjectObject& object = mItems[std::size_t(row)]->projectObject();
        if (!object.children().empty())
            setExpanded(row, object.expanded());
    }
    endResetModel();
    Q_EMIT itemCountChanged();
}

int TreeViewModel::iconTypeFor(const ProjectObject& object) const
{
    using I = UIProjectObjectIconType;
    // In a project of type 1, objects and references show the icon of their role, except that a
    // reference to a group shows the group icon. In the other types the kind alone decides.
    const bool prepare = mProject != nullptr && mProject->projectType() == 1;
    const auto roleIcon = [](const ProjectObject& o) { return int(ProjectObjectRole::roleToIconType(o.role())); };
    switch (object.objectType()) {
    case ProjectObjectType::Project: return int(I::Icon_project);
    case ProjectObjectType::Printer: return int(I::Icon_printer);
    case ProjectObjectType::Reference:
        if (!prepare)
            return int(I::Icon_reference);
        if (const ProjectObject* referred = object.referredObject();
            referred != nullptr && referred->objectType() == ProjectObjectType::Group)
            return int(I::Icon_group);
        return roleIcon(object);
    case ProjectObjectType::Group: return int(I::Icon_group);
    case ProjectObjectType::Object: return prepare ? roleIcon(object) : int(I::Icon_object);
    case ProjectObjectType::Selection: return int(I::Icon_selection);
    case ProjectObjectType::ContourContainer:
    case ProjectObjectType::Contour: return int(I::Icon_contour);
    case ProjectObjectType::SupportArea: return int(I::Icon_supportArea);
    case ProjectObjectType::SupportVolume: return int(I::Icon_supportVolume);
    case ProjectObjectType::GCode: return int(I::Icon_GCode);
    default: return int(I::Icon_none);
    }
}

void TreeViewModel::setExpanded(int row, bool expanded)
{
    if (row < 0 || row >= int(mItems.size()))
        return;
    TreeViewItem& item = *mItems[std::size_t(row)];
    item.setExpanded(expanded);
    // Expanding passes on the row's own hidden mark instead of plainly showing the children, so
    // opening a row inside a collapsed branch keeps its children hidden.
    item.projectObject().for_each_child([&](ProjectObject* child) { setHidden(*child, expanded ? item.hidden() : true); });
}

void TreeViewModel::setHidden(ProjectObject& object, bool hidden)
{
    // An object without a row ends the descent; rows exist only below other rows, so nothing
    // beneath it needs a mark.
    TreeViewItem* item = findByPtr(&object);
    if (item == nullptr)
        return;
    item->setHidden(hidden);
    const QModelIndex at = item->index();
    if (at.isValid())
        Q_EMIT dataChanged(at, at);
    const bool expanded = object.expanded();
    // Hiding reaches every row below, while showing stops at collapsed ones. With P holding a
    // collapsed A that holds B, expanding P shows A and leaves B hidden. The expanded flags are
    // not changed on the way, so a reopened branch returns in its earlier shape.
    object.for_each_child([&](ProjectObject* child) { setHidden(*child, hidden ? true : !expanded); });
}

bool TreeViewModel::hasShowableChildren(const ProjectObject& object) const
{
    // The walk is told to stop at the first object the filter admits, and a stopped walk returns
    // false; the negation turns that into "yes, there is one".
    return !object.for_each_while([this](ProjectObject* descendant) {
        return !matchesKinds(descendant->objectType(), mKindFilter);
    });
}

bool TreeViewModel::isRoot(const ProjectObject& object)
{
    return object.objectType() == ProjectObjectType::Project;
}

int TreeViewModel::rowOf(const ProjectObject* object) const
{
    // A linear search by address. Null matches no row and gives -1, which findByPtr passes on as
    // null, so callers may ask for any object, shown or not.
    for (int row = 0; row < int(mItems.size()); ++row)
        if (&mItems[std::size_t(row)]->projectObject() == object)
            return row;
    return -1;
}

ProjectObject* TreeViewModel::findByTreeViewIndex(int row) const
{
    if (row < 0 || row >= int(mItems.size()))
        return nullptr;
    return &mItems[std::size_t(row)]->projectObject();
}

TreeViewItem* TreeViewModel::findByPtr(const ProjectObject* object) const
{
    const int row = rowOf(object);
    return row < 0 ? nullptr : mItems[std::size_t(row)];
}

void TreeViewModel::refreshSelection()
{
    if (mItems.empty())
        return;
    // Selection is read live from the objects in data(), so nothing is stored; views are only told
    // to ask every row again. The previously selected object is not known here, hence the full
    // range.
    Q_EMIT dataChanged(index(0, 0), index(int(mItems.size()) - 1, 0), {SelectedRole});
}

void TreeViewModel::onProjectSelectionChanged(const ProjectBase&, ProjectObject&)
{
    refreshSelection();
}

void TreeViewModel::onProjectNameChanged(const std::string& name)
{
    // Row 0 is the project itself, as the flattening starts at the root.
    if (!mItems.empty())
        mItems.front()->setName(QString::fromStdString(name));
}

void TreeViewModel::onProjectObjectPropertyChanged(ProjectObject* object, ProjectObjectProperty property)
{
    const int row = rowOf(object);
    if (row < 0)
        return;
    // The object already holds its new name, so the row only repeats its texts; calling setName
    // would find no difference and stay silent.
    if (property == ProjectObjectProperty::Name)
        mItems[std::size_t(row)]->announceName();
    // Without a role list views treat every role as changed, which suits a property whose effect
    // on the roles is not worked out here.
    Q_EMIT dataChanged(index(row, 0), index(row, 0));
}

void TreeViewModel::onProjectObjectVisibleChanged(_3d::Model<float>* model)
{
    // The row reads the new visibility from its object. A model that is no shown project object is
    // ignored.
    if (TreeViewItem* item = findByPtr(ProjectObject::asProjectObject(model)))
        item->takeVisibility();
}

void TreeViewModel::onUpdateProjectObjectColorRequest(ProjectObject* object)
{
    TreeViewItem* item = findByPtr(object);
    // Also covers a null object, which has no row, before the colour is read below.
    if (item == nullptr)
        return;
    const glm::vec4& c = object->colors().currentColor;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const float scaled = c[i] * 255.0f;
        // Tested before the conversion, as casting an out-of-range float to int is undefined; the
        // negated form catches NaN as well. One bad component gives the row an invalid colour. The
        // fraction is cut off: 0.5 becomes 127.5 and then 127, and 1.0 becomes 255.
        if (!(scaled >= 0.0f && scaled < 256.0f)) {
            item->setIconBgColor(QColor());
            return;
        }
        v[i] = int(scaled);
    }
    item->setIconBgColor(QColor(v[0], v[1], v[2], v[3]));
}

void TreeViewModel::onObjectColorDisplayModeChanged(ObjectColorDisplayMode)
{
    // The mode affects every object's display colour, so all rows ask the settings again;
    // setIconBgColor stays silent where the colour comes out the same.
    for (TreeViewItem* item : mItems)
        item->setIconBgColor(mSettings.objectDisplayColor(&item->projectObject()));
}

void TreeViewModel::updateObjectsBgColor(const ProjectObjectSet& objects)
{
    // The set may hold objects that have no row, for instance filtered kinds; these are skipped.
    for (ProjectObject* object : objects)
        if (TreeViewItem* item = findByPtr(object))
            item->setIconBgColor(mSettings.objectDisplayColor(object));
}

void TreeViewModel::onObjectsRoleChanged(const ProjectObjectSet& objects, const std::string&)
{
    for (ProjectObject* object : objects)
        if (TreeViewItem* item = findByPtr(object)) {
            // A role can decide both the swatch and, in a project of type 1, the icon, so both are
            // worked out again.
            item->setIconBgColor(mSettings.objectDisplayColor(object));
            item->setIconType(iconTypeFor(*object));
        }
}

void TreeViewModel::updateObjectsColor(const ProjectObjectSet& objects, const QColor& colour)
{
    for (ProjectObject* object : objects)
        if (TreeViewItem* item = findByPtr(object))
            item->setIconBgColor(colour);
}

int TreeViewModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent has no rows, and nesting shows only in each row's
    // indentation.
    return parent.isValid() ? 0 : int(mItems.size());
}

QHash<int, QByteArray> TreeViewModel::roleNames() const
{
    return {
        {TreeItemRole, QByteArrayLiteral("treeItemRole")},
        {ExpandedRole, QByteArrayLiteral("expandedRole")},
        {IconTypeRole, QByteArrayLiteral("iconTypeRole")},
        {SelectedRole, QByteArrayLiteral("selectedRole")},
        {SelectableRole, QByteArrayLiteral("selectableRole")},
        {HasShowedChildrenRole, QByteArrayLiteral("hasShowedChildrenRole")},
        {RootRole, QByteArrayLiteral("rootRole")},
    };
}

QVariant TreeViewModel::data(const QModelIndex& index, int role) const
{
    // Refuses an index of another model or one that has outlived its row, since the row number is
    // used directly to reach the list.
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.column() != 0
        || index.row() >= int(mItems.size()))
        return {};
    TreeViewItem* item = mItems[std::size_t(index.row())];
    const ProjectObject& object = item->projectObject();
    switch (role) {
    // Passed as a plain QObject pointer that QML can read properties from. The model keeps
    // ownership, and a rebuild deletes the row, so the pointer must not be kept across a reset.
    case TreeItemRole: return QVariant::fromValue(static_cast<QObject*>(item));
    case ExpandedRole: return object.expanded();
    case IconTypeRole: return item->iconType();
    case SelectedRole: return object.selected();
    case SelectableRole: return matchesKinds(object.objectType(), SelectableRoleKinds);
    case HasShowedChildrenRole: return hasShowableChildren(object);
    case RootRole: return isRoot(object);
    default: return {};
    }
}

bool TreeViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= int(mItems.size()))
        return false;
    TreeViewItem& item = *mItems[std::size_t(index.row())];
    if (role == ExpandedRole) {
        // Read first, because setExpanded overwrites the object's flag and the old state would be
        // lost.
        const bool before = item.expanded();
        const bool wanted = value.toBool();
        // Runs even when the flag stays the same, which renews the hidden marks below the row; the
        // result is still false then, as the role's value did not change.
        setExpanded(index.row(), wanted);
        if (before == wanted)
            return false;
        Q_EMIT dataChanged(index, index, {role});
        return true;
    }
    if (role == SelectedRole) {
        // Returning early on an equal value keeps the row from announcing an unchanged selection,
        // as its setter does not compare.
        if (item.selected() == value.toBool())
            return false;
        item.setSelected(value.toBool());
        Q_EMIT dataChanged(index, index, {role});
        return true;
    }
    return false;
}

Qt::ItemFlags TreeViewModel::flags(const QModelIndex& index) const
{
    // Selecting and expanding go through setData with their own roles, not through Qt's selectable
    // flag, which is not offered here.
    return index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags;
}

} // namespace tarn::app
