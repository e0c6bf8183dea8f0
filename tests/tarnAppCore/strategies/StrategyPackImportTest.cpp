#include <algorithm>

#include <QDir>
#include <QTemporaryDir>

#include "StrategiesTestSupport.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/settings/StrategyFactoryHooks.h"
#include "tarnAppCore/strategies/StrategyFactoryInstallation.h"

namespace tarn::test {
namespace {

using app::AppSettings;
using app::SettingsLoader;
using slicer::SlicerParamsOverride;

// The program's strategy hooks for the lifetime of the object.
class InstalledHooks {
public:
    InstalledHooks() { app::installStrategyFactoryHooks(); }
    ~InstalledHooks() { app::setStrategyFactoryHooks({}); }
    InstalledHooks(const InstalledHooks&) = delete;
    InstalledHooks& operator=(const InstalledHooks&) = delete;
};

std::string strategyDocument(const std::string& name, const SlicerSettingParams& setting)
{
    app::SetEntry<SlicerSettingParams> entry;
    entry.settingType = app::AppSettingType::Slicer;
    entry.name = name;
    entry.actPath = name + ".json";
    entry.setting = setting;
    return createPropertiesJson(entry).dump(2);
}

// An override of the user's part of a strategy (tied to a named strategy) with one binding.
SlicerParamsOverride userOverride(const std::string& strategy, const std::string& path)
{
    return SlicerParamsOverride(slicer::ObjectEventCondition::anyRoleStrategyEventCondition(strategy),
                                {constantBinding(path, 0.3f)});
}

// A pack strategy whose second override holds a subscript on a member that takes none: the
// reflection throws a plain text for it.
TEST(StrategyPackImport, AStrategyWhoseBindingsCannotAllBeCheckedIsNotStored)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string root = folder.path().toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/settings")));

    SlicerSettingParams odd;
    odd.paramsHandler.overrides().push_back(userOverride("Fine", "segmentParams.noSuchParameter"));
    odd.paramsHandler.overrides().push_back(userOverride("Draft", "segmentParams.speed[0]"));
    odd.paramsHandler.overrides().push_back(userOverride("Vase", "segmentParams.alsoMissing"));
    SlicerSettingParams plain;
    plain.paramsHandler.overrides().push_back(userOverride("Fine", "segmentParams.fan"));
    plain.paramsHandler.overrides().push_back(userOverride("Draft", "segmentParams.gone"));
    const std::string pack = root + "/pack.mls";
    {
        app::TarnZipFile zip(pack);
        ASSERT_TRUE(zip.openWrite(true, 1));
        zip.mPassword = SettingsLoader::ZipPassword;
        ASSERT_TRUE(zip.createEntry("slicer/Odd.json", strategyDocument("Odd", odd), true));
        ASSERT_TRUE(zip.createEntry("slicer/Plain.json", strategyDocument("Plain", plain), true));
        ASSERT_TRUE(zip.close());
    }

    InstalledHooks hooks;
    AppSettings settings;
    SettingsLoader& loader = SettingsLoader::install(settings);
    SettingsLoader::SettingsBasePath = root + "/settings/";
    // The user's own strategy of that name, which a failed import must leave as it is.
    SlicerSettingParams mine;
    mine.easyParamsMap["Mine"] = app::EasySettingParams{};
    settings.slicerSettings.addSetting("Odd", mine, app::SettingImportOptions::Replace);

    LogCapture log;
    const SettingsLoader::Messages messages = loader.importSettingsPack(
        pack, app::currentSettingsVersion, app::SettingImportOptions::Replace, SettingsLoader::ZipPassword);
    EXPECT_EQ(log.count("something went wrong in cleanUpBindingMistakes"), 1);
    // The overrides after the one that threw were still checked.
    EXPECT_EQ(log.count("Binding is invalid, and deleted:  -> segmentParams.alsoMissing"), 1);
    EXPECT_EQ(log.count("The strategy \"Odd\" is not stored"), 1);
    EXPECT_EQ(log.count("Cannot load external setting: /slicer/Odd.json"), 1);
    const SlicerSettingParams& kept = settings.slicerSettings.getSettingByName("Odd");
    EXPECT_EQ(kept.easyParamsMap.count("Mine"), 1u);

    // A strategy whose bindings could all be checked is stored without the ones that do not resolve.
    ASSERT_TRUE(settings.slicerSettings.hasSetting("Plain"));
    EXPECT_EQ(log.count("Setting import message (/slicer/Plain): Invalid Bindings Removed"), 1);
    // The remark also reaches the caller, which shows it to the user.
    const auto remark = messages.find("/slicer/Plain");
    ASSERT_NE(remark, messages.end()) << "entries: " << messages.size();
    EXPECT_EQ(remark->second, "Invalid Bindings Removed");
    std::vector<std::string> paths;
    for (const SlicerParamsOverride& override : settings.slicerSettings.getSettingByName("Plain").paramsHandler.overrides()) {
        const auto more = targets(override);
        paths.insert(paths.end(), more.begin(), more.end());
    }
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "segmentParams.gone"), 0);
    EXPECT_GE(std::count(paths.begin(), paths.end(), "segmentParams.fan"), 1);
    // The import was saved, and the pack strategy that failed is not in the archive.
    app::TarnZipFile archive(root + "/settings/mlpro.mls");
    ASSERT_TRUE(archive.openRead());
    EXPECT_TRUE(archive.hasEntry("slicer/Plain.json"));
    EXPECT_TRUE(archive.hasEntry("slicer/Odd.json"));
    archive.mPassword = SettingsLoader::ZipPassword;
    std::string stored;
    ASSERT_TRUE(archive.readEntry("slicer/Odd.json", stored));
    EXPECT_EQ(stored.find("speed[0]"), std::string::npos);
}

} // namespace
} // namespace tarn::test
