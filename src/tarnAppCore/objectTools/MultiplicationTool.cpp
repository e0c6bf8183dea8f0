/*
 * Lays out copies of the current selection on a three-axis grid, first as previews and later as
 * real project objects. Property edits and selection changes queue one rebuild, which checks the
 * copy limit before the previews are made anew. The preview step files each copy's name and role
 * under its pointer, and applying uses that record to restore roles and settle names. Previews are
 * found again by their name prefix, so the record and the prefixed objects have to be cleared
 * together. Selection handling stays disconnected while copies are made or applied, because that
 * work changes the selection itself.
 */
#include "tarnAppCore/objectTools/MultiplicationTool.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/ReferenceRemovedUndoOperation.h"
#include "tarnAppCore/project/TrayNames.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/qmlModels/SelectionInfoModel.h"
#include "tarnAppCore/settings/EnumInternalData.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"

namespace tarn::app {

namespace {

// The selection filter, the cloning and the copy count share this mask, so the limit is checked
// against the same kinds that are cloned.
constexpr ProjectObjectType PatternKinds = ProjectObjectType::Reference | ProjectObjectType::Group
                                           | ProjectObjectType::Object;
constexpr ProjectObjectType PatternTopKinds = ProjectObjectType::Project | ProjectObjectType::Printer;

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Builds property names such as "XQuantity". updateSpacings() and generatePreview() look
// properties up by literal names, which have to match what this yields.
QString axisName(char axis, const char* item)
{
    return QString(QChar::fromLatin1(axis)) + QString::fromLatin1(item);
}

// While copies are made or applied: no selection handler of the tool, no selection information
// and no tree updates; everything resumes when the scope ends, on every path.
class PatternPause {
public:
    PatternPause(TarnApplication& application, std::function<void(bool)> connectSelection)
        : mApplication(application), mConnect(std::move(connectSelection))
    {
        // The handler goes first, so that nothing done while the other two are being paused can
        // queue a rebuild.
        mConnect(false);
        if (AppQmlModels* models = mApplication.qmlModelsIfAny())
            if (SelectionInfoModel* info = models->selectionInfoModel())
                info->pauseUpdate(true);
        mApplication.services().emitTreeViewRequestPause(true);
    }
    // Resumes in the reverse order of the constructor. The selection handler comes back last, so
    // whatever the resumed updates set off does not reach the tool.
    ~PatternPause()
    {
        mApplication.services().emitTreeViewRequestPause(false);
        if (AppQmlModels* models = mApplication.qmlModelsIfAny())
            if (SelectionInfoModel* info = models->selectionInfoModel())
                info->pauseUpdate(false);
        mConnect(true);
    }
    // A copy would run the destructor's resume calls a second time, so the pause cannot be copied.
    PatternPause(const PatternPause&) = delete;
    PatternPause& operator=(const PatternPause&) = delete;

private:
    TarnApplication& mApplication;
    std::function<void(bool)> mConnect;
};

} // namespace

MultiplicationTool::MultiplicationTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent), mTempPrefix("_TempGroup_"), mCreateInGroup(true),
      mReceiver(std::make_unique<QObject>())
{
    for (const char axis : {'X', 'Y', 'Z'}) {
        const QString category = QString(QChar::fromLatin1(axis)) + QStringLiteral(" Axis");
        auto* count = new IntPropertyItem(nullptr);
        count->setName(axisName(axis, "Quantity"));
        count->setViewName(QStringLiteral("Quantity"));
        count->setCategory(category);
        // The hard range is 1 to 100, while the warning range ends at 10. A quantity of 1 leaves
        // the axis without copies.
        count->setMinValue(QVariant(1));
        count->setMaxValue(QVariant(100));
        count->setMinWarningValue(QVariant(1));
        count->setMaxWarningValue(QVariant(10));
        count->setStepSmall(1);
        count->setDefaultValue(QVariant(1));
        count->setValue(QVariant(1));
        count->setToolTip(QStringLiteral("Count of objects along axis"));
        addProperty(count);
        connect(count, this, &MultiplicationTool::onValueChanged);

        auto* type = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
        type->setName(axisName(axis, "Spacing"));
        type->setViewName(QStringLiteral("Distance type"));
        type->setCategory(category);
        type->setToolTip(QStringLiteral("Spacing options"));
        DynamicArray<EnumInternalData> choices;
        const QString texts[] = {QStringLiteral("Spacing"), QStringLiteral("Distance"),
                                 QStringLiteral("Inclusion Extent"), QStringLiteral("Extent")};
        // The index is the distance type that pitch() and distanceForPitch() switch on, so the
        // order of the texts and icons must follow their cases.
        for (int i = 0; i < 4; ++i)
            choices.push_back(EnumInternalData{i, i, false, texts[i]});
        type->setEnumData(choices);
        type->setIcons({"spacing.svg", "distance.svg", "inclusionExtent.svg", "extent.svg"});
        type->setCurrentIndex(0);
        addProperty(type);
        connect(type, this, &MultiplicationTool::onDistanceTypeChanged);

        auto* distance = new DecimalPropertyItem(nullptr);
        distance->setName(axisName(axis, "Distance"));
        distance->setViewName(QStringLiteral("Distance"));
        distance->setCategory(category);
        distance->setStepSmall(0.1);
        distance->setParameterType(slicer::SlicerParameterType::Distance);
        distance->setParameterUnit(slicer::SlicerParameterUnit::mm);
        distance->setDefaultValue(QVariant(0.0));
        distance->setValue(QVariant(0.0));
        distance->setToolTip(QStringLiteral("Distance between objects"));
        addProperty(distance);
        connect(distance, this, &MultiplicationTool::onValueChanged);
    }
    auto* grouped = new BoolPropertyItem(nullptr);
    grouped->setName(QStringLiteral("CreateInGroup"));
    grouped->setViewName(QStringLiteral("Create in group"));
    grouped->setDefaultValue(QVariant(mCreateInGroup));
    grouped->setValue(QVariant(mCreateInGroup));
    grouped->setToolTip(QStringLiteral("If checked, the objects will be created in a group"));
    addProperty(grouped);
    connect(grouped, this, &MultiplicationTool::onCreateGroupedChanged);
    addProperty(new VerticalSpacerPropertyItem(nullptr, false, 24));
    auto* apply = new ActionPropertyItem(nullptr);
    apply->setName(QStringLiteral("Apply"));
    apply->setViewName(QStringLiteral("Apply Multiplication"));
    addProperty(apply);
    connect(apply, this, &MultiplicationTool::onApplyClicked);
    // Takes over the initial types, so that the first change of a type has an old value to be
    // compared with.
    updateSpacings();
}

// The project's signal holds a plain pointer to the tool and must be disconnected before the tool
// goes. Destroying the receiver also drops a rebuild still queued on it, whose lambda captures
// this.
MultiplicationTool::~MultiplicationTool()
{
    connectProject(nullptr);
    mReceiver.reset();
}

// Drops the former connection before making a new one, so repeated calls leave a single
// connection. Passing null only disconnects. mProject doubles as the mark that the handler is
// connected, which generatePreview() and onApply() read.
void MultiplicationTool::connectProject(ProjectBase* project)
{
    if (mProject != nullptr)
        mProject->mSelectionChanged.disconnect<&MultiplicationTool::onSelectionChanged>(this);
    mProject = project;
    if (mProject != nullptr)
        mProject->mSelectionChanged.connect<&MultiplicationTool::onSelectionChanged>(this);
}

// With distance 100, quantity 5 and extent 20 the types 0 to 3 give 120, 100, (100 - 20) / 4 = 20
// and 100 / 4 = 25.
float MultiplicationTool::pitch(int type, float distance, int quantity, float extent)
{
    // One place has no neighbour; returning here also keeps the divisions by quantity - 1 away
    // from zero.
    if (quantity < 2)
        return 0.0f;
    switch (type) {
    case 0:
        return distance + extent;
    case 1:
        return distance;
    case 2:
        // A distance below the extent gives a negative pitch: distance 10, extent 20 and quantity
        // 5 give -2.5, so the copies run the other way.
        return (distance - extent) / float(quantity - 1);
    case 3:
        return distance / float(quantity - 1);
    default:
        return 0.0f;
    }
}

// Inverse of pitch() for quantities of at least 2. A pitch of 25 with quantity 5 and extent 20
// gives 5, 25, 120 and 100 for the types 0 to 3.
float MultiplicationTool::distanceForPitch(int type, float pitch, int quantity, float extent)
{
    switch (type) {
    case 0:
        return pitch - extent;
    case 1:
        return pitch;
    case 2:
        return pitch * float(quantity - 1) + extent;
    case 3:
        return pitch * float(quantity - 1);
    default:
        return pitch;
    }
}

// The result is a loop bound and a factor of the copy count, so a property that reads as 0 still
// counts as one place.
int MultiplicationTool::quantity(char axis) const
{
    return std::max(1, propertyValue(axisName(axis, "Quantity")).toInt());
}

// Overwrites the remembered types. A caller that needs the former ones, as onDistanceTypeChanged()
// does, must read them first.
void MultiplicationTool::updateSpacings()
{
    mXSpacingType = propertyValue(QStringLiteral("XSpacing")).toInt();
    mZSpacingType = propertyValue(QStringLiteral("ZSpacing")).toInt();
    mYSpacingType = propertyValue(QStringLiteral("YSpacing")).toInt();
}

// Returns selected objects at every level, nested ones included; onApply() reduces them to the top
// level itself. Without a project the set is empty.
ProjectObjectSet MultiplicationTool::multiplicablesFromSelection() const
{
    ProjectObjectSet result;
    ProjectBase* project = mApplication.services().project();
    if (project == nullptr)
        return result;
    for (ProjectObject* object : project->selection(AllKinds)) {
        if (!matchesKinds(object->objectType(), PatternKinds))
            continue;
        // A reference flagged as removed is still an object of the project, but must not add to
        // the bounding box or be taken as a source.
        if (object->objectType() == ProjectObjectType::Reference && object->hasRemovedFlag())
            continue;
        result.insert(object);
    }
    return result;
}

// An object that is itself of one of the kinds becomes its own key. Otherwise the key is what
// firstParentOfType() returns, so callers have to reckon with a null key.
std::unordered_map<ProjectObject*, ProjectObjectSet> MultiplicationTool::separateByTopParent(
    const ProjectObjectSet& objects, ProjectObjectType kinds)
{
    std::unordered_map<ProjectObject*, ProjectObjectSet> result;
    for (ProjectObject* object : objects) {
        ProjectObject* top = matchesKinds(object->objectType(), kinds) ? object : object->firstParentOfType(kinds);
        result[top].insert(object);
    }
    return result;
}

void MultiplicationTool::clearTempObjects()
{
    if (ProjectBase* project = mApplication.services().project())
        project->eraseWithPrefix(mTempPrefix);
    // The keys point to the objects just erased, so keeping the entries would leave dangling
    // pointers for onApply() to follow.
    mCloneSources.clear();
}

void MultiplicationTool::onValueChanged(const QVariant&)
{
    // While rebuild() writes the accepted quantities back, those writes must not queue another
    // rebuild.
    if (!mRestoring)
        scheduleRebuild();
}

void MultiplicationTool::onSelectionChanged(const ProjectBase&, ProjectObject&)
{
    scheduleRebuild();
}

// Needs no rebuild: the previews look the same either way, and the flag is read when the pattern
// is applied.
void MultiplicationTool::onCreateGroupedChanged(const QVariant& value)
{
    mCreateInGroup = value.toBool();
}

// Several edits in one event-loop turn end in one rebuild, because the flag stays set until the
// queued call runs.
void MultiplicationTool::scheduleRebuild()
{
    if (mRebuildPending)
        return;
    mRebuildPending = true;
    QMetaObject::invokeMethod(mReceiver.get(), [this] { rebuild(); }, Qt::QueuedConnection);
}

long long MultiplicationTool::objectsPerPlace() const
{
    ProjectBase* project = mApplication.services().project();
    if (project == nullptr)
        return 0;
    long long count = 0;
    // Each place gets a copy of every top-level selected object with what it holds.
    for (ProjectObject* member : project->topLevelSelection(PatternKinds)) {
        if (!matchesKinds(member->objectType(), PatternKinds))
            continue;
        // The member counts along with its contents: a selected group holding two objects adds 3.
        member->for_self_and_each([&count](ProjectObject* part) {
            if (matchesKinds(part->objectType(), PatternKinds))
                ++count;
        });
    }
    return count;
}

void MultiplicationTool::rebuild()
{
    // Cleared before the work, so that a change arriving during the rebuild can queue the next
    // one.
    mRebuildPending = false;
    // A call queued before the tool was deactivated can still arrive afterwards and must not bring
    // previews back.
    if (!mActive)
        return;
    const std::array<int, 3> wanted{quantity('X'), quantity('Y'), quantity('Z')};
    const long long perPlace = objectsPerPlace();
    const auto copiesOf = [perPlace](const std::array<int, 3>& counts) {
        // The first place holds the sources and is not copied: 10 x 10 x 10 places with 2 objects
        // each make (1000 - 1) * 2 = 1998 copies. The cast widens the whole product before it is
        // multiplied.
        return ((long long)counts[0] * counts[1] * counts[2] - 1) * perPlace;
    };
    const long long copies = copiesOf(wanted);
    // For one object, 22 x 22 x 22 places ask for 10647 copies and are refused, while 21 x 21 x 21
    // ask for 9260 and pass. The fallback of 1 x 1 x 1 asks for none, so it fits whatever the
    // selection.
    if (copies > MaxCopies) {
        // A selection that grew may make the last accepted quantities too many as well.
        if (copiesOf(mAccepted) > MaxCopies)
            mAccepted = {1, 1, 1};
        mRestoring = true;
        // The index runs X, Y, Z, the same order in which wanted and mAccepted are filled.
        for (int i = 0; i < 3; ++i)
            if (PropertyItem* item = propertyItem(axisName("XYZ"[i], "Quantity")))
                item->setValue(QVariant(mAccepted[i]));
        mRestoring = false;
        log::info("MultiplicationTool: {} copies refused, at most {}", copies, MaxCopies);
        mApplication.showGeneralMessagePopup(
            QStringLiteral("PATTERN"),
            QStringLiteral("A pattern makes at most %1 copies; %2 x %3 x %4 places of %5 objects ask for %6. "
                           "The quantities go back to %7 x %8 x %9.")
                .arg(MaxCopies)
                .arg(wanted[0])
                .arg(wanted[1])
                .arg(wanted[2])
                .arg(perPlace)
                .arg(copies)
                .arg(mAccepted[0])
                .arg(mAccepted[1])
                .arg(mAccepted[2]),
            {QStringLiteral("OK")});
        // The refusal may come from a changed selection, so the previews are made again even
        // though the quantities went back.
        generatePreview();
        return;
    }
    mAccepted = wanted;
    generatePreview();
}

// Keeps the copies where they are when a distance type changes, by rewriting the distance. Going
// from type 0 to type 3 with distance 5, extent 20 and quantity 5 keeps the pitch of 25 and turns
// the distance into 100.
void MultiplicationTool::onDistanceTypeChanged(const QVariant&)
{
    // The order X, Z, Y lines the tool's axes up with the scene's x, y and z, so one index serves
    // types, axes and extents.
    const int oldTypes[3] = {mXSpacingType, mZSpacingType, mYSpacingType};
    updateSpacings();
    const int newTypes[3] = {mXSpacingType, mZSpacingType, mYSpacingType};
    const AABBox3T<float> box = ProjectBase::mergedBoundingBox(multiplicablesFromSelection());
    if (!box.isProper())
        return;
    const char axes[3] = {'X', 'Z', 'Y'};
    const glm::vec3 size = box.max - box.min;
    const float extents[3] = {size.x, size.y, size.z};
    for (int a = 0; a < 3; ++a) {
        if (oldTypes[a] == newTypes[a])
            continue;
        const int n = quantity(axes[a]);
        // With a single place there is no pitch to keep, so the number entered stays as it is
        // under the new type.
        if (n < 2)
            return;
        const QString name = axisName(axes[a], "Distance");
        const float d = propertyValue(name).toFloat();
        const float p = pitch(oldTypes[a], d, n, extents[a]);
        if (PropertyItem* item = propertyItem(name))
            item->setValue(QVariant(double(distanceForPitch(newTypes[a], p, n, extents[a]))));
        // One choice changes the type of one axis, and updateSpacings() has taken over all three,
        // so the first difference found is the only one.
        return;
    }
}

void MultiplicationTool::generatePreview()
{
    ProjectBase* project = mApplication.services().project();
    if (project == nullptr)
        return;
    // Remembers whether the handler was connected, so that the pause restores that state. On
    // activation it is not yet connected, and the pause then leaves it so.
    const bool active = mProject != nullptr;
    PatternPause pause(mApplication, [this, project, active](bool on) {
        if (active)
            connectProject(on ? project : nullptr);
    });
    // Also happens when nothing proper is selected: the old previews go and the return below
    // leaves none.
    clearTempObjects();
    const AABBox3T<float> box = ProjectBase::mergedBoundingBox(multiplicablesFromSelection());
    if (!box.isProper())
        return;
    const glm::vec3 size = box.max - box.min;
    const int nX = quantity('X'), nY = quantity('Y'), nZ = quantity('Z');
    const float pX = pitch(mXSpacingType, propertyValue(QStringLiteral("XDistance")).toFloat(), nX, size.x);
    // The tool's Y runs along scene z and its Z along scene y, hence the crossed extents here and
    // in the next line.
    const float pY = pitch(mYSpacingType, propertyValue(QStringLiteral("YDistance")).toFloat(), nY, size.z);
    const float pZ = pitch(mZSpacingType, propertyValue(QStringLiteral("ZDistance")).toFloat(), nZ, size.y);
    const bool resolving = project->nameResolvingEnabled();
    // The names composed below must stay exact, since resolveCloneNames() later cuts them by
    // length. The former setting comes back after the loops.
    project->setNameResolvingEnabled(false);
    for (int i = 0; i < nX; ++i)
        for (int j = 0; j < nZ; ++j)
            for (int k = 0; k < nY; ++k) {
                // This place is where the sources stand.
                if (i == 0 && j == 0 && k == 0)
                    continue;
                for (ProjectObject* copy : project->cloneTopLevelSelection(PatternKinds, mTempPrefix)) {
                    // Recorded before the indices are appended, so the length of the stored name
                    // marks where the base name ends. It still includes the prefix.
                    mCloneSources[copy] = CloneSourceData{copy->name(), copy->role()};
                    // The indices follow the loops, so the second one counts along the tool's Z
                    // and the third along its Y.
                    copy->setName(copy->name() + "[" + std::to_string(i) + "][" + std::to_string(j) + "]["
                                  + std::to_string(k) + "]");
                    // Works on the absolute transform, so the offsets run along the scene's axes
                    // however the copy's parent is placed.
                    _3d::Transform<float> placed = copy->absoluteTransform();
                    placed.setTranslation(placed.translation()
                                          + glm::vec3(float(i) * pX, float(j) * pZ, -float(k) * pY));
                    copy->setAbsoluteTransform(placed);
                    copy->for_self_and_each([&](ProjectObject* part) {
                        // The copy has its entry already; writing it again would store the name
                        // with its indices.
                        if (part != copy)
                            mCloneSources[part] = CloneSourceData{part->name(), part->role()};
                        // The role is overwritten on every part, and onApply() brings the recorded
                        // one back.
                        part->setRole("Preview");
                    });
                }
            }
    project->setNameResolvingEnabled(resolving);
}

// Cuts the prefix off and gives copies that share a parent and a base name one common postfix.
// "_TempGroup_Cube[1][0][0]" is filed under "_TempGroup_Cube" and becomes "Cube[1][0][0]" plus
// that postfix.
void MultiplicationTool::resolveCloneNames(const ProjectObjectSet& copies)
{
    std::map<std::pair<ProjectObject*, std::string>, DynamicArray<ProjectObject*>> filed;
    for (ProjectObject* copy : copies) {
        const auto source = mCloneSources.find(copy);
        // The stored length counts the prefix, so the base has to be taken before the prefix is
        // cut. A copy without an entry uses its whole name as base.
        const std::size_t baseLength = source != mCloneSources.end() ? source->second.name.size() : copy->name().size();
        const std::string base = copy->name().substr(0, baseLength);
        // The minimum keeps substr() from throwing on a name shorter than the prefix.
        copy->setName(copy->name().substr(std::min(mTempPrefix.size(), copy->name().size())));
        filed[{copy->parent(), base}].push_back(copy);
    }
    for (auto& [key, members] : filed) {
        DynamicArray<std::string> names;
        for (ProjectObject* member : members)
            names.push_back(member->name());
        // All names are resolved together, so the indices keep telling the members apart. A key
        // exists only once a member was filed under it, so front() is valid.
        const std::string postfix = ObjectNameGenerator::resolvedPostfix(*members.front(), names);
        for (ProjectObject* member : members)
            member->setName(member->name() + postfix);
    }
}

// Turns the previews into real objects. It has to run before clearTempObjects(), which would erase
// them as long as they carry the prefix.
void MultiplicationTool::onApply()
{
    ApplicationServices& services = mApplication.services();
    ProjectBase* project = services.project();
    if (project == nullptr)
        return;
    for (const auto& [object, source] : mCloneSources)
        object->setRole(source.role);
    ProjectObjectSet temporaries;
    // The copies are gathered before anything is changed, as the steps below rename them and move
    // them about in the tree being walked.
    project->for_each([&](ProjectObject* object) {
        if (startsWith(object->name(), mTempPrefix))
            temporaries.insert(object);
    });
    if (temporaries.empty())
        return;
    const bool active = mProject != nullptr;
    PatternPause pause(mApplication, [this, project, active](bool on) {
        if (active)
            connectProject(on ? project : nullptr);
    });
    std::unordered_map<ProjectObject*, ProjectObjectSet> sources;
    UndoOperationGroup* group = nullptr;
    if (mCreateInGroup) {
        // Read before the copies are marked as selected below, or they would count as sources too.
        // Only top-level sources are kept, because what they hold moves along with them.
        sources = separateByTopParent(ProjectBase::topLevelObjects(multiplicablesFromSelection()), PatternTopKinds);
        const QString name = QString::fromLatin1(UndoName);
        group = services.undoEngine().pendingOperationGroup(name, name);
    }
    const bool resolving = project->nameResolvingEnabled();
    project->setNameResolvingEnabled(false);
    const bool prepare = project->projectType() == PageType::Prepare;
    // The copies in the order of the tree, grouped by their tray (or project).
    DynamicArray<ProjectObject*> tops;
    std::unordered_map<ProjectObject*, ProjectObjectSet> copiesByTop;
    for (ProjectObject* copy : temporaries) {
        ProjectObject* top = copy->firstParentOfType(PatternTopKinds);
        // The hash map has no dependable order, so the first sight of each parent is noted in
        // tops.
        if (copiesByTop.find(top) == copiesByTop.end())
            tops.push_back(top);
        copiesByTop[top].insert(copy);
    }
    for (ProjectObject* top : tops) {
        const ProjectObjectSet& copies = copiesByTop[top];
        ProjectObject* patternGroup = nullptr;
        if (mCreateInGroup) {
            patternGroup = new ProjectObject();
            patternGroup->setName("Pattern group");
            patternGroup->setObjectType(ProjectObjectType::Group);
            patternGroup->setRole("Contour");
            // Until it joins its tray the group stands where the tray does, so that what moves into
            // it keeps its place in the world; it joins with the identity.
            if (top != nullptr)
                patternGroup->transform() = _3d::Transform<float>(top->absoluteTransform().matrix());
            // Inside a new group the indices are enough to tell the copies of a source apart, so
            // no postfix is added.
            for (ProjectObject* copy : copies)
                copy->setName(copy->name().substr(std::min(mTempPrefix.size(), copy->name().size())));
        } else {
            resolveCloneNames(copies);
        }
        for (ProjectObject* copy : copies) {
            // The parts are listed before their types change, and the copy itself comes last,
            // after what it holds.
            std::vector<ProjectObject*> parts;
            copy->for_each([&](ProjectObject* part) { parts.push_back(part); });
            parts.push_back(copy);
            for (ProjectObject* part : parts) {
                // A reference is recognised by its class, whatever its object type says, so this
                // test precedes the phantom kinds. Parts that match none of the three get neither
                // contours nor selection.
                if (dynamic_cast<ProjectObjectReference*>(part) != nullptr)
                    part->setObjectType(ProjectObjectType::Reference);
                else if (part->objectType() == ProjectObjectType::PhantomGroup)
                    part->setObjectType(ProjectObjectType::Group);
                else if (part->objectType() == ProjectObjectType::PhantomObject)
                    part->setObjectType(ProjectObjectType::Object);
                else
                    continue;
                part->detectContours();
                part->setSelectedSilent(true);
            }
            if (patternGroup != nullptr) {
                copy->setParentKeepAbsoluteTransform(patternGroup);
            } else {
                // Out and back in under the same parent: the placement stays as it is.
                ProjectObject* former = copy->parent();
                // Parent and local transform are saved before the copy is detached, as both are
                // needed to put it back.
                const _3d::Transform<float> local = copy->transform();
                copy->setParent(nullptr);
                copy->transform() = local;
                services.projectOperations().addObjects(ProjectObjectSet{copy}, former, false);
            }
        }
        if (patternGroup == nullptr)
            continue;
        patternGroup->setSelectedSilent(true);
        // The parent of some copies may have no sources of its own; the set is then empty and the
        // group holds copies only.
        const auto found = sources.find(top);
        const ProjectObjectSet own = found != sources.end() ? found->second : ProjectObjectSet{};
        std::vector<const ProjectObjectReference*> replaced;
        // Outside the prepare page the sources themselves move into the group. On it, a reference
        // stays behind, hidden and flagged as removed, and a clone goes into the group in its
        // stead.
        if (!prepare) {
            if (!own.empty())
                services.projectOperations().moveObjects(own, *patternGroup);
        } else {
            for (ProjectObject* source : own) {
                if (auto* reference = dynamic_cast<ProjectObjectReference*>(source)) {
                    ProjectObjectReference* copy = reference->clone();
                    // The undo entry is made before the flag, visibility and selection of the
                    // reference change.
                    group->push_back(new ReferenceRemovedUndoOperation(*reference, false, true));
                    reference->setRemovedFlag(true);
                    reference->setVisible(false);
                    reference->setSelectedSilent(false);
                    group->push_back(new MoveUndoOperation(copy, nullptr, patternGroup, true));
                    // The clone first joins the reference's parent, so that its world placement is
                    // worked out from there before the next call preserves it. Its undo entry
                    // names no former parent, since it had none.
                    copy->setParent(reference->parent());
                    copy->setParentKeepAbsoluteTransform(patternGroup);
                    replaced.push_back(reference);
                } else {
                    // source->parent() has to be read before the next line replaces it.
                    group->push_back(new MoveUndoOperation(source, source->parent(), patternGroup, true));
                    source->setParentKeepAbsoluteTransform(patternGroup);
                }
            }
        }
        // The contents were placed relative to a group standing at the tray. With a tray at x =
        // 300, a copy at world x = 350 has local x = 50, and an identity group under that tray
        // gives 350 again.
        patternGroup->transform() = _3d::Transform<float>();
        services.projectOperations().addObjects(ProjectObjectSet{patternGroup}, top, false);
        // The taken-off reference keeps its row and its name: its fresh copy takes a number.
        for (const ProjectObjectReference* reference : replaced)
            giveCopiesOtherNamesThan(*project, *reference);
    }
    // The copies are ordinary objects from here on, and their recorded preview data must not be
    // applied to them again.
    mCloneSources.clear();
    project->setNameResolvingEnabled(resolving);
    // Packing and the change notice run with name resolving restored, but still under the pause,
    // which ends when the function returns.
    services.prepareProject().autoPackPrinters({});
    project->onProjectChanged(*project, nullptr, nullptr);
}

void MultiplicationTool::onApplyClicked(const QVariant&)
{
    onApply();
    // The pattern is applied already, so the tool closes with Cancel: Apply would make
    // onDeactivated() call onApply() again. The applied copies have lost the prefix and survive
    // the clean-up.
    if (auto* button = qobject_cast<RibbonToolButton*>(mParent))
        button->setActive(false, ToolApplyMode::Cancel);
    else
        log::error("Assertion failed [ribbonItem] : Parent should be RibbonToolButton. Item name: {}", mId);
}

void MultiplicationTool::onActivated()
{
    TarnTool::onActivated();
    mActive = true;
    // The quantities present at activation are the first ones a refused edit falls back to.
    mAccepted = {quantity('X'), quantity('Y'), quantity('Z')};
    generatePreview();
    // Connected after the first preview, so that making it cannot queue a rebuild.
    connectProject(mApplication.services().project());
}

void MultiplicationTool::onDeactivated(ToolApplyMode mode)
{
    // Applying comes before the clean-up below, which erases whatever still carries the prefix. In
    // the other modes that is the whole pattern.
    if (mode == ToolApplyMode::Apply)
        onApply();
    TarnTool::onDeactivated(mode);
    mActive = false;
    // Disconnected before the previews are erased, so that a selection change caused by this
    // queues nothing.
    connectProject(nullptr);
    mApplication.services().emitTreeViewRequestPause(true);
    clearTempObjects();
    mApplication.services().emitTreeViewRequestPause(false);
}

} // namespace tarn::app
