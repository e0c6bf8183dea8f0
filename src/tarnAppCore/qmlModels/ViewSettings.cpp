/*
 * Keeps the view options of each page and the shared ones, and pushes them onto the active
 * project's objects, its trays, the scene and the options menu. A change arrives through a slot,
 * is recorded in mPages or mGlobal, and is then applied, so the records outlive a switch of
 * project. mCurrentPage follows the type of the activated project and must be set before page
 * options are applied. Objects added later receive the options one at a time through
 * onProjectChanged, which needs subscribe to have been called. The same colouring mode also
 * decides the swatch colour given by objectDisplayColor.
 */
#include "tarnAppCore/qmlModels/ViewSettings.h"

#include <cmath>

#include <glm/vec4.hpp>

#include "core/log.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderHandler.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/ViewSettingsModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// Loading and storing build their keys from this prefix, for example
// "ViewSettings.GlobalViewSettings.showGrid"; changing it would leave previously stored values
// unread.
const std::string GlobalPrefix = "ViewSettings.GlobalViewSettings.";

std::string pageKey(PageType::Type page, const char* option)
{
    return "ViewSettings." + PageType::convert_PageType_to_String(page) + "." + option;
}

// Components in 0..1 as an 8-bit colour; anything outside gives an invalid colour.
QColor toColor(const glm::vec4& colour)
{
    int c[4];
    for (int i = 0; i < 4; ++i) {
        // The fraction is cut off, not rounded: 0.5 scales to 127.5 and gives 127. The limit
        // applies to the scaled value, so 1.003 becomes 255.765 and still gives 255. The finite
        // check comes before the cast because converting NaN or infinity to int is undefined.
        const float scaled = colour[i] * 255.0f;
        if (!std::isfinite(scaled) || scaled < 0.0f || scaled >= 256.0f)
            return {};
        c[i] = static_cast<int>(scaled);
    }
    return QColor(c[0], c[1], c[2], c[3]);
}

bool isObjectOrReference(const ProjectObject& object)
{
    return object.objectType() == ProjectObjectType::Object || object.objectType() == ProjectObjectType::Reference;
}

// Accepts 0, 1 and 2. A mode added with a higher value would be rejected on loading until this
// bound is raised.
bool validMode(ObjectColorDisplayMode mode)
{
    const int value = static_cast<int>(mode);
    return value >= 0 && value <= 2;
}

} // namespace

ViewSettings::ViewSettings(QObject* parent, ApplicationServices& services) : QObject(parent), mServices(services)
{
    // Registration under the qualified name lets Qt carry the enum in queued signals and variants.
    qRegisterMetaType<ObjectColorDisplayMode>("tarn::app::ObjectColorDisplayMode");
    // The prepare page departs from the record's default of design colours. This must precede
    // updateFromSettings, which falls back on the value found here when no mode is stored.
    mPages[PageType::Prepare].objectColorDisplayMode = ObjectColorDisplayMode::StrategyColors;
    // The menu model receives this object while it is still being constructed, so the page records
    // are set up first. The apply methods use mMenuModel without a null check and rely on it
    // existing from here on.
    mMenuModel = std::make_unique<ViewSettingsModel>(services, *this);
    mMenuModel->initModel(PageType::Design);
    mServices.setViewOptions(this);
}

ViewSettings::~ViewSettings()
{
    // Cleared only while the services still point here, so another instance registered in the
    // meantime keeps its place.
    if (mServices.viewOptions() == this)
        mServices.setViewOptions(nullptr);
    if (mSubscribed)
        mServices.projectChanged.disconnect<&ViewSettings::onProjectChanged>(this);
    mMenuModel.reset();
    unregisterUser();
}

void ViewSettings::subscribe()
{
    // A repeated call adds no second connection, which would apply the options twice to each added
    // object.
    if (mSubscribed)
        return;
    mSubscribed = true;
    mServices.projectChanged.connect<&ViewSettings::onProjectChanged>(this);
}

ProjectBase* ViewSettings::activeProject() const
{
    return mServices.project();
}

// Hands out the stored record itself. Writing through the reference changes only the record;
// nothing is pushed to the objects or the menu.
PageViewSettings& ViewSettings::pageViewSettings(int projectType)
{
    return mPages[PageType::convert_ProjectType_to_PageType(projectType)];
}

void ViewSettings::onProjectActivated(ProjectBase* project)
{
    if (project != nullptr)
        activate(*project);
}

void ViewSettings::onProjectCreated()
{
    if (ProjectBase* project = activeProject())
        activate(*project);
}

void ViewSettings::activate(ProjectBase& project)
{
    // The page comes first because the calls below read the options of the current page.
    mCurrentPage = PageType::convert_ProjectType_to_PageType(project.projectType());
    applyProjectSettings(project);
    // The menu mirrors the shared options here; the page's own options reach it through
    // applyProjectSettings.
    mMenuModel->setShowBedModelItemState(mGlobal.showBedModel);
    mMenuModel->setShowPrinterModelItemState(mGlobal.showPrinterModel);
    mMenuModel->setShowExtruderModelItemState(mGlobal.showExtruderModel);
    mMenuModel->setShowGridItemState(mGlobal.showGrid);
}

void ViewSettings::onProjectChanged(ProjectBase& project, ProjectObject& object, ProjectObject* oldParent,
                                    ProjectObject* newParent)
{
    // Only an object that is new to the active project passes: no old parent, but a new one. A
    // move has both and a removal has no new parent, and neither needs the options again.
    if (&project != activeProject() || oldParent != nullptr || newParent == nullptr)
        return;
    applyObjectSettings(object);
}

// Applies the page's options, then the shared ones. The wireframe and printer steps look up the
// active project themselves, so the argument is expected to be that project.
void ViewSettings::applyProjectSettings(ProjectBase& project)
{
    updateObjectColorDisplayMode(project);
    mMenuModel->setShowWireFrameItemState(currentPageViewSettings().showWireFrame);
    applyWireFrame(currentPageViewSettings().showWireFrame);
    applyPrinterSettings();
}

void ViewSettings::applyWireFrame(bool show)
{
    if (ProjectBase* project = activeProject())
        project->for_each([show](ProjectObject* object) { object->setShowWireframe(show); });
}

void ViewSettings::applyObjectSettings(ProjectObject& object)
{
    SequenceIdHandler& registry = mServices.sequenceIdHandler();
    const PageViewSettings& page = currentPageViewSettings();
    // An added object can bring a whole subtree, such as a group with its parts, so every node
    // below it is treated too. Each mode uses the same registry calls in the same order as
    // updateObjectColorDisplayMode, so late arrivals end up coloured like the rest.
    object.for_self_and_each([&](ProjectObject* node) {
        switch (page.objectColorDisplayMode) {
        case ObjectColorDisplayMode::DesignColors: registry.reApplyObjectColor(*node); break;
        case ObjectColorDisplayMode::StrategyColors:
            registry.reApplyStrategy(*node);
            registry.reApplyRole(*node);
            break;
        case ObjectColorDisplayMode::HeadColors: registry.reApplyHead(*node); break;
        }
        node->setShowWireframe(page.showWireFrame);
    });
}

// Reapplies the colours even when the mode is unchanged, which the settings slots depend on: the
// mode stays, but the colours behind it may differ. The signal is emitted in that case as well, so
// listeners can refresh.
void ViewSettings::updateObjectColorDisplayMode(ProjectBase& project)
{
    SequenceIdHandler& registry = mServices.sequenceIdHandler();
    const ObjectColorDisplayMode mode = currentPageViewSettings().objectColorDisplayMode;
    switch (mode) {
    case ObjectColorDisplayMode::DesignColors: registry.reApplyObjectColor(project); break;
    case ObjectColorDisplayMode::StrategyColors:
        registry.reApplyStrategy(project);
        registry.reApplyRole(project);
        break;
    case ObjectColorDisplayMode::HeadColors: registry.reApplyHead(project); break;
    }
    mMenuModel->setObjectColorDisplayState(mode);
    Q_EMIT objectColorDisplayModeChanged(mode);
}

void ViewSettings::onObjectColorDisplayModeChanged(ObjectColorDisplayMode mode)
{
    PageViewSettings& page = mPages[mCurrentPage];
    // Choosing the mode already in use avoids recolouring the whole project.
    if (page.objectColorDisplayMode == mode)
        return;
    page.objectColorDisplayMode = mode;
    if (ProjectBase* project = activeProject())
        updateObjectColorDisplayMode(*project);
    Q_EMIT objectColorDisplayModeChanged(mode);
}

void ViewSettings::onShowWireFrameModeChanged(bool show)
{
    // The flag belongs to the current page alone; other pages keep their own and show it when one
    // of their projects is activated.
    mPages[mCurrentPage].showWireFrame = show;
    applyWireFrame(show);
}

void ViewSettings::onShowBedModelChanged(bool show)
{
    mGlobal.showBedModel = show;
    applyBedModel();
}

void ViewSettings::onShowPrinterModelChanged(bool show)
{
    mGlobal.showPrinterModel = show;
    applyPrinterModel();
}

void ViewSettings::onShowExtruderModelChanged(bool show)
{
    mGlobal.showExtruderModel = show;
    // The extruder model is reached through the G-code project's handler. With another project
    // active only the flag is kept, and applyPrinterSettings hands it over once the G-code page is
    // current.
    if (activeProject() == &mServices.gcodeProject())
        mServices.gcodeProject().handler().extruderHandler().setShowExtruderModel(show);
}

void ViewSettings::onShowGridChanged(bool show)
{
    mGlobal.showGrid = show;
    applyGrid();
}

void ViewSettings::onUseHQGCodeChanged(bool use)
{
    // This option has no copy in mGlobal; it goes straight to the general settings and is dropped
    // when there is no store.
    if (GeneralSettings* general = SettingsUser::store())
        general->setUseHQGCodeShaders(use);
}

// Seen from below, the bed and printer models are hidden without touching the user's own flags, so
// they return as chosen once the camera is above the plane again.
void ViewSettings::onCameraUnderWorldPlaneChanged(bool under)
{
    mGlobal.cameraUnderWorldPlane = under;
    applyBedModel();
    applyPrinterModel();
}

void ViewSettings::setUiScale(float scale)
{
    // Only passes the value to the menu model; mGlobal.uiScale is written by onUIScaleValueChanged
    // and updateFromSettings.
    mMenuModel->setUiScale(scale);
}

void ViewSettings::onUIScaleValueChanged(float scale)
{
    mGlobal.uiScale = scale;
    // Lines are rescaled for the objects of the active project only.
    if (ProjectBase* project = activeProject())
        project->for_each([scale](ProjectObject* object) { object->setLineScale(scale); });
}

void ViewSettings::onSettingsActiveSettingChanged(AppSettingType type, const std::string&)
{
    // Changes to other kinds of settings leave the object colours as they are.
    if (type != AppSettingType::Slicer && type != AppSettingType::Printer)
        return;
    if (ProjectBase* project = activeProject())
        updateObjectColorDisplayMode(*project);
}

void ViewSettings::onSettingsHeadFilamentChanged(const slicer::FdmPrinter<float>& printer, const std::string&, int)
{
    AppSettings* settings = mServices.settings();
    // The printer is compared by address, so it must be the active setting itself and not an equal
    // copy. hasActSetting is tested first because getActSetting is meaningful only with an active
    // setting.
    if (settings == nullptr || !settings->printers.hasActSetting() || &settings->printers.getActSetting() != &printer)
        return;
    if (ProjectBase* project = activeProject())
        updateObjectColorDisplayMode(*project);
}

void ViewSettings::applyPrinterSettings() const
{
    applyBedModel();
    applyPrinterModel();
    if (mCurrentPage == PageType::GCode)
        mServices.gcodeProject().handler().extruderHandler().setShowExtruderModel(mGlobal.showExtruderModel);
    applyGrid();
}

void ViewSettings::applyBedModel() const
{
    ProjectBase* project = activeProject();
    if (project == nullptr)
        return;
    // Both conditions must hold: with showBedModel true and the camera below the plane the bed is
    // hidden, and it reappears when the camera flag is cleared.
    const bool show = mGlobal.showBedModel && !mGlobal.cameraUnderWorldPlane;
    for (ProjectObject* tray : project->objectsOfType(ProjectObjectType::Printer, true))
        if (auto* printer = dynamic_cast<PrinterObject*>(tray))
            printer->showBedModel(show);
}

void ViewSettings::applyPrinterModel() const
{
    ProjectBase* project = activeProject();
    if (project == nullptr)
        return;
    const bool show = mGlobal.showPrinterModel && !mGlobal.cameraUnderWorldPlane;
    for (ProjectObject* tray : project->objectsOfType(ProjectObjectType::Printer, true))
        if (auto* printer = dynamic_cast<PrinterObject*>(tray))
            printer->showPrinterModel(show);
    // The prepare project is told as well, and gets the combined value with the camera taken into
    // account, not the bare user flag.
    if (project == &mServices.prepareProject())
        mServices.prepareProject().onShowPrinterModelChanged(show);
}

void ViewSettings::applyGrid() const
{
    // The scene's grid does not depend on a project, so it is set before the early return; mScene
    // may be unset.
    if (mScene != nullptr)
        mScene->showGrid(mGlobal.showGrid);
    ProjectBase* project = activeProject();
    if (project == nullptr)
        return;
    for (ProjectObject* tray : project->objectsOfType(ProjectObjectType::Printer, true))
        if (auto* printer = dynamic_cast<PrinterObject*>(tray))
            printer->showGrid(mGlobal.showGrid);
}

// Gives the swatch colour of an object under the current page's mode. Where no colour applies, the
// result is a valid but fully transparent black (0, 0, 0, 0), not an invalid QColor.
QColor ViewSettings::objectDisplayColor(const ProjectObject* object) const
{
    if (object == nullptr)
        return toColor(glm::vec4(0.0f));
    if (object->objectType() == ProjectObjectType::Reference) {
        const auto* reference = dynamic_cast<const ProjectObjectReference*>(object);
        // Removed references are grey in every mode, including those that only sit below a parent
        // carrying the flag, so this test comes before the mode is considered.
        if (reference != nullptr && (reference->hasRemovedFlag() || reference->topParentWithRemovedFlag() != nullptr))
            return QColor(127, 127, 127, 255);
    }
    const SequenceIdHandler& registry = mServices.sequenceIdHandler();
    const ObjectColorDisplayMode mode = currentPageViewSettings().objectColorDisplayMode;
    glm::vec4 colour(0.0f);
    switch (mode) {
    case ObjectColorDisplayMode::DesignColors:
        // The project node has no design colour of its own and stays transparent.
        if (object->objectType() == ProjectObjectType::Project)
            break;
        // A name that the registry does not know leaves the swatch transparent as well.
        if (!object->colorSetting().empty())
            if (const auto* entry = registry.objectColorByName(object->colorSetting()))
                colour = glm::vec4(entry->color, 1.0f);
        break;
    case ObjectColorDisplayMode::StrategyColors: {
        std::string name = object->strategy();
        // Objects and references without a strategy show the default one, while a group without a
        // strategy stays transparent.
        if (name.empty() && isObjectOrReference(*object))
            name = SequenceIdHandler::DefaultStrategy;
        if (name.empty())
            break;
        // For a strategy missing from the registry, the colour the object currently carries is
        // shown instead.
        if (const auto* entry = registry.strategyByName(name))
            colour = glm::vec4(entry->color, 1.0f);
        else
            colour = object->colors().currentColor;
        break;
    }
    case ObjectColorDisplayMode::HeadColors:
        // Heads colour only objects and references; other kinds stay transparent.
        if (isObjectOrReference(*object))
            colour = registry.objectHeadColorByHead(object->head());
        break;
    default:
        log::error("Assertion failed [false] : Unhandled ObjectColorDisplayMode: {}", static_cast<int>(mode));
        break;
    }
    return toColor(colour);
}

// This and the two queries below test the current page's mode against one value each, so at most
// one of them is true at a time.
bool ViewSettings::canApplyDesignColors() const
{
    return currentPageViewSettings().objectColorDisplayMode == ObjectColorDisplayMode::DesignColors;
}

bool ViewSettings::canApplyStrategyColors() const
{
    return currentPageViewSettings().objectColorDisplayMode == ObjectColorDisplayMode::StrategyColors;
}

bool ViewSettings::canApplyHeadColors() const
{
    return currentPageViewSettings().objectColorDisplayMode == ObjectColorDisplayMode::HeadColors;
}

// Loads the records without pushing them onto objects; they take effect when a project is next
// activated. Only a changed scale is announced at once. The fallbacks for the shared flags equal
// the defaults of GlobalViewSettings.
void ViewSettings::updateFromSettings()
{
    mGlobal.showBedModel = settingsGet<bool>(GlobalPrefix + "showBedModel", true);
    mGlobal.showExtruderModel = settingsGet<bool>(GlobalPrefix + "showExtruderModel", true);
    mGlobal.showPrinterModel = settingsGet<bool>(GlobalPrefix + "showPrinterModel", false);
    mGlobal.showGrid = settingsGet<bool>(GlobalPrefix + "showGrid", true);
    for (PageType::Type page : {PageType::Design, PageType::Prepare, PageType::GCode}) {
        PageViewSettings& settings = mPages[page];
        settings.showWireFrame = settingsGet<bool>(pageKey(page, "showWireFrame"), false);
        // The fallback is the page's present mode, so with nothing stored the prepare page keeps
        // the strategy colours set in the constructor.
        const int mode = settingsGet<int>(pageKey(page, "objectColorDisplayMode"),
                                          static_cast<int>(settings.objectColorDisplayMode));
        // A damaged stored mode keeps the page's current one.
        if (validMode(static_cast<ObjectColorDisplayMode>(mode)))
            settings.objectColorDisplayMode = static_cast<ObjectColorDisplayMode>(mode);
        else
            log::error("ViewSettings: stored colouring mode {} of the page {} is unknown; kept {}", mode,
                      PageType::convert_PageType_to_String(page), static_cast<int>(settings.objectColorDisplayMode));
    }
    // The scale lives in the general settings; the window takes it from here.
    if (const GeneralSettings* general = SettingsUser::store()) {
        const float scale = general->uiScale();
        // Zero, negative and non-finite scales are ignored, and an unchanged one sends no signal.
        // With 1.0 current, a stored 1.5 is taken over and announced, while a stored 0 leaves 1.0.
        if (std::isfinite(scale) && scale > 0.0f && scale != mGlobal.uiScale) {
            mGlobal.uiScale = scale;
            Q_EMIT mMenuModel->uiScaleChanged(scale);
        }
    }
}

// Writes the same keys that updateFromSettings reads, so the two must change together. The mode is
// stored as its number, which means renumbering the enum would change the meaning of values
// already saved.
void ViewSettings::storeSettings() const
{
    settingsStore<bool>(GlobalPrefix + "showBedModel", mGlobal.showBedModel);
    settingsStore<bool>(GlobalPrefix + "showExtruderModel", mGlobal.showExtruderModel);
    settingsStore<bool>(GlobalPrefix + "showPrinterModel", mGlobal.showPrinterModel);
    settingsStore<bool>(GlobalPrefix + "showGrid", mGlobal.showGrid);
    for (PageType::Type page : {PageType::Design, PageType::Prepare, PageType::GCode}) {
        settingsStore<bool>(pageKey(page, "showWireFrame"), mPages[page].showWireFrame);
        settingsStore<int>(pageKey(page, "objectColorDisplayMode"), static_cast<int>(mPages[page].objectColorDisplayMode));
    }
}

} // namespace tarn::app
