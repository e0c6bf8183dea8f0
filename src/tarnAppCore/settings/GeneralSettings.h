#pragma once

#include <map>
#include <string>
#include <variant>

#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "render/scene/cameras/CameraControlMode.h"
#include "tarnAppCore/settings/ProjectObjectColors.h"
#include "tarnAppCore/settings/SettingsReflection.h"

namespace tarn::app {

using _3d::CameraControlMode;

class GeneralSettingsPage;

// The application-wide preferences and the key-to-value store in which other parts of the program
// keep values between runs (Settings users). Copies copy every field.
//
// Most setters hand the value to the matching item of the general settings page while a page is
// installed (setPage), and the item writes the field through its binding; without a page (during
// a reload of the settings, headless) they write the field directly, so no preference is dropped.
//
// Reading a document: a member that does not read keeps its value (logged with its key); a bad
// element of "items" is skipped the same way.
class GeneralSettings {
public:
    // One value of the store: bool, int, float, text or a colour.
    using Item = std::variant<bool, int, float, std::string, glm::vec4>;
    using Items = std::map<std::string, Item>;

    GeneralSettings() = default;
    GeneralSettings(const GeneralSettings&) = default;
    GeneralSettings& operator=(const GeneralSettings&) = default;
    ~GeneralSettings() = default;

    bool enableAutoUpdate() const { return mEnableAutoUpdate; }
    bool enableAutoMultiOpenGrouping() const { return mEnableAutoMultiOpenGrouping; }
    bool enableAutoRepairNonManifoldSurfaces() const { return mEnableAutoRepairNonManifoldSurfaces; }
    bool statisticsEnabled() const { return mStatisticsEnabled; }
    bool askMultiModelImportGroup() const { return mAskMultiModelImportGroup; }
    bool askModelImportRepairNonManifoldSurfaces() const { return mAskModelImportRepairNonManifoldSurfaces; }
    bool askAsynchronousProcessesSupport() const { return mAskAsynchronousProcessesSupport; }
    bool askAsynchronousProcessesContour() const { return mAskAsynchronousProcessesContour; }
    bool useHQGCodeShaders() const { return mUseHQGCodeShaders; }
    bool startOnPrepare() const { return mStartOnPrepare; }
    int maxAsynchronousProcesses() const { return mMaxAsynchronousProcesses; }
    float uiScale() const { return mUiScale; }
    CameraControlMode cameraControlMode() const { return mCameraControlMode; }
    ProjectObjectColors& defaultProjectObjectColors() { return mDefaultColors; }
    const ProjectObjectColors& defaultProjectObjectColors() const { return mDefaultColors; }
    // The slicer's polygon type names, kept here between runs by the settings loader.
    DynamicArray<std::string>& areaTypes() { return mAreaTypes; }
    const DynamicArray<std::string>& areaTypes() const { return mAreaTypes; }
    // The key-to-value store.
    Items& items() { return mItems; }
    const Items& items() const { return mItems; }

    // Written directly.
    void setAskMultiModelImportGroup(bool value) { mAskMultiModelImportGroup = value; }
    void setAskModelImportRepairNonManifoldSurfaces(bool value) { mAskModelImportRepairNonManifoldSurfaces = value; }

    // Through the page item of the name in quotes: "AutoUpdateApplication".
    void setEnableAutoUpdate(bool value);
    // "AutoMultiOpenGrouping".
    void setEnableAutoMultiOpenGrouping(bool value);
    // "AutoRepairNonManifoldSurfaces".
    void setEnableAutoRepairNonManifoldSurfaces(bool value);
    // "StatisticsApplication".
    void setStatisticsEnabled(bool value);
    // "MaxAsynchronousProcesses".
    void setMaxAsynchronousProcesses(int value);
    // "AskAsynchronousProcessesSupport".
    void setAskAsynchronousProcessesSupport(bool value);
    // "AskAsynchronousProcessesContour".
    void setAskAsynchronousProcessesContour(bool value);
    // "UseHQGCodeShaders".
    void setUseHQGCodeShaders(bool value);
    // "UIScale".
    void setUIScale(float value);
    // "CameraControlMode", handed over as the enumeration's int value.
    void setCameraControlMode(CameraControlMode value);
    // "StartOnPrepare".
    void setStartOnPrepare(bool value);

    // Removes the key from the store; an absent key is ignored.
    void erase(const std::string& key);

    // The page whose items the setters go through, or null. Not owned: the page installs itself
    // when it is created and removes itself (null) before it is destroyed. Copies of this object
    // keep their own page (none for a new copy).
    void setPage(GeneralSettingsPage* page) { mPage.page = page; }
    GeneralSettingsPage* page() const { return mPage.page; }

private:
    // The installed page: not copied along with the settings.
    struct PageLink {
        PageLink() = default;
        PageLink(const PageLink&) {}
        PageLink& operator=(const PageLink&) { return *this; }
        GeneralSettingsPage* page = nullptr;
    };

    DynamicArray<std::string> mAreaTypes;
    int mMaxAsynchronousProcesses = 10;
    float mUiScale = 1.0f;
    bool mAskMultiModelImportGroup = true;
    bool mAskModelImportRepairNonManifoldSurfaces = true;
    bool mEnableAutoUpdate = true;
    bool mEnableAutoMultiOpenGrouping = true;
    bool mEnableAutoRepairNonManifoldSurfaces = false;
    bool mAskAsynchronousProcessesSupport = true;
    bool mAskAsynchronousProcessesContour = true;
    bool mStatisticsEnabled = true;
    bool mUseHQGCodeShaders = true;
    bool mStartOnPrepare = true;
    ProjectObjectColors mDefaultColors;
    CameraControlMode mCameraControlMode = CameraControlMode::Smooth;
    Items mItems;
    PageLink mPage;

public:
    TARN_PROPERTIES(GeneralSettings,
        TARN_PROP_NAMED("enableAutoUpdate", mEnableAutoUpdate),
        TARN_PROP_NAMED("enableAutoMultiOpenGrouping", mEnableAutoMultiOpenGrouping),
        TARN_PROP_NAMED("enableAutoRepairNonManifoldSurfaces", mEnableAutoRepairNonManifoldSurfaces),
        TARN_PROP_NAMED("statisticsEnabled", mStatisticsEnabled),
        TARN_PROP_NAMED("askMultiModelImportGroup", mAskMultiModelImportGroup),
        TARN_PROP_NAMED("askModelImportRepairNonManifoldSurfaces", mAskModelImportRepairNonManifoldSurfaces),
        TARN_PROP_NAMED("areaTypes", mAreaTypes),
        TARN_PROP_NAMED("maxAsynchronousProcesses", mMaxAsynchronousProcesses),
        TARN_PROP_NAMED("askAsynchronousProcessesSupport", mAskAsynchronousProcessesSupport),
        TARN_PROP_NAMED("askAsynchronousProcessesContour", mAskAsynchronousProcessesContour),
        TARN_PROP_NAMED("useHQGCodeShaders", mUseHQGCodeShaders),
        TARN_PROP_NAMED("defaultColors", mDefaultColors),
        TARN_PROP_NAMED("cameraControlMode", mCameraControlMode),
        TARN_PROP_NAMED("UIScale", mUiScale),
        TARN_PROP_NAMED("StartOnPrepare", mStartOnPrepare),
        TARN_PROP_NAMED("items", mItems))
};

} // namespace tarn::app

TARN_EXTERN_SETTINGS_DOCUMENT(tarn::app::GeneralSettings)
