/*
 * Writes strategies, roles, colour settings and heads into project objects and paints them when
 * the application shows that kind of colour. The calls for one object wrap it in a set and use the
 * set form, which gathers the changed objects and signals them once after its loop. The reApply
 * calls feed an object's stored value through the same path, so that its look follows a changed
 * list or colour mode. Only setCurrentStrategyAndApply records an undo step; the other calls leave
 * that to their caller.
 */
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/StrategyUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::app {

namespace {

// Also the answer of objectHeadColorByHead when there is no active printer or no such head.
const glm::vec4 unknownStrategyColor(1.0f, 0.0f, 0.0f, 1.0f);

// None, PhantomObject and PhantomGroup are never re-applied.
bool isPhantom(const ProjectObject& object)
{
    return matchesKinds(object.objectType(), ProjectObjectType::PhantomObject | ProjectObjectType::PhantomGroup);
}

template <typename F>
void forEachBelow(const ProjectBase& project, F&& f)
{
    project.for_each([&](ProjectObject* object) { f(*object); });
}

bool sameColor(const glm::vec4& a, const glm::vec4& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

void SequenceIdHandler::applyStrategy(const ProjectObjectSet& objects, const std::string& name)
{
    // Looked up once for the whole set. A null entry does not stop the call: the name is still
    // stored, and red marks it as unregistered.
    const Entry* entry = strategyByName(name);
    const bool paint = mApplication.canApplyStrategyColors();
    ProjectObjectSet changed;
    for (ProjectObject* object : objects) {
        if (object->strategy() != name) {
            object->setStrategy(name);
            changed.insert(object);
        }
        if (paint) {
            const glm::vec4 color = entry != nullptr ? glm::vec4(entry->color, 1.0f) : unknownStrategyColor;
            // Checked apart from the name, because an object can hold the right strategy and still
            // show an old colour. renameStrategy and duplicateStrategy depend on this when they
            // apply a name to the objects that already have it. An object that was only repainted
            // counts as changed too.
            if (!sameColor(color, object->colors().currentColor)) {
                object->setColor(color);
                changed.insert(object);
            }
        }
    }
    // Signalled after the loop, so listeners find the whole set updated, and not at all when
    // nothing changed.
    if (!changed.empty())
        objectsStrategyChanged(changed, name);
}

void SequenceIdHandler::applyStrategy(ProjectObject& object, const std::string& name)
{
    applyStrategy(ProjectObjectSet{&object}, name);
}

void SequenceIdHandler::applyRole(const ProjectObjectSet& objects, const std::string& name)
{
    const std::string role = roleByName(name) != nullptr ? name : std::string();
    ProjectObjectSet changed;
    for (ProjectObject* object : objects) {
        const std::string before = object->role();
        object->setRole(role);
        // The role is read back instead of being compared with the requested one, so only a real
        // change of the object is reported.
        if (object->role() != before)
            changed.insert(object);
    }
    if (!changed.empty())
        objectsRoleChanged(changed, name);
}

void SequenceIdHandler::applyRole(ProjectObject& object, const std::string& name)
{
    applyRole(ProjectObjectSet{&object}, name);
}

void SequenceIdHandler::setCurrentStrategyAndApply(const std::string& name, const ProjectObjectSet& objects)
{
    // Kept before setCurrentStrategy overwrites it; the undo operation needs the old and the new
    // current strategy.
    const std::string previous = mCurrentStrategy;
    setCurrentStrategy(name);
    // Has to be gathered before applyStrategy runs, since afterwards no object would differ from
    // the name. If the set stays empty, the current strategy still changes, but without an undo
    // step.
    ProjectObjectSet changing;
    for (ProjectObject* object : objects)
        if (object->strategy() != name)
            changing.insert(object);
    if (!changing.empty()) {
        UndoOperationGroup* group =
            mApplication.undoEngine().pendingOperationGroup(QStringLiteral("Object(s) strategy change"), QString());
        // Created while the objects still hold their old strategies.
        group->push_back(new StrategyUndoOperation(*this, changing, previous, mCurrentStrategy));
    }
    // Takes all objects, not just the changing ones, so that those already on this strategy are
    // repainted if their colour is out of date.
    applyStrategy(objects, name);
}

void SequenceIdHandler::applyObjectColor(const ProjectObjectSet& objects, const std::string& name)
{
    const Entry* entry = objectColorByName(name);
    if (entry == nullptr)
        return;
    const glm::vec4 color(entry->color, 1.0f);
    const bool paint = mApplication.canApplyDesignColors();
    ProjectObjectSet changed;
    for (ProjectObject* object : objects) {
        const std::string before = object->colorSetting();
        object->setColorSetting(name);
        if (object->colorSetting() != before)
            changed.insert(object);
        // Painted even when the setting was already this one, which is what reApplyObjectColor
        // needs. Such a repaint alone is not signalled.
        if (paint)
            object->setColor(color);
    }
    if (!changed.empty())
        objectsColorChanged(changed, name);
}

void SequenceIdHandler::applyObjectColor(ProjectObject& object, const std::string& name)
{
    applyObjectColor(ProjectObjectSet{&object}, name);
}

void SequenceIdHandler::applyHead(const ProjectObjectSet& objects, int head)
{
    const bool paint = mApplication.canApplyHeadColors();
    ProjectObjectSet changed;
    for (ProjectObject* object : objects) {
        const int before = object->head();
        object->setHead(head);
        if (object->head() != before)
            changed.insert(object);
        // Uses the head the object reports after the call, not the argument, so the colour matches
        // what was stored.
        if (paint)
            object->setColor(objectHeadColorByHead(object->head()));
        // Without a printer above the object the cast gives null and the step is skipped. It runs
        // after setHead so that the tray works with the new head.
        if (auto* tray = dynamic_cast<PrinterObject*>(object->firstParentOfType(ProjectObjectType::Printer)))
            tray->updateExternalModelPassParams(object);
    }
    if (!changed.empty())
        objectsHeadChanged(changed, head);
}

void SequenceIdHandler::applyHead(ProjectObject& object, int head)
{
    applyHead(ProjectObjectSet{&object}, head);
}

glm::vec4 SequenceIdHandler::objectHeadColorByHead(int head) const
{
    const AppSettings* settings = mApplication.settings();
    if (settings == nullptr || !settings->printers.hasActSetting())
        return unknownStrategyColor;
    const auto& heads = settings->printers.getActSetting().heads;
    // With two heads, -1 and 0 give the first head's colour, 1 the second's, and 2 or -2 give red.
    // The negative test has to come before the cast, which would turn -2 into a huge index.
    const int index = head == -1 ? 0 : head;
    if (index < 0 || static_cast<std::size_t>(index) >= heads.size())
        return unknownStrategyColor;
    // A head is shown in the colour of the filament it prints.
    return glm::vec4(heads[static_cast<std::size_t>(index)].filament.color, 1.0f);
}

void SequenceIdHandler::reApplyStrategy(ProjectObject& object)
{
    if (isPhantom(object))
        return;
    // Other kinds without a strategy are left alone. A Reference or Object without one goes on,
    // and if no entry has the empty name it is painted red while strategy colours are shown.
    if (object.strategy().empty()
        && !matchesKinds(object.objectType(), ProjectObjectType::Reference | ProjectObjectType::Object))
        return;
    const std::string name = object.strategy();
    applyStrategy(object, name);
}

void SequenceIdHandler::reApplyRole(ProjectObject& object)
{
    if (isPhantom(object))
        return;
    // A copy, because applyRole changes the object's role and still passes the name to its signal
    // afterwards. A role that has left the list is cleared here.
    const std::string name = object.role();
    applyRole(object, name);
}

void SequenceIdHandler::reApplyObjectColor(ProjectObject& object)
{
    if (isPhantom(object))
        return;
    // An empty or unregistered setting ends in applyObjectColor's early return, so the object
    // keeps its present colour.
    const std::string name = object.colorSetting();
    applyObjectColor(object, name);
}

void SequenceIdHandler::reApplyHead(ProjectObject& object)
{
    if (isPhantom(object))
        return;
    // The value is the one already stored, so the useful effect is the repaint and the tray's
    // refresh.
    applyHead(object, object.head());
}

// Objects go through one at a time, so listeners get a signal per changed object, not one for the
// project.
void SequenceIdHandler::reApplyStrategy(const ProjectBase& project)
{
    forEachBelow(project, [&](ProjectObject& object) { reApplyStrategy(object); });
}

void SequenceIdHandler::reApplyRole(const ProjectBase& project)
{
    forEachBelow(project, [&](ProjectObject& object) { reApplyRole(object); });
}

void SequenceIdHandler::reApplyObjectColor(const ProjectBase& project)
{
    forEachBelow(project, [&](ProjectObject& object) { reApplyObjectColor(object); });
}

void SequenceIdHandler::reApplyHead(const ProjectBase& project)
{
    forEachBelow(project, [&](ProjectObject& object) { reApplyHead(object); });
}

void SequenceIdHandler::applyStrategyOnObjects(const std::string& from, const std::string& to)
{
    // Gathered first and applied in one call, which gives a single signal. With from equal to to,
    // no name changes and only outdated colours are repainted.
    ProjectObjectSet found;
    for (ProjectObject* object : pageObjects())
        if (object->strategy() == from)
            found.insert(object);
    if (!found.empty())
        applyStrategy(found, to);
}

std::unordered_set<std::string> SequenceIdHandler::strategiesFromProjectSelection() const
{
    std::unordered_set<std::string> names;
    const ProjectBase* project = mApplication.project();
    if (project == nullptr)
        return names;
    // An object without a strategy counts as "Easy": a selection holding "", "Easy" and "Fine"
    // gives two names. With no project or nothing selected the result is empty.
    for (const ProjectObject* object : project->flattenSelection(AllKinds))
        names.insert(object->strategy().empty() ? DefaultStrategy : object->strategy());
    return names;
}

std::unordered_set<std::string> SequenceIdHandler::rolesFromProjectSelection() const
{
    std::unordered_set<std::string> names;
    const ProjectBase* project = mApplication.project();
    if (project == nullptr)
        return names;
    // Objects without a role add nothing, so an empty result can also mean that the selection has
    // no roles.
    for (const ProjectObject* object : project->flattenSelection(AllKinds))
        if (!object->role().empty())
            names.insert(object->role());
    return names;
}

} // namespace tarn::app
