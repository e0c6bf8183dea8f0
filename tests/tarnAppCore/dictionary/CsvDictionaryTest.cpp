// The CSV files of the dictionary: written, read back and refused row by row.
#include "CountingLog.h"
#include "DictionaryTestSupport.h"

#include <fstream>
#include <sstream>

#include <QTemporaryDir>
#include <glm/vec2.hpp>

#include "reflection/ScalarRange.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/CSVDictionaryCreator.h"

namespace tarn::test {
namespace {

using app::CSVDictionaryCreator;
using app::NumericBindingPresentationData;

std::string csvText(const std::string& path)
{
    // Binary mode keeps the line ends as they are on disk, so the exact comparisons below hold on
    // platforms that translate them. A file that cannot be opened reads as empty text.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeCsv(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // loader opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

PresentationValue csvLocator(const std::string& path)
{
    // The locator carries a path and a null object. The path is what the rows of the files are
    // matched against.
    return std::make_shared<TarnValue<slicer::SlicerParameters<float>>>(nullptr, path, "BaseParameters");
}

std::shared_ptr<NumericBindingPresentationData> csvNumeric(const std::string& path, PresentationValue value)
{
    auto entry = std::make_shared<NumericBindingPresentationData>();
    entry->object = csvLocator(path);
    // The default is the passed value itself and the four bounds are clones of it, so no two of
    // the five fields share one object. Each bound starts equal to the default, which the expected
    // rows below rely on.
    entry->defaultValue = value;
    entry->minValue = PresentationValue(value->clone());
    entry->maxValue = PresentationValue(value->clone());
    entry->minWarningValue = PresentationValue(value->clone());
    entry->maxWarningValue = PresentationValue(value->clone());
    return entry;
}

// The framework builds a new fixture for each test, so each one starts with an empty folder of its
// own, which is removed with the fixture.
class CsvDictionary : public ::testing::Test {
protected:
    std::string path(const char* file) const { return mFolder.path().toStdString() + "/" + file; }
    QTemporaryDir mFolder;
};

TEST_F(CsvDictionary, AnEmptyDictionaryWritesSevenHeaderRows)
{
    const SlicerParameterDictionary empty;
    ASSERT_TRUE(empty.saveCsv(mFolder.path().toStdString()));
    EXPECT_EQ(csvText(path("dict_misc.csv")), "PathPart;Visible;Category;ViewName;ToolTip;Type\n");
    EXPECT_EQ(csvText(path("dict_numeric.csv")),
              "PathPart;Visible;Category;ViewName;ToolTip;Type;Default;Editable;Bindable;Min;Max;MinWarning;"
              "MaxWarning;StepSmall;StepLarge;Unit;DecimalPlaces;Inverted\n");
    EXPECT_EQ(csvText(path("dict_enum_keyvalue.csv")), "EnumType;Keys;Values\n");
    for (const char* file : {"dict_groupped.csv", "dict_boolean.csv", "dict_enum.csv", "dict_string.csv"})
        EXPECT_EQ(csvText(path(file)).find('\n'), csvText(path(file)).size() - 1) << file;
}

TEST_F(CsvDictionary, WrittenReadAndWrittenAgainGivesTheSameText)
{
    auto time = csvNumeric("layerParams.minimumTime", floatValue(5.0f));
    time->viewName = "Minimum layer time";
    // The semicolon, the quotes and the line break each force quoting. The cell is written between
    // quotes with its inner quotes doubled, and the row runs on over the line break.
    time->toolTip = "Slower layers; \"cool\" ones\nwait";
    time->stepSmall = 0.1f;
    auto group = std::make_shared<app::BindingPresentationDataGroup>();
    group->object = csvLocator("CutAreaProcessor");
    group->paths.push_back("a");
    group->paths.push_back("b");
    auto choices = app::EnumBindingPresentationData::createHeadType(0);
    choices->object = csvLocator("segmentParams.head");
    const auto dictionary = dictionaryOf({{"layerParams.minimumTime", time}, {"CutAreaProcessor", group},
                                          {"segmentParams.head", choices}});
    ASSERT_TRUE(dictionary.saveCsv(mFolder.path().toStdString()));
    const std::string numeric = csvText(path("dict_numeric.csv"));
    // After the type None come the default 5.000000, editable 1 and bindable 1, then the four
    // bounds cloned from the default, then the steps 0.100000 and 1.000000, the unit, two decimal
    // places and inverted 0. Floats are written with six decimals.
    EXPECT_NE(numeric.find("layerParams.minimumTime;1;;Minimum layer time;\"Slower layers; \"\"cool\"\" ones\nwait\";None;"
                           "5.000000;1;1;5.000000;5.000000;5.000000;5.000000;0.100000;1.000000;None;2;0\n"),
              std::string::npos)
        << numeric;
    EXPECT_NE(csvText(path("dict_groupped.csv")).find(";a,b\n"), std::string::npos);
    EXPECT_NE(csvText(path("dict_enum_keyvalue.csv")).find("Head;-2,-1,0,"), std::string::npos);

    // Read into a copy with other texts, then written again.
    time->toolTip = "changed";
    // The dictionary shares this entry with the test, so the change is seen by the creator, and
    // what the creator loads is seen here.
    time->viewName = "changed";
    const CSVDictionaryCreator creator(dictionary);
    ASSERT_TRUE(creator.loadAll(mFolder.path().toStdString()));
    EXPECT_EQ(time->toolTip, "Slower layers; \"cool\" ones\nwait");
    EXPECT_EQ(time->viewName, "Minimum layer time");
    QTemporaryDir again;
    ASSERT_TRUE(dictionary.saveCsv(again.path().toStdString()));
    for (const char* file : {CSVDictionaryCreator::MiscFile, CSVDictionaryCreator::GroupFile, CSVDictionaryCreator::BoolFile,
                             CSVDictionaryCreator::NumericFile, CSVDictionaryCreator::EnumFile,
                             CSVDictionaryCreator::EnumKeyValueFile, CSVDictionaryCreator::StringFile})
        EXPECT_EQ(csvText(again.path().toStdString() + "/" + file), csvText(path(file))) << file;
}

TEST_F(CsvDictionary, ARowWithoutANumberIsRefusedAndNamedTheOthersApply)
{
    // Both bounds of the range differ from the 0.1 to 0.2 of the rows below, so a row applied by
    // mistake would show in the default value.
    auto range = csvNumeric("layerThickness", std::make_shared<TarnConstValue<ScalarRange<float>>>(ScalarRange<float>{0, 1}));
    auto time = csvNumeric("layerParams.minimumTime", floatValue(5.0f));
    const auto dictionary = dictionaryOf({{"layerThickness", range}, {"layerParams.minimumTime", time}});
    const std::string header = "PathPart;Visible;Category;ViewName;ToolTip;Type;Default;Editable;Bindable;Min;Max;"
                               "MinWarning;MaxWarning;StepSmall;StepLarge;Unit;DecimalPlaces;Inverted\n";
    struct Case {
        std::string rangeRow;
        std::string column;
    };
    // Each row has one thing wrong, and the column is the first cell at fault, counted from 1: a
    // nan or an infinite bound, a step that is no number, an unknown unit. The last row ends after
    // ten cells, so the missing eleventh, Max, is named.
    const Case cases[] = {
        {"layerThickness;1;;Thickness;;None;[0.1, nan];1;1;[0, 1];[0, 1];[0, 1];[0, 1];0.1;1;mm;2;0\n", "column 7 (Default)"},
        {"layerThickness;1;;Thickness;;None;[0.1, 0.2];1;1;[0, inf];[0, 1];[0, 1];[0, 1];0.1;1;mm;2;0\n", "column 10 (Min)"},
        {"layerThickness;1;;Thickness;;None;[0.1, 0.2];1;1;[0, 1];[0, 1];[0, 1];[0, 1];fast;1;mm;2;0\n", "column 14 (StepSmall)"},
        {"layerThickness;1;;Thickness;;None;[0.1, 0.2];1;1;[0, 1];[0, 1];[0, 1];[0, 1];0.1;1;furlong;2;0\n", "column 16 (Unit)"},
        {"layerThickness;1;;Thickness;;None;[0.1, 0.2];1;1;[0, 1]\n", "column 11 (Max)"},
    };
    for (const Case& c : cases) {
        // The good row comes after the bad one, so it applies only if loading goes on past a
        // refusal.
        writeCsv(path("dict_numeric.csv"),
                  header + c.rangeRow + "layerParams.minimumTime;1;Layers;Minimum time;;Time;4;1;1;0;60;0;60;0.5;5;sec;1;0\n");
        // The entries are reused by all cases. Without this reset the name that the good row gave
        // in one pass would satisfy the check of the next.
        range->viewName = "before";
        time->viewName = "before";
        const CountingLog log;
        // False means that at least one row was refused, not that nothing was loaded: the second
        // row is applied all the same.
        EXPECT_FALSE(CSVDictionaryCreator(dictionary).loadNumericBindingDictionary(path("dict_numeric.csv")));
        // The view name is column 4 and stands before each of the faulty cells, yet it is
        // unchanged. A row therefore has to be checked to its end before any of it reaches the
        // entry.
        EXPECT_EQ(range->viewName, "before") << c.column;
        EXPECT_EQ(range->defaultValue->value().as<ScalarRange<float>>().min, 0.0f);
        const std::string refused = log.first("is refused");
        // The header counts as row 1, so the first row of data is row 2.
        EXPECT_NE(refused.find("dict_numeric.csv: row 2, " + c.column), std::string::npos) << refused;
        EXPECT_EQ(time->viewName, "Minimum time");
        EXPECT_EQ(time->defaultValue->value().as<float>(), 4.0f);
        EXPECT_EQ(time->maxValue->value().as<float>(), 60.0f);
        EXPECT_EQ(time->parameterUnit, slicer::SlicerParameterUnit::sec);
    }
}

TEST_F(CsvDictionary, RowsMatchByTheLongestSuffixAndTheLaterOfTwoRowsWins)
{
    auto time = csvNumeric("layerParams.minimumTime", floatValue(5.0f));
    auto island = csvNumeric("islandParameters.minimumTime", floatValue(2.0f));
    const auto dictionary = dictionaryOf({{"layerParams.minimumTime", time}, {"islandParameters.minimumTime", island}});
    // The cells from Editable to Inverted, the same for all three rows. Only the path, the view
    // name and the default tell them apart.
    const std::string tail = ";1;1;0;60;0;60;0.5;5;sec;1;0\n";
    // Traced for layerParams.minimumTime: all three rows match its end, the two long paths beat
    // the short one, and of these two the later wins with default 3. For
    // islandParameters.minimumTime only the short row matches. The header has a single cell here,
    // so the columns go by position and not by their titles.
    writeCsv(path("dict_numeric.csv"), "PathPart\n"
                                        "minimumTime;1;;Short;;Time;1" + tail +
                                        "layerParams.minimumTime;1;;Long;;Time;2" + tail +
                                        "layerParams.minimumTime;1;;Later;;Time;3" + tail);
    ASSERT_TRUE(CSVDictionaryCreator(dictionary).loadNumericBindingDictionary(path("dict_numeric.csv")));
    EXPECT_EQ(time->viewName, "Later");
    EXPECT_EQ(time->defaultValue->value().as<float>(), 3.0f);
    EXPECT_EQ(island->viewName, "Short");
}

TEST_F(CsvDictionary, AFileThatCannotBeWrittenIsNamed)
{
    const SlicerParameterDictionary empty;
    const CountingLog log;
    // Saving does not create the folders on the way. The log names the misc file, with its full
    // path, once.
    EXPECT_FALSE(empty.saveCsv(mFolder.path().toStdString() + "/missing/folder"));
    EXPECT_EQ(log.count("missing/folder/dict_misc.csv"), 1);
    EXPECT_FALSE(empty.save(std::string()));
}

} // namespace
} // namespace tarn::test
