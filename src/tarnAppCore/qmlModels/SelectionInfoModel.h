#pragma once

#include <unordered_set>

#include <QObject>
#include <QString>

namespace tarn::_3d {
template <typename T>
class Model;
}

namespace tarn::app {

class ApplicationServices;
class ProjectBase;
class ProjectObject;

// The text of the small panel under the 3D view: the size of the selection of the active project
// (width x depth x height in millimetres, with the count and " (total)" for several objects), or a
// note that several trays are selected. It follows the selection and the transforms of the
// selected objects, so the text changes while objects move. GUI thread only.
class SelectionInfoModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectionSize READ selectionSize NOTIFY selectionSizeChanged)

public:
    SelectionInfoModel(QObject* parent, ApplicationServices& services);
    ~SelectionInfoModel() override;

    const QString& selectionSize() const { return mSelectionSize; }
    bool paused() const { return mPaused; }

    // The first project was created or loaded: the model starts listening.
    void onProjectCreated();
    void onProjectLoaded(bool result);
    void onProjectSelectionChanged(const ProjectBase& project, ProjectObject& object);
    // Another page's project became the active one: its selection is shown.
    void onProjectActivated();
    void onProjectChanged(ProjectBase& project, ProjectObject& object, ProjectObject* oldParent, ProjectObject* newParent);
    // Before the project is cleared: forgets the selected objects without touching them.
    void onProjectClearStarted();
    // While paused, selection changes leave the text; resuming recomputes it.
    void pauseUpdate(bool pause);
    void setSelectionSize(const QString& text);

Q_SIGNALS:
    void selectionSizeChanged(QString selectionSize);

private:
    void listen(bool listen);
    void update();
    void updateSubscriptions();
    void unsubscribeAll();
    void updateText();
    void onSelectedTransformChanged(_3d::Model<float>* model);
    void onSelectedDeleted(_3d::Model<float>* model);

    ApplicationServices& mServices;
    QString mSelectionSize;
    bool mPaused = false;
    bool mListening = false;
    // A queued recomputation after project changes is pending (a burst folds into one).
    bool mChangePending = false;
    std::unordered_set<ProjectObject*> mSubscribed;
};

} // namespace tarn::app
