#pragma once

#include <array>
#include <memory>
#include <string>

#include <QColor>
#include <QObject>

#include "tarnAppCore/project/ObjectViewOptions.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/qmlModels/ViewOptionsRecords.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/SettingsUser.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
}

namespace tarn::app {

class ApplicationServices;
class ProjectBase;
class ProjectObject;
class SceneHandler;
class ViewSettingsModel;

// How the 3D view shows the project, kept between runs: per page the colouring mode and the
// wireframe, for all pages the trays' bed, body and grid switches, the G-code page's extruder model
// and the interface scale. It applies them to the objects and trays of the active project, answers
// the registry's colour questions and the tree's swatch colours, and owns the menu's model. GUI
// thread only.
class ViewSettings : public QObject, public SettingsUser, public ObjectViewOptions {
    Q_OBJECT

public:
    // The menu model is built for the Design page; the services take this object as their view
    // options until it goes.
    ViewSettings(QObject* parent, ApplicationServices& services);
    ~ViewSettings() override;
    ViewSettings(const ViewSettings&) = delete;
    ViewSettings& operator=(const ViewSettings&) = delete;

    ViewSettingsModel& menuModel() const { return *mMenuModel; }
    // Where the scene's grid is switched (not owned; null: only the trays' grids).
    void setSceneHandler(SceneHandler* scene) { mScene = scene; }

    // Listens to the services' structure changes (insertions take the page's looks).
    void subscribe();
    void onProjectActivated(ProjectBase* project);
    // The activation steps for the services' active project (a project was created or loaded).
    void onProjectCreated();
    void onProjectChanged(ProjectBase& project, ProjectObject& object, ProjectObject* oldParent,
                          ProjectObject* newParent);

    // The option changes; the menu model calls them with the new state.
    void onObjectColorDisplayModeChanged(ObjectColorDisplayMode mode);
    void onShowWireFrameModeChanged(bool show);
    void onShowBedModelChanged(bool show);
    void onShowPrinterModelChanged(bool show);
    void onShowExtruderModelChanged(bool show);
    void onShowGridChanged(bool show);
    void onUseHQGCodeChanged(bool use);
    void onCameraUnderWorldPlaneChanged(bool under);
    // The general settings page's scale item: through the menu model, which ignores an equal value.
    void setUiScale(float scale);
    // Stores the scale and gives every object of the active project the line scale.
    void onUIScaleValueChanged(float scale);
    // Slicer and Printer changes re-apply the colours of the current mode.
    void onSettingsActiveSettingChanged(AppSettingType type, const std::string& name);
    void onSettingsHeadFilamentChanged(const slicer::FdmPrinter<float>& printer, const std::string& filament, int head);

    void applyPrinterSettings() const override;
    void applyProjectSettings(ProjectBase& project);
    void applyObjectSettings(ProjectObject& object);
    void updateObjectColorDisplayMode(ProjectBase& project);

    QColor objectDisplayColor(const ProjectObject* object) const;
    bool canApplyDesignColors() const override;
    bool canApplyStrategyColors() const override;
    bool canApplyHeadColors() const override;

    GlobalViewSettings& globalViewSettings() { return mGlobal; }
    const GlobalViewSettings& globalViewSettings() const { return mGlobal; }
    const PageViewSettings& currentPageViewSettings() const { return mPages[mCurrentPage]; }
    PageViewSettings& pageViewSettings(int projectType);
    PageType::Type currentPage() const { return mCurrentPage; }

    void updateFromSettings() override;
    void storeSettings() const override;

Q_SIGNALS:
    void objectColorDisplayModeChanged(tarn::app::ObjectColorDisplayMode newDisplayMode);

private:
    void applyBedModel() const;
    void applyPrinterModel() const;
    void applyGrid() const;
    void applyWireFrame(bool show);
    void activate(ProjectBase& project);
    ProjectBase* activeProject() const;

    ApplicationServices& mServices;
    SceneHandler* mScene = nullptr;
    PageType::Type mCurrentPage = PageType::Design;
    std::array<PageViewSettings, PageType::NumPageTypes> mPages;
    GlobalViewSettings mGlobal;
    std::unique_ptr<ViewSettingsModel> mMenuModel;
    bool mSubscribed = false;
};

} // namespace tarn::app

Q_DECLARE_METATYPE(tarn::app::ObjectColorDisplayMode)
