// Every kind of row the CSV files hold reads back as it was written, empty cells at the end of a
// row among them: a group without paths, a choice list without keys, texts left empty.
#include "CountingLog.h"
#include "DictionaryTestSupport.h"

#include <fstream>
#include <iterator>

#include <QTemporaryDir>

#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/CSVDictionaryCreator.h"

namespace tarn::test {
namespace {

using app::CSVDictionaryCreator;

// Binary mode keeps carriage returns and line ends as the bytes on disk, so two files compare
// equal only when their bytes do. A file that does not open gives an empty text.
std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The object pointer is null: the value only says where a parameter lives, by its path and the
// object type "BaseParameters".
PresentationValue rowLocator(const std::string& path)
{
    return std::make_shared<TarnValue<slicer::SlicerParameters<float>>>(nullptr, path, "BaseParameters");
}

// The byte comparison at the end of the first test walks this list, so a CSV file that is not
// named here is not compared.
constexpr const char* everyFile[] = {CSVDictionaryCreator::MiscFile,        CSVDictionaryCreator::GroupFile,
                                     CSVDictionaryCreator::BoolFile,        CSVDictionaryCreator::NumericFile,
                                     CSVDictionaryCreator::EnumFile,        CSVDictionaryCreator::EnumKeyValueFile,
                                     CSVDictionaryCreator::StringFile};

// Saves six entries, spoils two of them, loads the files back and saves again. Optional cells are
// left empty on purpose: the group has no paths, the choice list no keys, the text no default.
TEST(CsvRowKinds, EveryKindOfRowWithEmptyCellsReadsBackAndWritesTheSameText)
{
    auto plain = std::make_shared<BindingPresentationData>();
    plain->object = rowLocator("layerParams");
    auto group = std::make_shared<app::BindingPresentationDataGroup>();
    group->object = rowLocator("GapAreaProcessor");
    group->viewName = "Gap";
    auto flag = app::BoolBindingPresentationData::create(true);
    flag->object = rowLocator("layerParams.enabled");
    auto number = std::make_shared<app::NumericBindingPresentationData>();
    number->object = rowLocator("layerParams.minimumTime");
    number->defaultValue = floatValue(2.5f);
    number->minValue = floatValue(0.0f);
    number->maxValue = floatValue(60.0f);
    number->minWarningValue = floatValue(0.0f);
    number->maxWarningValue = floatValue(60.0f);
    auto choices = std::make_shared<app::EnumBindingPresentationData>();
    choices->object = rowLocator("segmentParams.pattern");
    choices->typeId = "NoKeys";
    auto text = app::StringBindingPresentationData::create("");
    text->object = rowLocator("layerParams.note");
    const auto dictionary = dictionaryOf({{"layerParams", plain}, {"GapAreaProcessor", group},
                                          {"layerParams.enabled", flag}, {"layerParams.minimumTime", number},
                                          {"segmentParams.pattern", choices}, {"layerParams.note", text}});
    QTemporaryDir first;
    ASSERT_TRUE(dictionary.saveCsv(first.path().toStdString()));

    // The dictionary holds these same objects, so loading must write into them. The spoiled values
    // prove that an empty cell overwrites: a loader that skipped empty cells would leave "changed"
    // and "stale" standing.
    group->viewName = "changed";
    group->paths.push_back("stale");
    choices->viewName = "changed";
    choices->stringPairs.push_back({"stale", "stale"});
    const CountingLog log;
    EXPECT_TRUE(CSVDictionaryCreator(dictionary).loadAll(first.path().toStdString()));
    // Loading can succeed and still turn down single rows, which would show up in the log.
    EXPECT_EQ(log.count("is refused"), 0);
    EXPECT_EQ(group->viewName, "Gap");
    EXPECT_TRUE(group->paths.empty());
    EXPECT_EQ(choices->viewName, "");
    EXPECT_TRUE(choices->stringPairs.empty());

    QTemporaryDir second;
    ASSERT_TRUE(dictionary.saveCsv(second.path().toStdString()));
    for (const char* file : everyFile) {
        const std::string written = fileText(first.path().toStdString() + "/" + file);
        EXPECT_EQ(fileText(second.path().toStdString() + "/" + file), written) << file;
        // The second check leaves the dictionary out: parsing the text and writing the table again
        // must lose no trailing empty cell.
        EXPECT_EQ(CSVDictionaryCreator::tableText(CSVDictionaryCreator::parseTable(written)), written) << file;
    }
}

TEST(CsvRowKinds, ATableReadFromItsTextIsTheTable)
{
    // Cells that are easy to lose or split: empty ones at the end, a row that is one empty cell
    // and must not become a table without rows, and cells holding a semicolon, a quote, a line
    // feed or a carriage return.
    const CSVDictionaryCreator::Table tables[] = {
        {{"key", "a", ""}},
        {{"key", "", ""}},
        {{""}},
        {{"key", "last; cell"}, {"other", "\"", ""}},
        {{"key", "line\nbreak", ""}, {"next", "\r"}},
    };
    for (const CSVDictionaryCreator::Table& table : tables) {
        const std::string text = CSVDictionaryCreator::tableText(table);
        EXPECT_EQ(CSVDictionaryCreator::parseTable(text), table) << text;
    }
}

} // namespace
} // namespace tarn::test
