#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/StrategyUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::app {

namespace {

const glm::vec4 unknownStrategyColor(1.0f, 0.0f, 0.0f, 1.0f);

bool sameColor(const glm::vec4& a, const glm::vec4& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

void SequenceIdHandler::applyStrategy(const ProjectObjectSet& objects, const std::string& name)
{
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
            if (!sameColor(color, object->colors().currentColor)) {
                object->setColor(color);
                changed.insert(object);
            }
        }
    }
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
    const std::string previous = mCurrentStrategy;
    setCurrentStrategy(name);
    ProjectObjectSet changing;
    for (ProjectObject* object : objects)
        if (object->strategy() != name)
            changing.insert(object);
    if (!changing.empty()) {
        UndoOperationGroup* group =
            mApplication.undoEngine().pendingOperationGroup(QStringLiteral("Object(s) strategy change"), QString());
        group->push_back(new StrategyUndoOperation(*this, changing, previous, mCurrentStrategy));
    }
    applyStrategy(objects, name);
}

} // namespace tarn::app
