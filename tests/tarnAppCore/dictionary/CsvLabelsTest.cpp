// Whatever a text of the dictionary holds, its CSV cell and the items of its list cells read back
// as written: the separators of the rows and of the lists, quotes, line breaks and blanks at the
// ends. The program's own dictionary, written, read and written again, is the same text.
#include "CountingLog.h"
#include "DictionaryTestSupport.h"

#include <fstream>
#include <iterator>
#include <typeinfo>

#include <QTemporaryDir>

#include "mesh/io/AssetLoader.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/CSVDictionaryCreator.h"

namespace tarn::test {
namespace {

using app::CSVDictionaryCreator;
using app::EnumBindingPresentationData;

std::string labelsFileText(const std::string& path)
{
    // Read as binary so that a label holding a carriage return or a line feed is compared byte for
    // byte, whatever the platform does with line ends in text mode.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void labelsWriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

PresentationValue labelLocator(const std::string& path)
{
    return std::make_shared<TarnValue<slicer::SlicerParameters<float>>>(nullptr, path, "BaseParameters");
}

// The names come from the creator's own constants, so the comparisons below follow if a file is
// renamed. A new file has to be added here to be compared.
constexpr const char* everyLabelsFile[] = {CSVDictionaryCreator::MiscFile,        CSVDictionaryCreator::GroupFile,
                                     CSVDictionaryCreator::BoolFile,        CSVDictionaryCreator::NumericFile,
                                     CSVDictionaryCreator::EnumFile,        CSVDictionaryCreator::EnumKeyValueFile,
                                     CSVDictionaryCreator::StringFile};

// Every file of the second folder is the text of the first one's.
void expectSameFiles(const QTemporaryDir& first, const QTemporaryDir& second)
{
    for (const char* file : everyLabelsFile) {
        const std::string name = std::string("/") + file;
        EXPECT_EQ(labelsFileText(second.path().toStdString() + name), labelsFileText(first.path().toStdString() + name))
            << file;
    }
}

// Texts that a separator, a quote, a line break or a blank at an end would cut, shift or lose.
const std::string oddLabels[] = {
    "Fixed, reverted", ",", ",,", "a;b", ";", "say \"hi\"", "\"quoted\"", "\"", "\"\"", "a,\"b\",c", "\"a, b\"",
    "line\nbreak", "crlf\r\nend", "\r", " leading", "trailing ", " ", "\ttab", "", "plain",
};

TEST(CsvLabels, EveryTextAndListItemReadsBackAsWritten)
{
    for (const std::string& label : oddLabels) {
        SCOPED_TRACE("label \"" + label + "\"");
        // The entries are built anew for each label, so nothing loaded for one label can help the
        // next one pass.
        auto choices = std::make_shared<EnumBindingPresentationData>();
        choices->object = labelLocator("segmentParams.pattern");
        choices->type = SlicerParameterType::Enumerable;
    choices->typeId = "Pattern";
        choices->viewName = label;
        choices->category = label;
        // With words after it, a blank at the end of the label stands inside the cell, and the
        // label's first character still opens it. The tooltip thus tests other positions than the
        // bare label does.
        choices->toolTip = label + " and more";
        // The label stands once as a value, in the first pair, and once as a key, in the last. The
        // plain pair between them shows a shift: if "Fixed, reverted" were cut at its comma, the
        // second value would read " reverted" instead of "Circulatable".
        choices->stringPairs.push_back({"FixedReverted", label});
        choices->stringPairs.push_back({"Circulatable", "Circulatable"});
        choices->stringPairs.push_back({label, "last"});
        auto group = std::make_shared<app::BindingPresentationDataGroup>();
        group->object = labelLocator("GapAreaProcessor");
        group->viewName = label;
        // Here the label is the first of two items, so a separator follows it. In the lonely group
        // below it is the whole list, where no separator tells the item from the cell.
        group->paths.push_back(label);
        group->paths.push_back("b");
        auto lonely = std::make_shared<app::BindingPresentationDataGroup>();
        lonely->object = labelLocator("CutAreaProcessor");
        lonely->paths.push_back(label);
        const auto dictionary = dictionaryOf(
            {{"segmentParams.pattern", choices}, {"GapAreaProcessor", group}, {"CutAreaProcessor", lonely}});
        QTemporaryDir first;
        ASSERT_TRUE(dictionary.saveCsv(first.path().toStdString()));

        // The dictionary shares these entries, so the texts are spoiled in place and the checks
        // below can pass only if loading puts them back.
        choices->viewName = choices->category = choices->toolTip = "changed";
        // The keys stay as they were and only the values change, because the values read from the
        // file have to find their pairs again by key.
        choices->stringPairs = {{"FixedReverted", "changed"}, {"Circulatable", "changed"}, {label, "changed"}};
        group->viewName = "changed";
        // The spoiled lists differ in length from the written ones, one item against two here and
        // two against one below. Loading must therefore replace the list, not append to it or
        // overwrite it item by item.
        group->paths = {"changed"};
        lonely->paths = {"changed", "more"};
        // Created after the save, so that only messages from the loading are counted.
        const CountingLog log;
        EXPECT_TRUE(CSVDictionaryCreator(dictionary).loadAll(first.path().toStdString()));
        EXPECT_EQ(log.count("is refused"), 0);
        EXPECT_EQ(log.count("Enum Value not found"), 0);
        EXPECT_EQ(choices->viewName, label);
        EXPECT_EQ(choices->category, label);
        EXPECT_EQ(choices->toolTip, label + " and more");
        // An assertion rather than an expectation, since the lines below index up to 2.
        ASSERT_EQ(choices->stringPairs.size(), 3u);
        EXPECT_EQ(choices->stringPairs[0].key, "FixedReverted");
        EXPECT_EQ(choices->stringPairs[0].value, label);
        EXPECT_EQ(choices->stringPairs[1].value, "Circulatable");
        EXPECT_EQ(choices->stringPairs[2].key, label);
        EXPECT_EQ(choices->stringPairs[2].value, "last");
        EXPECT_EQ(group->viewName, label);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        // The list of one item below has no such comma.
        EXPECT_EQ(group->paths, (DynamicArray<std::string>{label, "b"}));
        EXPECT_EQ(lonely->paths, DynamicArray<std::string>{label});

        QTemporaryDir second;
        ASSERT_TRUE(dictionary.saveCsv(second.path().toStdString()));
        expectSameFiles(first, second);
        for (const char* file : everyLabelsFile) {
            const std::string written = labelsFileText(first.path().toStdString() + "/" + file);
            // Parsing a table and writing it out again must give the same bytes without any
            // dictionary in between, so a fault in the quoting of cells shows here apart from one
            // in the matching of entries.
            EXPECT_EQ(CSVDictionaryCreator::tableText(CSVDictionaryCreator::parseTable(written)), written) << file;
        }
    }
}

// Files the program wrote before the items of its lists were quoted read as they did wherever
// their items held no comma; a file saved with carriage returns before its line ends reads as
// one saved without.
TEST(CsvLabels, FilesWrittenBeforeReadAsTheyDid)
{
    auto choices = std::make_shared<EnumBindingPresentationData>();
    choices->object = labelLocator("segmentParams.pattern");
    choices->type = SlicerParameterType::Enumerable;
    choices->typeId = "Pattern";
    // Loading fits the file's values to these keys, so they must be the keys of the row written
    // below.
    choices->stringPairs = {{"Grid", "Grid"}, {"Lines", "Lines"}, {"Empty", "Empty"}};
    auto group = std::make_shared<app::BindingPresentationDataGroup>();
    group->object = labelLocator("GapAreaProcessor");
    const auto dictionary = dictionaryOf({{"segmentParams.pattern", choices}, {"GapAreaProcessor", group}});
    // Each line end gets a folder and files of its own. The expected results are the same for
    // both.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CRLF" : "LF");
        const std::string end = lineEnd;
        QTemporaryDir folder;
        const std::string base = folder.path().toStdString() + "/";
        // Once the cell's quotes are removed, the values are: Square "grid", then Lines with two
        // blanks, then an empty item. The last comma in both lists ends an item and does not start
        // a fourth one. Quotes in the middle of an item are plain characters, and the blanks at
        // its end are kept.
        labelsWriteFile(base + CSVDictionaryCreator::EnumKeyValueFile,
                  "EnumType;Keys;Values" + end + "Pattern;Grid,Lines,Empty,;\"Square \"\"grid\"\",Lines  ,,\"" + end);
        // This list has no comma at its end and still gives two paths. It is also the last cell of
        // its row, so a carriage return left over from the line end would show up as part of the
        // second path.
        labelsWriteFile(base + CSVDictionaryCreator::GroupFile,
                  "PathPart;Visible;Category;ViewName;ToolTip;Type;Paths" + end +
                      "GapAreaProcessor;1;Area processing;Gaps;Fills the gaps;None;a.b,c[d].e" + end);
        const CSVDictionaryCreator creator(dictionary);
        ASSERT_TRUE(creator.loadEnumBindingKeyValueDictionary(base + CSVDictionaryCreator::EnumKeyValueFile));
        ASSERT_TRUE(creator.loadGrouppedBindingsDictionary(base + CSVDictionaryCreator::GroupFile));
        ASSERT_EQ(choices->stringPairs.size(), 3u);
        EXPECT_EQ(choices->stringPairs[0].value, "Square \"grid\"");
        EXPECT_EQ(choices->stringPairs[1].value, "Lines  ");
        EXPECT_EQ(choices->stringPairs[2].value, "");
        EXPECT_EQ(group->paths, (DynamicArray<std::string>{"a.b", "c[d].e"}));
        EXPECT_EQ(group->toolTip, "Fills the gaps");
    }
}

// The packed dictionary: written, read into a copy whose texts were all changed, and written again,
// every file is the same text and every entry has the packed file's texts again.
TEST(CsvLabels, TheProgramsOwnDictionaryReadsBackByteForByte)
{
    // The stream is tested before it is dereferenced, so a missing asset makes the reader return
    // false, and the assertions below stop the test.
    const auto readPacked = [](SlicerParameterDictionary& dictionary) {
        const auto packed = AssetLoader::getAssetStream(SlicerParameterDictionary::AssetPath);
        return packed && dictionary.readDocument(*packed, "packed");
    };
    SlicerParameterDictionary packed;
    ASSERT_TRUE(readPacked(packed));
    QTemporaryDir first;
    ASSERT_TRUE(packed.saveCsv(first.path().toStdString()));
    const std::string labels =
        labelsFileText(first.path().toStdString() + "/" + CSVDictionaryCreator::EnumKeyValueFile);
    // The item's quotes are found even if the whole cell is quoted as well, because a doubled
    // quote still contains a single one.
    EXPECT_NE(labels.find("\"Fixed, reverted\""), std::string::npos) << "the label is quoted at its comma";

    // A second, independent reading of the same document. The first stays unchanged as the
    // reference for the comparison at the end.
    SlicerParameterDictionary copy;
    ASSERT_TRUE(readPacked(copy));
    // The classes the files hold; a tree, a node or a table is in none.
    const auto inTheFiles = [](const BindingPresentationData& data) {
        // The typeid of a reference gives the dynamic class and matches it exactly. A dynamic_cast
        // would also accept classes derived from these, whose entries no file would restore.
        const std::type_info& type = typeid(data);
        return type == typeid(BindingPresentationData) || type == typeid(app::BindingPresentationDataGroup) ||
               type == typeid(app::BoolBindingPresentationData) ||
               type == typeid(app::NumericBindingPresentationData) || type == typeid(EnumBindingPresentationData) ||
               type == typeid(app::StringBindingPresentationData);
    };
    for (const auto& [key, entry] : copy.container()) {
        // Entries in none of the files must not be spoiled: nothing would bring their texts back.
        if (!inTheFiles(*entry))
            continue;
        entry->viewName = entry->toolTip = entry->category = "changed";
        // Only the values are spoiled. The keys are needed to fit the file's values to their
        // pairs.
        if (auto* choices = dynamic_cast<EnumBindingPresentationData*>(entry.get()))
            for (app::StringPair& pair : choices->stringPairs)
                pair.value = "changed";
    }
    const CountingLog log;
    EXPECT_TRUE(CSVDictionaryCreator(copy).loadAll(first.path().toStdString()));
    EXPECT_EQ(log.count("is refused"), 0) << log.first("is refused");
    EXPECT_EQ(log.count("Enum Value not found"), 0) << log.first("Enum Value not found");
    // The label at index 3 holds the comma and the one at index 4 follows it. If the comma split
    // the label, "Circulatable" would no longer be at 4.
    const auto* order = dynamic_cast<const EnumBindingPresentationData*>(copy.find("layerParams.drawOrder").get());
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->stringPairs.size(), 5u);
    EXPECT_EQ(order->stringPairs[3].key, "FixedReverted");
    EXPECT_EQ(order->stringPairs[3].value, "Fixed, reverted");
    EXPECT_EQ(order->stringPairs[4].value, "Circulatable");
    QTemporaryDir second;
    ASSERT_TRUE(copy.saveCsv(second.path().toStdString()));
    // The files agree even where a number was rounded, because the rounding happens once: pi is
    // written as 3.141593, read as that, and written as 3.141593 again.
    expectSameFiles(first, second);
    // Every text is the packed one again. (Numbers are written with six decimals: a value that
    // needs more, such as pi, reads back rounded to them.)
    for (const auto& [key, entry] : packed.container()) {
        if (!inTheFiles(*entry))
            continue;
        const auto read = copy.find(key);
        // The entry is dereferenced right below, so a missing key has to end the test here.
        ASSERT_TRUE(read) << key;
        EXPECT_EQ(read->viewName, entry->viewName) << key;
        EXPECT_EQ(read->toolTip, entry->toolTip) << key;
        EXPECT_EQ(read->category, entry->category) << key;
        if (const auto* choices = dynamic_cast<const EnumBindingPresentationData*>(entry.get())) {
            // A cast to a reference throws if the class differs. Both dictionaries come from the
            // same document, so the class under one key is the same in both.
            const auto& readPairs = dynamic_cast<const EnumBindingPresentationData&>(*read).stringPairs;
            ASSERT_EQ(readPairs.size(), choices->stringPairs.size()) << key;
            // Pairs are compared by position, so loading must keep their order as well as their
            // keys and values. The size check above keeps the index in range for both lists.
            for (std::size_t i = 0; i < readPairs.size(); ++i) {
                EXPECT_EQ(readPairs[i].key, choices->stringPairs[i].key) << key;
                EXPECT_EQ(readPairs[i].value, choices->stringPairs[i].value) << key;
            }
        }
        // The paths were not spoiled above, so this shows that loading a group's list leaves it
        // equal to the packed one, with nothing added, lost or cut.
        if (const auto* group = dynamic_cast<const app::BindingPresentationDataGroup*>(entry.get()))
            EXPECT_EQ(dynamic_cast<const app::BindingPresentationDataGroup&>(*read).paths, group->paths) << key;
    }
}

} // namespace
} // namespace tarn::test
