#include "tarnAppCore/settings/GeneralSettings.h"

#include <QString>
#include <QVariant>

#include "reflection/JsonLimits.h"
#include "tarnAppCore/settings/GeneralSettingsPage.h"
#include "tarnAppCore/settings/SettingsDocumentReading.h"

namespace tarn::app {

namespace {

// Hands the value to the page's item of that name, which writes the field through its binding;
// a page without the item changes nothing. Without a page the field is written here.
template <typename Field>
void setThroughPage(GeneralSettingsPage* page, const char* itemName, const QVariant& value, Field& field,
                    const Field& direct)
{
    if (page == nullptr) {
        field = direct;
        return;
    }
    if (GeneralSettingsPageItem* item = page->findPropertyItemByName(QString::fromLatin1(itemName)))
        item->setValue(value);
}

} // namespace

void GeneralSettings::setEnableAutoUpdate(bool value)
{
    setThroughPage(page(), "AutoUpdateApplication", QVariant(value), mEnableAutoUpdate, value);
}

void GeneralSettings::setEnableAutoMultiOpenGrouping(bool value)
{
    setThroughPage(page(), "AutoMultiOpenGrouping", QVariant(value), mEnableAutoMultiOpenGrouping, value);
}

void GeneralSettings::setEnableAutoRepairNonManifoldSurfaces(bool value)
{
    setThroughPage(page(), "AutoRepairNonManifoldSurfaces", QVariant(value), mEnableAutoRepairNonManifoldSurfaces,
                   value);
}

void GeneralSettings::setStatisticsEnabled(bool value)
{
    setThroughPage(page(), "StatisticsApplication", QVariant(value), mStatisticsEnabled, value);
}

void GeneralSettings::setMaxAsynchronousProcesses(int value)
{
    setThroughPage(page(), "MaxAsynchronousProcesses", QVariant(value), mMaxAsynchronousProcesses, value);
}

void GeneralSettings::setAskAsynchronousProcessesSupport(bool value)
{
    setThroughPage(page(), "AskAsynchronousProcessesSupport", QVariant(value), mAskAsynchronousProcessesSupport,
                   value);
}

void GeneralSettings::setAskAsynchronousProcessesContour(bool value)
{
    setThroughPage(page(), "AskAsynchronousProcessesContour", QVariant(value), mAskAsynchronousProcessesContour,
                   value);
}

void GeneralSettings::setUseHQGCodeShaders(bool value)
{
    setThroughPage(page(), "UseHQGCodeShaders", QVariant(value), mUseHQGCodeShaders, value);
}

void GeneralSettings::setUIScale(float value)
{
    setThroughPage(page(), "UIScale", QVariant(value), mUiScale, value);
}

void GeneralSettings::setCameraControlMode(CameraControlMode value)
{
    setThroughPage(page(), "CameraControlMode", QVariant(static_cast<int>(value)), mCameraControlMode, value);
}

void GeneralSettings::setStartOnPrepare(bool value)
{
    setThroughPage(page(), "StartOnPrepare", QVariant(value), mStartOnPrepare, value);
}

void GeneralSettings::erase(const std::string& key)
{
    const auto found = mItems.find(key);
    if (found != mItems.end())
        mItems.erase(found);
}

namespace detail {

namespace {

// The store is emptied and refilled; an element that does not read (no "key", a "key" that is not
// a text, a colour without all four components) is skipped, logged with its position.
void readItems(GeneralSettings::Items& items, const nlohmann::json& json, const std::string& key)
{
    if (!isDocumentList(json, key))
        return;
    GeneralSettings::Items fresh;
    std::size_t position = 0;
    for (const auto& element : json) {
        try {
            if (!element.is_object())
                throw std::invalid_argument("an object with \"key\" and \"value\" is expected, not " +
                                            jsonExcerpt(element));
            std::string itemKey = element.at("key").get<std::string>();
            GeneralSettings::Item value;
            fromJson(element.at("value"), value);
            fresh.insert_or_assign(std::move(itemKey), std::move(value));
        } catch (const std::exception& error) {
            logSkippedElement(key + "[" + std::to_string(position) + "]", error.what());
        }
        ++position;
    }
    items = std::move(fresh);
}

} // namespace

void readGeneralSettings(GeneralSettings& settings, const nlohmann::json& json, const std::string& prefix)
{
    if (!isDocumentObject(json, prefix))
        return;
    for_all_property<GeneralSettings>([&](const auto& property) {
        const auto found = json.find(std::string(property.name));
        if (found == json.end())
            return;
        auto& member = settings.*(property.member);
        const std::string key = memberKey(prefix, property.name);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, GeneralSettings::Items>)
            readItems(member, *found, key);
        else
            readDocumentMember(member, *found, key);
    });
}

} // namespace detail

} // namespace tarn::app

namespace tarn {

template <>
void fillPropertiesFromJson<app::GeneralSettings>(app::GeneralSettings& settings, const nlohmann::json& json)
{
    app::detail::readGeneralSettings(settings, json, {});
}

} // namespace tarn

TARN_INSTANTIATE_REFLECTION(tarn::app::ProjectObjectColors)
TARN_INSTANTIATE_SETTINGS_DOCUMENT(tarn::app::GeneralSettings)
