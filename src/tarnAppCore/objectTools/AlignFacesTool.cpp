#include "tarnAppCore/objectTools/AlignFacesTool.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/handlers/ModelHoverHandler.h"
#include "tarnAppCore/handlers/ObjectQueryFilter.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/settings/EnumInternalData.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

const QString InputCategory = QStringLiteral("Input models");
const QString OptionsCategory = QStringLiteral("Options");

ChoicesPropertyItem* modeItem(const QString& name, const QString& viewName, const QString& toolTip)
{
    auto* mode = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    mode->setName(name);
    mode->setViewName(viewName);
    mode->setToolTip(toolTip);
    mode->setCategory(InputCategory);
    DynamicArray<EnumInternalData> choices;
    const DynamicArray<QString> texts = AlignFacesTool::getAlignModeEnumStrings();
    for (std::size_t i = 0; i < texts.size(); ++i)
        choices.push_back(EnumInternalData{int(i), int(i), false, texts[i]});
    mode->setEnumData(choices);
    mode->setCurrentIndex(0);
    return mode;
}

ObjectPickerPropertyItem* pickerItem(const QString& name, const QString& viewName, const QString& toolTip)
{
    auto* picker = new ObjectPickerPropertyItem(nullptr);
    picker->setName(name);
    picker->setViewName(viewName);
    picker->setToolTip(toolTip);
    picker->setCategory(InputCategory);
    picker->setQueryFilter(ObjectQueryFilter(ProjectObjectType::Reference | ProjectObjectType::Object));
    picker->setHideIndicatorsAfterPick(false);
    picker->showColorPicker = false;
    picker->excludePickedObject = false;
    picker->setPickingMode(PickingMode::Face);
    return picker;
}

BoolPropertyItem* boolItem(const QString& name, const QString& viewName, const QString& toolTip, bool value)
{
    auto* item = new BoolPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(viewName);
    item->setToolTip(toolTip);
    item->setCategory(OptionsCategory);
    item->setDefaultValue(QVariant(value));
    item->setValue(QVariant(value));
    return item;
}

PickingMode modeOf(const QVariant& value)
{
    return value.toInt() == 1 ? PickingMode::BoundingBox : PickingMode::Face;
}

// The unit rotation from a onto b (rule of the alignment: opposite normals turn half round about
// a fixed perpendicular).
glm::mat3 rotationOnto(const glm::vec3& a, const glm::vec3& b)
{
    const float lengths = glm::length(a) * glm::length(b);
    float w = lengths + glm::dot(a, b);
    glm::vec3 axis = glm::cross(a, b);
    if (lengths * 1e-6f > w) {
        w = 0.0f;
        axis = std::abs(a.x) > std::abs(a.z) ? glm::vec3(-a.y, a.x, 0.0f) : glm::vec3(0.0f, -a.z, a.y);
    }
    const float norm = std::sqrt(w * w + glm::dot(axis, axis));
    if (!(norm > 0.0f) || !std::isfinite(norm))
        return glm::mat3(1.0f);
    return glm::mat3_cast(glm::quat(w / norm, axis.x / norm, axis.y / norm, axis.z / norm));
}

} // namespace

AlignFacesTool::AlignFacesTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent)
{
    auto* sourceMode = modeItem(QStringLiteral("SourceMode"), QStringLiteral("Source selection mode"),
                                QStringLiteral("Selection mode to select source face to be aligned"));
    addProperty(sourceMode);
    connect(sourceMode, this, &AlignFacesTool::onSourceModeChanged);
    mSourcePicker = pickerItem(QStringLiteral("SourceObjectPicker"), QStringLiteral("Source face"),
                               QStringLiteral("Source model or face to be aligned"));
    addProperty(mSourcePicker);
    auto* spacer = new VerticalSpacerPropertyItem(nullptr, true, 12);
    spacer->setCategory(InputCategory);
    addProperty(spacer);
    auto* targetMode = modeItem(QStringLiteral("TargetMode"), QStringLiteral("Target selection mode"),
                                QStringLiteral("Selection mode to select target face to be aligned to"));
    addProperty(targetMode);
    connect(targetMode, this, &AlignFacesTool::onTargetModeChanged);
    mTargetPicker = pickerItem(QStringLiteral("TargetObjectPicker"), QStringLiteral("Target face"),
                               QStringLiteral("Target model or face to be aligned to"));
    addProperty(mTargetPicker);
    mSnapPositionItem = boolItem(QStringLiteral("SnapPosition"), QStringLiteral("Snap position"),
                                 QStringLiteral("If checked, snaps the source model or face to the target's position"),
                                 true);
    addProperty(mSnapPositionItem);
    connect(mSnapPositionItem, this, &AlignFacesTool::onSnapPositionChanged);
    mRotateAroundSourcePointItem =
        boolItem(QStringLiteral("RotateAroundSourcePoint"), QStringLiteral("Rotate around source point"),
                 QStringLiteral("If checked, rotates the model around the selected source point.<br>If unchecked, "
                                "the model is rotated around it's center."),
                 false);
    mRotateAroundSourcePointItem->setEnabled(false);
    addProperty(mRotateAroundSourcePointItem);

    for (PropertyItem* item : {static_cast<PropertyItem*>(mTargetPicker), static_cast<PropertyItem*>(sourceMode),
                               static_cast<PropertyItem*>(targetMode), static_cast<PropertyItem*>(mSnapPositionItem),
                               static_cast<PropertyItem*>(mRotateAroundSourcePointItem)})
        mSourcePicker->disableItemWhenRunning(item);
    for (PropertyItem* item : {static_cast<PropertyItem*>(mSourcePicker), static_cast<PropertyItem*>(sourceMode),
                               static_cast<PropertyItem*>(targetMode), static_cast<PropertyItem*>(mSnapPositionItem),
                               static_cast<PropertyItem*>(mRotateAroundSourcePointItem)})
        mTargetPicker->disableItemWhenRunning(item);
    QObject::connect(mSourcePicker, &ObjectPickerPropertyItem::pickedObjectChanged, mSourcePicker,
                     [this](ProjectObject* oldPicked, ProjectObject* newPicked) {
                         onPickedSourceObjectChanged(oldPicked, newPicked);
                     },
                     Qt::DirectConnection);
    QObject::connect(mTargetPicker, &ObjectPickerPropertyItem::pickedObjectChanged, mTargetPicker,
                     [this](ProjectObject* oldPicked, ProjectObject* newPicked) {
                         onPickedTargetObjectChanged(oldPicked, newPicked);
                     },
                     Qt::DirectConnection);
}

AlignFacesTool::~AlignFacesTool() = default;

DynamicArray<QString> AlignFacesTool::getAlignModeEnumStrings()
{
    return {QStringLiteral("Surface"), QStringLiteral("Bounding box")};
}

void AlignFacesTool::onSourceModeChanged(const QVariant&)
{
    mSourcePicker->setPickingMode(modeOf(propertyValue(QStringLiteral("SourceMode"))));
}

void AlignFacesTool::onTargetModeChanged(const QVariant&)
{
    mTargetPicker->setPickingMode(modeOf(propertyValue(QStringLiteral("TargetMode"))));
}

void AlignFacesTool::onSnapPositionChanged(const QVariant& value)
{
    mRotateAroundSourcePointItem->setEnabled(!value.toBool());
}

void AlignFacesTool::onPickedSourceObjectChanged(ProjectObject* oldPicked, ProjectObject* newPicked)
{
    if (oldPicked != nullptr)
        mTargetPicker->includeObject(*oldPicked);
    if (newPicked != nullptr)
        mTargetPicker->setExcludedObject(*newPicked);
    tryAlignSourceToTarget();
}

void AlignFacesTool::onPickedTargetObjectChanged(ProjectObject* oldPicked, ProjectObject* newPicked)
{
    if (oldPicked != nullptr)
        mSourcePicker->includeObject(*oldPicked);
    if (newPicked != nullptr)
        mSourcePicker->setExcludedObject(*newPicked);
    tryAlignSourceToTarget();
}

void AlignFacesTool::tryAlignSourceToTarget()
{
    if (!alignSourceToTarget())
        return;
    mSourcePicker->resetObjectPicker();
    mTargetPicker->resetObjectPicker();
}

bool AlignFacesTool::alignSourceToTarget()
{
    ProjectObject* source = mSourcePicker->pickedObject;
    if (source == nullptr)
        return false;
    ProjectObject* moved = source->topParentNotOfType(ProjectObjectType::Project | ProjectObjectType::Printer);
    if (moved == nullptr || mTargetPicker->pickedObject == nullptr)
        return false;
    const _3d::Transform<float> before(moved->transform());
    const glm::vec3 ps = mSourcePicker->pickResult.position;
    const glm::vec3 ns = mSourcePicker->pickResult.normal;
    const glm::vec3 pt = mTargetPicker->pickResult.position;
    const glm::vec3 nt = mTargetPicker->pickResult.normal;
    const glm::mat4 r(rotationOnto(ns, -nt));
    glm::mat4 change;
    if (mSnapPositionItem->value().toBool()) {
        change = glm::translate(glm::mat4(1.0f), pt) * r * glm::translate(glm::mat4(1.0f), -ps);
    } else {
        const glm::vec3 about = mRotateAroundSourcePointItem->value().toBool()
                                    ? ps
                                    : source->absoluteBoundingBox(_3d::Model<float>::UseMeshBox
                                                                  | _3d::Model<float>::IncludeChildren)
                                          .center();
        change = glm::translate(glm::mat4(1.0f), about) * r * glm::translate(glm::mat4(1.0f), -about);
    }
    const glm::mat4 result = change * moved->transform().matrix();
    if (!std::isfinite(result[3][0]) || !std::isfinite(result[3][1]) || !std::isfinite(result[3][2]))
        return true;
    moved->transform().setTranslation(glm::vec3(result[3]));
    moved->transform().setRotationAndScale(glm::mat3(result));
    if (moved->transform().rotationAndScale() == before.rotationAndScale()
        && moved->transform().translation() == before.translation())
        return true;
    ApplicationServices& services = mApplication.services();
    const QString name = QString::fromLatin1(UndoName);
    // The group's name is its entry in the undo history.
    UndoOperationGroup* group = services.undoEngine().pendingOperationGroup(name, name);
    group->push_back(new TransformUndoOperation(moved, before, _3d::Transform<float>(moved->transform())));
    if (services.activeProjectType() == PageType::Prepare)
        if (auto* tray = dynamic_cast<PrinterObject*>(moved->firstParentOfType(ProjectObjectType::Printer)))
            services.prepareProject().enableAutoPacking(*tray, false);
    return true;
}

void AlignFacesTool::onActivated()
{
    TarnTool::onActivated();
    mSourcePicker->subscribe();
    mTargetPicker->subscribe();
    mSnapPositionItem->resetValue();
    mRotateAroundSourcePointItem->setEnabled(!mSnapPositionItem->value().toBool());
}

void AlignFacesTool::onDeactivated(ToolApplyMode mode)
{
    TarnTool::onDeactivated(mode);
    mSourcePicker->unsubscribe();
    mTargetPicker->unsubscribe();
}

} // namespace tarn::app
