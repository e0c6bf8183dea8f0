#pragma once

#include <cstdint>
#include <string>

#include <QList>
#include <QObject>
#include <QUrl>

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ModelImportData.h"

namespace tarn::_3d {
class GraphicsLayer;
template <typename T>
class Model;
template <typename T>
struct PickEvent;
} // namespace tarn::_3d

namespace tarn::app {

class ProjectBase;
class ProjectObject;

// What the drop handler needs of the application.
class DropImportTarget {
public:
    virtual ~DropImportTarget() = default;
    // The root of the project tree, which holds the phantom.
    virtual ProjectObject& dropRoot() = 0;
    virtual ProjectBase* dropActiveProject() = 0;
    virtual bool dropOnGCodePage() = 0;
    virtual _3d::GraphicsLayer* dropGraphicsLayer() = 0;
    // Starts importing the model file under the parent without a progress popup; the object the
    // import will hand back (null when none could be made).
    virtual ProjectObject* startDroppedModelImport(const std::string& path, ProjectObject& parent) = 0;
    // Repairs, checks and adds the finished imports under the parent as one undo step; failed
    // ones are reported and deleted.
    virtual void addDroppedModels(DynamicArray<ModelImportData>& imports, ProjectObject& parent) = 0;
    virtual void setDropBlocked(bool blocked) = 0;
    virtual void openDroppedProject(const std::string& path) = 0;
    virtual void openDroppedGCode(const std::string& path) = 0;
    virtual void importDroppedSettingsPack(const std::string& path) = 0;
};

// Files dragged onto the window (or onto a row of the object tree) are imported while the drag
// goes on: each model is loaded on a task and shown as a box of its size under an invisible anchor,
// the phantom, which follows the pointer on the bed, so that the user sees where the models will
// land. The drop hands the models to the application, which adds them as one undo step. A project,
// a G-code file or a settings pack is opened when it is dropped. Each drag is a generation of its
// own: an import that finishes after its drag was cancelled or replaced is deleted, never shown.
// The dragged folders are walked once per drag, however many rows of the tree it passes. GUI
// thread.
class DropHandler : public QObject {
    Q_OBJECT

public:
    static constexpr const char* PhantomName = "DropHandler_PhantomObject";

    DropHandler(DropImportTarget& target, QObject* parent);
    ~DropHandler() override;

    // Whether the drag is accepted. The target (a tree row's object) pins the phantom to it.
    bool handleDropAreaEntered(const QList<QUrl>& urls, ProjectObject* target);
    void handleDropAreaExited(ProjectObject* target);
    void handleDrop();
    // A finished import of a dropped file (its parent is the phantom).
    void onModelImported(const ModelImportData& data);
    // False while imports of the list still run.
    bool attachModelsToProject();
    static bool importListsEqual(const DynamicArray<ModelImportData>& a, const DynamicArray<ModelImportData>& b);

    void onMouseEnter();
    void onMouseHoverEnter(_3d::PickEvent<float>& event);
    void onMouseMove(_3d::PickEvent<float>& event);
    void subscribeMouseMove();
    void unsubscribeMouseMove();

    ProjectObject* phantom() const { return mPhantom; }
    AppFileUtils::FileType importType() const { return mImportType; }
    const DynamicArray<ModelImportData>& importList() const { return mImportList; }
    ProjectObject* dropTargetParent() const { return mDropTargetParent; }
    bool dragInProgress() const { return mDragInProgress; }
    bool pinned() const { return mPinned; }
    // A drop waits for the imports of its list.
    bool dropPending() const { return mDropPending; }

Q_SIGNALS:
    void importCancelled();

private Q_SLOTS:
    void onImportCancelled();

private:
    // What the drag's URLs were found to hold, kept until the drag ends.
    struct ParsedDrag {
        QList<QUrl> urls;
        AppFileUtils::FileType type = AppFileUtils::FileType::Unsupported;
        DynamicArray<ModelImportData> list;
        bool valid = false;
    };
    struct Pending {
        // The object the import will hand back; null once it arrived.
        ProjectObject* object = nullptr;
        bool finished = false;
    };

    void deletePreviews();
    void startImports();
    void placePreviews();
    void resetList();
    void onPhantomObjectDeleted(_3d::Model<float>* model);
    void onDropTargetDeleted(ProjectObject* object);
    void setDropTargetParent(ProjectObject* parent);
    void setPhantomPosition(const glm::vec3& position);

    DropImportTarget& mTarget;
    ProjectObject* mPhantom = nullptr;
    AppFileUtils::FileType mImportType = AppFileUtils::FileType::Unsupported;
    DynamicArray<ModelImportData> mImportList;
    ParsedDrag mParsedDrag;
    // One per entry of the list: the import it waits for.
    DynamicArray<Pending> mPending;
    ProjectObject* mDropTargetParent = nullptr;
    bool mDragInProgress = false;
    // The drag is over the window now (between its entering and its leaving or drop).
    bool mDragInside = false;
    bool mPinned = false;
    bool mDropPending = false;
    _3d::GraphicsLayer* mSubscribedLayer = nullptr;
    QMetaObject::Connection mCancelConnection;
};

} // namespace tarn::app
