// The parameter dictionary as the settings load fills it: the packed file, with nothing generated,
// and the items of component and strategy parameters made from it.
#include "app/FileCommandsFixture.h"

#include <sstream>

#include <QFileInfo>

#include <nlohmann/json.hpp>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/io/AssetLoader.h"
#include "slicer/machine/Filament.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app::filetest {
namespace {

using Json = nlohmann::json;

// Reads and parses the asset anew on each call, so what a test compares with is untouched by
// changes made to the dictionary in memory. Text that is not JSON makes the parse throw, which
// fails the test.
Json packedDocument()
{
    const auto stream = AssetLoader::getAssetStream(SlicerParameterDictionary::AssetPath);
    EXPECT_TRUE(stream);
    std::ostringstream text;
    text << stream->rdbuf();
    return Json::parse(text.str());
}

// Searches the "dictionary" array, whose elements each pair a key with a value, and returns a copy
// of the first match. A key that is not there records a failure and gives an empty object, so a
// later at() on it throws.
Json packedEntry(const Json& document, const std::string& key)
{
    for (const Json& element : document.at("dictionary"))
        if (element.at("key") == key)
            return element.at("value");
    ADD_FAILURE() << key;
    return Json::object();
}

// A limit is stored as an object whose first member holds the number under "value"; that member's
// own name is not looked at. For example {"x": {"value": 2.5}} gives 2.5.
double limitOf(const Json& entry, const char* name)
{
    return entry.at(name).begin().value().at("value").get<double>();
}

// The item carries its entry's label, unit, limits and tool tip.
void expectPresentedAsPacked(const PropertyItem* item, const Json& entry, const std::string& path)
{
    const auto* numeric = dynamic_cast<const NumericPropertyItem*>(item);
    // Ends only this helper when the item is null or not numeric; the calling test goes on.
    ASSERT_NE(numeric, nullptr) << path;
    EXPECT_EQ(numeric->viewName().toStdString(), entry.at("viewName").get<std::string>()) << path;
    EXPECT_EQ(numeric->toolTip().toStdString(), entry.at("toolTip").get<std::string>()) << path;
    // The file keeps the unit as a string of digits, so the item's number is turned into text
    // before the two are compared.
    EXPECT_EQ(std::to_string(numeric->parameterUnit()), entry.at("parameterUnit").get<std::string>()) << path;
    EXPECT_DOUBLE_EQ(numeric->minValue().toDouble(), limitOf(entry, "minValue")) << path;
    EXPECT_DOUBLE_EQ(numeric->maxValue().toDouble(), limitOf(entry, "maxValue")) << path;
    // The label must differ from the bare field name. "layerParams.minimumTime" is cut to
    // "minimumTime"; without a dot, rfind gives npos, adding 1 wraps to 0, and the whole path is
    // compared.
    EXPECT_NE(entry.at("viewName").get<std::string>(), path.substr(path.rfind('.') + 1)) << "a written name";
}

class DictionaryLoad : public FileCommandsFixture {};

TEST_F(DictionaryLoad, TheSettingsLoadFillsTheDictionaryFromThePackedFile)
{
    {
        // The log has to exist before the load starts in order to count its lines.
        test::AllLinesLog log;
        app->loadSettings({});
        EXPECT_EQ(log.count("BindingPresentationData not found"), 0);
        EXPECT_EQ(log.count("Generic BindingPresetnationData generated"), 0);
        EXPECT_EQ(log.count("Error when loading settings."), 0);
    }
    const Json packed = packedDocument();
    EXPECT_EQ(app->dictionary().toJson(), packed) << "every entry is the packed file's";

    slicer::Filament<float> filament;
    // Declared after the filament it is made from, so the item is destroyed first.
    const std::unique_ptr<PropertyItem> standBy(
        app->dictionary().createPropertyItem(&filament, "standByTemperature", "", false));
    expectPresentedAsPacked(standBy.get(), packedEntry(packed, "standByTemperature"), "standByTemperature");

    slicer::SlicerParameters<float>& parameters = app->slicerSettingParams().paramsHandler.baseParameters();
    const std::unique_ptr<PropertyItem> minimumTime(
        app->dictionary().createPropertyItem(&parameters, "layerParams.minimumTime", "", false));
    expectPresentedAsPacked(minimumTime.get(), packedEntry(packed, "layerParams.minimumTime"), "layerParams.minimumTime");
    // The item reads the value from the parameters object it was given, while its limits and texts
    // come from the dictionary.
    EXPECT_FLOAT_EQ(minimumTime->value().toFloat(), parameters.layerParams.minimumTime);
}

TEST_F(DictionaryLoad, AResetRebuildsTheDictionaryFromTheFile)
{
    // A copy, because the next line overwrites this entry's name. The reset has to undo two kinds
    // of change: an altered entry and a removed one.
    const std::string packedName = app->dictionary().find("layerParams.minimumTime")->viewName;
    app->dictionary().find("layerParams.minimumTime")->viewName = "changed in memory";
    // Proves that the key was there, so that finding it after the reset means it came back.
    ASSERT_TRUE(app->dictionary().erase("xyMaxSpeed"));
    popupAnswers = {0};
    app->resetSettings();
    EXPECT_EQ(app->dictionary().find("layerParams.minimumTime")->viewName, packedName);
    EXPECT_TRUE(app->dictionary().contains("xyMaxSpeed"));
    EXPECT_EQ(app->dictionary().toJson(), packedDocument());
}

// The developer command asks for a folder and writes the dictionary's files into it; a folder
// that cannot take them is shown.
TEST_F(DictionaryLoad, SavingTheDictionaryAsksForAFolder)
{
    dialogAnswers.push_back({folder.path()});
    app->fileOperations().onSaveDictionary();
    // Stops here if no dialog was asked for, as the lines below index the first request.
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_EQ(dialogRequests[0].caption, QStringLiteral("Save dictionary"));
    EXPECT_TRUE(dialogRequests[0].directories);
    for (const char* file : {"dictionary.json", "dict_misc.csv", "dict_groupped.csv", "dict_boolean.csv",
                             "dict_numeric.csv", "dict_enum.csv", "dict_enum_keyvalue.csv", "dict_string.csv"})
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path(file)))) << file;
    EXPECT_EQ(Json::parse(test::readFile(QString::fromStdString(path("dictionary.json")))), packedDocument());
    EXPECT_TRUE(popupTitles.empty());

    // Nothing creates this folder, so the write fails and the first popup of the test appears.
    dialogAnswers.push_back({QString::fromStdString(path("missing/folder"))});
    app->fileOperations().onSaveDictionary();
    ASSERT_EQ(popupTitles.size(), 1u);
    EXPECT_EQ(popupTitles[0], QStringLiteral("SAVE DICTIONARY"));

    // No answer was queued for this third dialog, so it counts as cancelled and the popup count
    // stays at the one from the failed save.
    app->fileOperations().onSaveDictionary();
    EXPECT_EQ(popupTitles.size(), 1u) << "a cancelled dialog does nothing";
}

} // namespace
} // namespace tarn::app::filetest
