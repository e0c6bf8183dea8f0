#pragma once

#include <memory>
#include <string>

#include <QColor>
#include <QMetaType>
#include <QList>
#include <QString>
#include <QVariant>

#include <glm/vec4.hpp>

#include "render/scene/PickResult.h"
#include "tarnAppCore/handlers/ModelHoverHandler.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/tasks/OverrideCursorHandler.h"

namespace tarn::app {

class ProjectBase;
struct PickingContext;

// The control of a tool's panel with which the user chooses one project object: by clicking it in
// the 3D view after pressing the picker's button, or by selecting it in the project while the
// picker waits. It shows the chosen object's short and full path, tints the object with its colour
// while it is chosen, keeps the choice right while the project changes (renames, moves,
// deletions) and reports every change of the choice with pickedObjectChanged. Its value is 1 while
// an object is chosen and 0 otherwise. It owns the hover handler that marks what is under the
// pointer and filters what may be picked. GUI thread.
class ObjectPickerPropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(QVariant color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString shortPath READ shortPath NOTIFY shortPathChanged)
    Q_PROPERTY(QString fullPath READ fullPath NOTIFY fullPathChanged)
    Q_PROPERTY(bool showColorPicker MEMBER showColorPicker CONSTANT)
    Q_PROPERTY(bool isPicking READ isPicking NOTIFY isPickingChanged)

public:
    static constexpr const char* NotSelectedText = "Not selected";

    // The program's installed picking context.
    explicit ObjectPickerPropertyItem(QObject* parent = nullptr);
    // This context (kept by reference; it must outlive the item).
    ObjectPickerPropertyItem(const PickingContext& context, QObject* parent);
    ~ObjectPickerPropertyItem() override;

    // Called by the tool on activation and deactivation; both clear the choice.
    void subscribe();
    void unsubscribe();
    void resetObjectPicker();

    void setQueryFilter(const ObjectQueryFilter& filter);
    const ObjectQueryFilter& queryFilter() const;
    void setExcludedObject(ProjectObject& object);
    void excludeObject(ProjectObject& object);
    void includeObject(ProjectObject& object);
    void setPickingMode(PickingMode mode);
    void setHideIndicatorsAfterPick(bool hide);

    QVariant color() const { return QVariant::fromValue(mColor); }
    void setColor(const QVariant& value);
    void setRandomColor();
    glm::vec4 asColorVector() const;
    QString shortPath() const { return mShortPath; }
    QString fullPath() const { return mFullPath; }
    bool isPicking() const { return mIsPicking; }

    // Items of the panel that are disabled while the picker waits.
    void disableItemWhenRunning(PropertyItem* item);

    void setPickedObject(ProjectObject* object);
    void setPickResult(ProjectObject* object, const _3d::PickResult<float>* result);

    Q_INVOKABLE void setPicking(bool picking);
    Q_INVOKABLE void togglePicking();

    ModelHoverHandler& hoverHandler() { return *mHoverHandler; }

    // Read by the tools: the chosen object (not owned) and the pick that chose it (zero when the
    // object was chosen by a selection).
    ProjectObject* pickedObject = nullptr;
    _3d::PickResult<float> pickResult;
    // Set by the tools right after construction.
    bool showColorPicker = true;
    bool excludePickedObject = true;

Q_SIGNALS:
    void colorChanged(QVariant color);
    void shortPathChanged(QString path);
    void fullPathChanged(QString path);
    void isPickingChanged(bool picking);
    void pickedObjectChanged(tarn::app::ProjectObject* oldPickedPo, tarn::app::ProjectObject* newPickedPo);

private:
    void clearChoice();
    void endWait();
    void connectWaiting(bool connect);
    void restoreItems();
    void updatePaths();
    void setShortPath(const QString& path);
    void setFullPath(const QString& path);
    void watchPicked(ProjectObject* object, bool watch);
    void tint(ProjectObject& object);
    void untint(ProjectObject& object);

    void onKeyEscape();
    void onMouseEnterScene();
    void onMouseLeaveScene();
    void onMouseHoverEnter(_3d::PickEvent<float>& event);
    void onMouseHoverLeave(_3d::PickEvent<float>& event);
    void onMouseHoverMove(_3d::PickResult<float>& result);
    void onPickResult(_3d::PickResult<float>& result);
    void onProjectObjectPropertyChanged(ProjectObject* object, ProjectObjectProperty property);
    void onPickedObjectDeleted(ProjectObject* object);
    void onProjectChanged(ProjectBase& project, ProjectObject& object, ProjectObject* oldParent, ProjectObject* newParent);
    void onProjectSelectionChanged(const ProjectBase& project, ProjectObject& object);

    const PickingContext& mContext;
    std::unique_ptr<ModelHoverHandler> mHoverHandler;
    QColor mColor{255, 0, 0};
    QString mShortPath = QString::fromLatin1(NotSelectedText);
    QString mFullPath;
    OverrideCursorHandler mCursor;
    std::string mSavedColorSetting;
    glm::vec4 mSavedColor{0.0f};
    bool mIsPicking = false;
    bool mSubscribed = false;
    // The parent whose name changes are followed (the chosen object's).
    ProjectObject* mWatchedParent = nullptr;
    QList<PropertyItem*> mItemsDisabledWhileRunning;
    QList<int> mSavedItemStates;
};

} // namespace tarn::app

// The picked objects travel in pickedObjectChanged, also through queued connections and spies.
Q_DECLARE_METATYPE(tarn::app::ProjectObject*)
