// A strategy whose override holds a binding switched off in the overrides editor keeps it through
// the settings store (a restart reads what the last run saved) and through a settings pack.
#include "ArchiveTestSupport.h"

namespace tarn::test::switchedoffstore {
namespace {

const std::string Speed = "segmentParams.speed";
const std::string Fan = "segmentParams.fan";

class SwitchedOffBindingsStore : public ArchiveFixture {
protected:
    void SetUp() override { load(); }

    static SlicerSettingParams strategyWithSwitchedOff()
    {
        SlicerSettingParams strategy;
        slicer::SlicerParamsOverride always(slicer::TrueCondition(),
                                            {TarnBinding::createValued<slicer::SlicerParameters<float>>(0.5f, Fan)});
        always.switchedOffBindings().push_back({0, TarnBinding::createValued<slicer::SlicerParameters<float>>(17.0f, Speed)});
        strategy.paramsHandler.overrides().push_back(always);
        return strategy;
    }

    // The strategy's one override holds the fan binding and, switched off before it, the speed.
    static void expectSwitchedOff(AppSettings& loaded, const std::string& name)
    {
        ASSERT_TRUE(loaded.slicerSettings.hasSetting(name));
        const auto& overrides = loaded.slicerSettings.getSettingByName(name).paramsHandler.overrides();
        ASSERT_EQ(overrides.size(), 1u);
        const slicer::SlicerParamsOverride& read = overrides.front();
        ASSERT_EQ(read.bindings().items.size(), 1u);
        EXPECT_EQ(read.bindings().items.front().targetPath(), Fan);
        ASSERT_EQ(read.switchedOffBindings().size(), 1u);
        const slicer::SwitchedOffBinding& off = read.switchedOffBindings().front();
        EXPECT_EQ(off.position, 0u);
        EXPECT_EQ(off.binding.targetPath(), Speed);
        EXPECT_FLOAT_EQ(off.binding.sourceValue<float>(), 17.0f);
    }
};

TEST_F(SwitchedOffBindingsStore, ARestartAndAPackKeepThem)
{
    settings.slicerSettings.addSetting("Switched", strategyWithSwitchedOff(), SettingImportOptions::Replace);
    ASSERT_TRUE(loader().saveSettings(version, folder(), false));
    {
        SCOPED_TRACE("restart");
        AppSettings restarted;
        install(restarted).loadSettings(version, folder());
        expectSwitchedOff(restarted, "Switched");
    }

    ASSERT_TRUE(settings.exportEntries(AppSettingType::Slicer, mTemporary.path(), "strategy.mls", {"Switched"}, version));
    ASSERT_TRUE(settings.deleteSetting(AppSettingType::Slicer, "Switched"));
    ASSERT_FALSE(settings.slicerSettings.hasSetting("Switched"));
    const SettingsLoader::Messages messages = loader().importSettingsPack(
        mTemporary.file("strategy.mls"), version, SettingImportOptions::Replace, SettingsLoader::ZipPassword);
    // An empty message for each document read without a complaint.
    for (const auto& [document, message] : messages)
        EXPECT_EQ(message, "") << document;
    SCOPED_TRACE("pack");
    expectSwitchedOff(settings, "Switched");
}

} // namespace
} // namespace tarn::test::switchedoffstore
