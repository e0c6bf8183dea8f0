/*
 * Checks what saving a dictionary does to the folder on disk, when it works and when it fails. A
 * good save replaces dictionary.json with the indented document and adds no other file. A failed
 * one returns false, logs one error with the reason, and leaves the old file and the folder's
 * content as they were. The tests therefore set up the folder first, record its state, capture the
 * log around the save and compare afterwards.
 */
#include "../files/FileSizeLimit.h"
#include "DictionaryTestSupport.h"

#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tarn::test {
namespace {

// The marker tells a file that cannot be opened from one that is empty.
std::string readFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

// A failed ASSERT leaves this helper but not the test that called it. The text is on disk once the
// function returns, as the file closes when it goes out of scope.
void writeFile(const std::string& path, const std::string& text)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// Hidden files are listed too, so that a temporary file with a leading dot cannot go unnoticed.
QStringList folderContent(const std::string& folder)
{
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Makes new entries on each call, so a test can spoil one without touching another case. The view
// name holds a two-byte UTF-8 letter.
SlicerParameterDictionary sampleDictionary()
{
    auto numeric = std::make_shared<app::NumericBindingPresentationData>();
    numeric->object = std::make_shared<TarnValue<float>>(nullptr, "layerParams.height");
    numeric->viewName = "Layer h\xc3\xb6he";
    numeric->maxValue = floatValue(1.0f);
    auto group = std::make_shared<app::BindingPresentationDataGroup>();
    group->paths.push_back("layerParams.height");
    return dictionaryOf({{"layerParams.height", numeric}, {"layerParams", group}});
}

TEST(DictionaryFile, WritesTheIndentedDocumentAndReplacesTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.path().toStdString();
    // Old text of 5000 bytes: if any of it survived the save, the comparison of the whole text
    // below would fail.
    writeFile(path + "/dictionary.json", std::string(5000, 'x'));

    const SlicerParameterDictionary dictionary = sampleDictionary();
    ASSERT_TRUE(dictionary.saveDictionary(path));
    const std::string text = readFile(path + "/dictionary.json");
    EXPECT_EQ(text, dictionary.toJson().dump(2) + "\n");
    EXPECT_EQ(text.substr(0, 20), "{\n  \"dictionary\": [\n");
    EXPECT_NE(text.find("\"Layer h\xc3\xb6he\""), std::string::npos) << "UTF-8 text is written unescaped";
    EXPECT_EQ(folderContent(path), QStringList{"dictionary.json"});

    // A folder named with a trailing separator; an empty dictionary.
    ASSERT_TRUE(SlicerParameterDictionary().saveDictionary(path + "/"));
    // The separator at the end must lead to the same file, whose longer text is replaced by the
    // short empty document.
    EXPECT_EQ(readFile(path + "/dictionary.json"), "{\n  \"dictionary\": []\n}\n");
}

TEST(DictionaryFile, AFailedSaveReportsItAndKeepsTheFileAsItWas)
{
    const std::string previous = "{\n  \"dictionary\": []\n}\n";
    // One way for a save to fail. The folder, the dictionary and the save are functions, so they
    // run inside the loop, after the test folder exists.
    struct Case {
        const char* name;
        // The folder to save into, made inside the given test folder.
        std::function<std::string(const std::string&)> folder;
        std::function<SlicerParameterDictionary()> dictionary;
        // A function, so that a case can put a condition around the save itself, as the full disk
        // does.
        std::function<bool(const SlicerParameterDictionary&, const std::string&)> save;
    };
    const auto plainSave = [](const SlicerParameterDictionary& dictionary, const std::string& folder) {
        return dictionary.saveDictionary(folder);
    };
    const auto inFolder = [](const std::string& folder) { return folder; };
    const std::vector<Case> cases{
        {"missing folder", [](const std::string& folder) { return folder + "/missing"; }, sampleDictionary, plainSave},
        {"folder that is a file",
         [](const std::string& folder) {
             writeFile(folder + "/plain", "a file");
             return folder + "/plain";
         },
         sampleDictionary, plainSave},
        {"view name that is not UTF-8", inFolder,
         [] {
             SlicerParameterDictionary dictionary = sampleDictionary();
             // The byte 0xFF occurs nowhere in UTF-8.
             dictionary.find("layerParams")->viewName = "bad \xff text";
             return dictionary;
         },
         plainSave},
        {"key that is not UTF-8", inFolder,
         [] {
             SlicerParameterDictionary dictionary = sampleDictionary();
             // 0xC3 opens a two-byte sequence, and the key ends before the second byte.
             dictionary.set("bad\xc3", std::make_shared<BindingPresentationData>());
             return dictionary;
         },
         plainSave},
        {"full disk", inFolder, sampleDictionary,
         [](const SlicerParameterDictionary& dictionary, const std::string& folder) {
             // The limit lives until the lambda returns, so it covers the save and not the reading
             // of the files afterwards.
             const FileSizeLimit limit(16);
             return dictionary.saveDictionary(folder);
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const std::string rootPath = root.path().toStdString();
        writeFile(rootPath + "/dictionary.json", previous);
        const std::string folder = testCase.folder(rootPath);
        // Taken after the case has made its folder, because one case puts a file of its own into
        // the root, which must not count as left behind.
        const QStringList before = folderContent(rootPath);

        LogCapture log;
        EXPECT_FALSE(testCase.save(testCase.dictionary(), folder));
        // An ASSERT, since the next check reads the first line and would run past the end of an
        // empty log.
        ASSERT_EQ(log.size(), 1u);
        // The line is checked up to the colon; the reason after it differs from case to case.
        EXPECT_NE(log.lines()[0].find("[error] Cannot save the parameter dictionary to " + folder + "/dictionary.json: "),
                  std::string::npos)
            << log.lines()[0];
        EXPECT_EQ(readFile(rootPath + "/dictionary.json"), previous);
        EXPECT_EQ(folderContent(rootPath), before) << "nothing is left behind";
    }
}

TEST(DictionaryFile, TheTextErrorNamesTheEntry)
{
    QTemporaryDir root;
    SlicerParameterDictionary dictionary = sampleDictionary();
    // The first two bytes of a three-byte sequence, cut off before its end.
    dictionary.find("layerParams.height")->toolTip = "\xe2\x82";
    LogCapture log;
    EXPECT_FALSE(dictionary.saveDictionary(root.path().toStdString()));
    EXPECT_EQ(log.count("the entry \"layerParams.height\" holds a text that is not UTF-8"), 1) << log.lines()[0];

    dictionary.set("bad\xc3", std::make_shared<BindingPresentationData>());
    // The entry with the broken tool tip goes, so the broken key is the one thing left to report.
    // In the message its stray byte appears as the replacement character U+FFFD, which keeps the
    // log line valid UTF-8.
    dictionary.erase("layerParams.height");
    LogCapture keyLog;
    EXPECT_FALSE(dictionary.saveDictionary(root.path().toStdString()));
    EXPECT_EQ(keyLog.count("the entry \"bad\xef\xbf\xbd\" holds a text that is not UTF-8"), 1) << keyLog.lines()[0];
    EXPECT_TRUE(folderContent(root.path().toStdString()).isEmpty());
}

// An empty name joined with "/dictionary.json" would point at the root of the file system, so it
// has to be turned down with a message of its own and not treated as a path.
TEST(DictionaryFile, AnEmptyFolderIsRefused)
{
    LogCapture log;
    EXPECT_FALSE(sampleDictionary().saveDictionary(""));
    EXPECT_EQ(loggedLines(log), std::vector<std::string>{"[error] Cannot save the parameter dictionary: no folder was given"});
}

} // namespace
} // namespace tarn::test
