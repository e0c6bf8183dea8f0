/*
 * Checks the general settings object: its defaults, its setters, copying, the keyed item store and
 * access by property path. A setter from the case table asks the attached page for an item by name
 * and hands it a QVariant; the test item then writes the field back through setProperty, so the
 * round trip ends in the same settings object. The same table runs again with a page that lacks
 * the item and with no page, which separates a write through the page from a direct one.
 */
#include "SettingsTestSupport.h"

#include <map>

#include <QString>
#include <QVariant>

#include "tarnAppCore/settings/GeneralSettingsPage.h"

namespace tarn::test {
namespace {

using app::CameraControlMode;
using app::GeneralSettings;

// A general settings page whose items write the value through the bound property path, as the
// interface's items do through their bindings, and remember what they were given.
class TestPage : public app::GeneralSettingsPage {
public:
    class Item : public app::GeneralSettingsPageItem {
    public:
        // Keeps a reference to the settings, so they must outlive the item; the tests declare the
        // settings before the page for this.
        Item(GeneralSettings& settings, std::string path) : mSettings(settings), mPath(std::move(path)) {}

        // Records the value first, so even a type the switch rejects can be inspected, then writes
        // it with the C++ type the property holds. A type outside the three cases, a double for
        // instance, fails the test instead of being converted silently.
        void setValue(const QVariant& value) override
        {
            received = value;
            // The cast is needed because QVariant::Type has no Float enumerator, while
            // QMetaType::Type does and shares its numbering.
            switch (static_cast<QMetaType::Type>(value.type())) {
            case QMetaType::Bool: setProperty(mSettings, mPath, value.toBool()); break;
            case QMetaType::Int:
                // An int stands for two kinds of field. The camera mode is an enumeration and has
                // to be cast back before the write; maxAsynchronousProcesses takes the int as it
                // is.
                if (mPath == "cameraControlMode")
                    setProperty(mSettings, mPath, static_cast<CameraControlMode>(value.toInt()));
                else
                    setProperty(mSettings, mPath, value.toInt());
                break;
            case QMetaType::Float: setProperty(mSettings, mPath, value.toFloat()); break;
            default: ADD_FAILURE() << "unexpected value type " << value.typeName();
            }
        }

        // Stays an invalid QVariant until setValue is called.
        QVariant received;

    private:
        GeneralSettings& mSettings;
        std::string mPath;
    };

    // Notes the name before the lookup, so requests for unbound names are counted too. An unbound
    // name gives null; otherwise the pointer leads into a map node, which stays in place when
    // further items are bound.
    app::GeneralSettingsPageItem* findPropertyItemByName(const QString& name) override
    {
        asked.push_back(name.toStdString());
        const auto found = items.find(name.toStdString());
        return found == items.end() ? nullptr : &found->second;
    }

    // Binds the item name to the property path.
    void bind(GeneralSettings& settings, const std::string& itemName, const std::string& path)
    {
        // Builds the item inside the map. A second bind under the same name has no effect: the
        // first settings and path stay.
        items.try_emplace(itemName, settings, path);
    }

    std::map<std::string, Item> items;
    Names asked;
};

TEST(GeneralSettings, Defaults)
{
    const GeneralSettings settings;
    EXPECT_EQ(settings.maxAsynchronousProcesses(), 10);
    EXPECT_EQ(settings.uiScale(), 1.0f);
    EXPECT_FALSE(settings.enableAutoRepairNonManifoldSurfaces());
    // These flags start as true, unlike the repair flag above, so their rows in setterCases switch
    // them to false and the repair row switches to true.
    for (bool flag : {settings.enableAutoUpdate(), settings.enableAutoMultiOpenGrouping(), settings.statisticsEnabled(),
                      settings.askMultiModelImportGroup(), settings.askModelImportRepairNonManifoldSurfaces(),
                      settings.askAsynchronousProcessesSupport(), settings.askAsynchronousProcessesContour(),
                      settings.useHQGCodeShaders(), settings.startOnPrepare()})
        EXPECT_TRUE(flag);
    EXPECT_EQ(settings.cameraControlMode(), CameraControlMode::Smooth);
    EXPECT_TRUE(settings.areaTypes().empty());
    EXPECT_TRUE(settings.items().empty());
    const auto& colors = settings.defaultProjectObjectColors();
    EXPECT_EQ(colors.currentColor, glm::vec4(0.33f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(colors.defaultColor, glm::vec4(0.33f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(colors.disabledColor, glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_EQ(colors.highlightedColor, glm::vec4(0.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(colors.pressedColor, glm::vec4(0.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(settings.page(), nullptr);
}

// One row per page setter: the setter with a new value, the item it goes through, the bound path,
// the value type handed over and a reading of the field.
struct SetterCase {
    const char* item;
    const char* path;
    QMetaType::Type type;
    std::function<void(GeneralSettings&)> set;
    // Must be false for untouched settings and true after set, because the test of pages without
    // the item relies on both answers.
    std::function<bool(const GeneralSettings&)> changed;
};

std::vector<SetterCase> setterCases()
{
    return {
        {"AutoUpdateApplication", "enableAutoUpdate", QMetaType::Bool, [](auto& s) { s.setEnableAutoUpdate(false); },
         [](const auto& s) { return !s.enableAutoUpdate(); }},
        {"AutoMultiOpenGrouping", "enableAutoMultiOpenGrouping", QMetaType::Bool,
         [](auto& s) { s.setEnableAutoMultiOpenGrouping(false); },
         [](const auto& s) { return !s.enableAutoMultiOpenGrouping(); }},
        {"AutoRepairNonManifoldSurfaces", "enableAutoRepairNonManifoldSurfaces", QMetaType::Bool,
         [](auto& s) { s.setEnableAutoRepairNonManifoldSurfaces(true); },
         [](const auto& s) { return s.enableAutoRepairNonManifoldSurfaces(); }},
        {"StatisticsApplication", "statisticsEnabled", QMetaType::Bool, [](auto& s) { s.setStatisticsEnabled(false); },
         [](const auto& s) { return !s.statisticsEnabled(); }},
        {"MaxAsynchronousProcesses", "maxAsynchronousProcesses", QMetaType::Int,
         [](auto& s) { s.setMaxAsynchronousProcesses(3); }, [](const auto& s) { return s.maxAsynchronousProcesses() == 3; }},
        {"AskAsynchronousProcessesSupport", "askAsynchronousProcessesSupport", QMetaType::Bool,
         [](auto& s) { s.setAskAsynchronousProcessesSupport(false); },
         [](const auto& s) { return !s.askAsynchronousProcessesSupport(); }},
        {"AskAsynchronousProcessesContour", "askAsynchronousProcessesContour", QMetaType::Bool,
         [](auto& s) { s.setAskAsynchronousProcessesContour(false); },
         [](const auto& s) { return !s.askAsynchronousProcessesContour(); }},
        {"UseHQGCodeShaders", "useHQGCodeShaders", QMetaType::Bool, [](auto& s) { s.setUseHQGCodeShaders(false); },
         [](const auto& s) { return !s.useHQGCodeShaders(); }},
        {"UIScale", "UIScale", QMetaType::Float, [](auto& s) { s.setUIScale(1.5f); },
         [](const auto& s) { return s.uiScale() == 1.5f; }},
        {"CameraControlMode", "cameraControlMode", QMetaType::Int,
         [](auto& s) { s.setCameraControlMode(CameraControlMode::Direct); },
         [](const auto& s) { return s.cameraControlMode() == CameraControlMode::Direct; }},
        {"StartOnPrepare", "StartOnPrepare", QMetaType::Bool, [](auto& s) { s.setStartOnPrepare(false); },
         [](const auto& s) { return !s.startOnPrepare(); }},
    };
}

TEST(GeneralSettings, SettersGoThroughThePageItem)
{
    for (const SetterCase& c : setterCases()) {
        SCOPED_TRACE(c.item);
        // Fresh objects for each row, so that asked holds the names of this one setter call only.
        GeneralSettings settings;
        TestPage page;
        page.bind(settings, c.item, c.path);
        settings.setPage(&page);
        c.set(settings);
        // Exactly one lookup is expected, under the row's item name; a second request would make
        // the lists differ.
        EXPECT_EQ(page.asked, Names{c.item});
        EXPECT_EQ(static_cast<QMetaType::Type>(page.items.at(c.item).received.type()), c.type);
        EXPECT_TRUE(c.changed(settings));
    }
    // The camera mode is handed over as the enumeration's value.
    GeneralSettings settings;
    TestPage page;
    page.bind(settings, "CameraControlMode", "cameraControlMode");
    settings.setPage(&page);
    settings.setCameraControlMode(CameraControlMode::Direct);
    EXPECT_EQ(page.items.at("CameraControlMode").received.toInt(), 0);
}

TEST(GeneralSettings, PagesWithoutTheItemAndNoPage)
{
    for (const SetterCase& c : setterCases()) {
        SCOPED_TRACE(c.item);
        // A page without the item: nothing changes.
        GeneralSettings withPage;
        TestPage empty;
        withPage.setPage(&empty);
        c.set(withPage);
        EXPECT_FALSE(c.changed(withPage));
        // No page (a reload, headless): the field is written directly.
        GeneralSettings headless;
        c.set(headless);
        EXPECT_TRUE(c.changed(headless));
    }
    // These two setters are not in the table because they bypass the page: with a page that has no
    // items the fields still change, and no name is asked for.
    GeneralSettings settings;
    TestPage empty;
    settings.setPage(&empty);
    settings.setAskMultiModelImportGroup(false);
    settings.setAskModelImportRepairNonManifoldSurfaces(false);
    EXPECT_FALSE(settings.askMultiModelImportGroup());
    EXPECT_FALSE(settings.askModelImportRepairNonManifoldSurfaces());
    EXPECT_TRUE(empty.asked.empty());

    // Copies keep their own page: a copy has none, an assigned object keeps the one it had.
    GeneralSettings copy = settings;
    EXPECT_EQ(copy.page(), nullptr);
    EXPECT_FALSE(copy.askMultiModelImportGroup());
    GeneralSettings assigned;
    // The assigned object holds the defaults, so the flag returns from false to true while the
    // page pointer stays. Values are taken over, the page is not.
    settings = assigned;
    EXPECT_EQ(settings.page(), &empty);
    EXPECT_TRUE(settings.askMultiModelImportGroup());
}

TEST(GeneralSettings, EraseRemovesOneKey)
{
    GeneralSettings settings;
    settings.items()["a"] = 1;
    settings.items()["b"] = std::string("text");
    // Erasing an absent key leaves both entries alone and does not throw.
    settings.erase("missing");
    EXPECT_EQ(settings.items().size(), 2u);
    settings.erase("a");
    ASSERT_EQ(settings.items().size(), 1u);
    EXPECT_EQ(std::get<std::string>(settings.items().at("b")), "text");
}

TEST(GeneralSettings, Paths)
{
    GeneralSettings settings;
    EXPECT_EQ(propTypeString<GeneralSettings>(), "GeneralSettings");
    EXPECT_EQ(getProperty(settings, "defaultColors.pressedColor").as<glm::vec4>(), glm::vec4(0.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(getProperty(settings, "UIScale").as<float>(), 1.0f);
    // Path names are case-sensitive, and an unknown one yields an empty value rather than an
    // exception.
    EXPECT_FALSE(getProperty(settings, "uiScale").has_value());
    EXPECT_EQ(getProperty(settings, "StartOnPrepare").as<bool>(), true);

    // The result tells whether the property already held the value: the first write creates k and
    // returns false, the second finds an equal value and returns true.
    EXPECT_FALSE(setProperty(settings, "items[k]", GeneralSettings::Item(std::string("v"))));
    EXPECT_EQ(std::get<std::string>(settings.items().at("k")), "v");
    EXPECT_TRUE(setProperty(settings, "items[k]", GeneralSettings::Item(std::string("v"))));
    EXPECT_EQ(std::get<std::string>(getProperty(settings, "items[k]").as<GeneralSettings::Item>()), "v");
    // A missing key in the store throws, unlike an unknown property name, which only gives an
    // empty value.
    try {
        getProperty(settings, "items[missing]");
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range&) {
    }

    settings.areaTypes() = {"Perimeter", "Infill"};
    EXPECT_EQ(getProperty(settings, "areaTypes[1]").as<std::string>(), "Infill");
    EXPECT_FALSE(setProperty(settings, "areaTypes[0]", std::string("Shell")));
    EXPECT_EQ(settings.areaTypes()[0], "Shell");

    {
        LogCapture log;
        // False is also the answer for a changed value, so the log line is what identifies the
        // unknown name.
        EXPECT_FALSE(setProperty(settings, "nothing", 1));
        EXPECT_TRUE(log.contains("[error] Assertion failed [propFound] : Property not found: nothing"));
        EXPECT_FALSE(getProperty(settings, "nothing").has_value());
    }
    {
        // The whole object at once: every field, the store included; it always counts as a change.
        TestPage page;
        // Attached before the replacement, which has no page of its own, to show that writing the
        // whole object leaves the page in place.
        settings.setPage(&page);
        GeneralSettings replacement;
        replacement.setUIScale(2.0f);
        replacement.items()["other"] = true;
        LogCapture log;
        EXPECT_FALSE(setProperty(settings, "", replacement));
        EXPECT_TRUE(log.contains("[warning] No equality operator provided for this type: "));
        EXPECT_EQ(settings.uiScale(), 2.0f);
        // The store is replaced, not merged: k from the earlier steps is gone.
        EXPECT_EQ(settings.items().count("k"), 0u);
        EXPECT_TRUE(settings.areaTypes().empty());
        EXPECT_EQ(settings.page(), &page);
        const GeneralSettings whole = getProperty(settings, "").as<GeneralSettings>();
        EXPECT_EQ(whole.uiScale(), 2.0f);
    }
    // A colour takes no subscript and no further component.
    EXPECT_ANY_THROW(getProperty(settings, "defaultColors.pressedColor.x"));
    // The replacement brought the default colour back, so white is a new value and the write
    // returns false.
    EXPECT_FALSE(setProperty(settings, "defaultColors.currentColor", glm::vec4(1.0f)));
    EXPECT_EQ(settings.defaultProjectObjectColors().currentColor, glm::vec4(1.0f));
}

} // namespace
} // namespace tarn::test
