// What the dictionary takes from outside and what it writes: keys a path can name, a bounded
// nesting depth, finite numbers only.

#include "DictionaryTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include <QFile>
#include <QTemporaryDir>

#include "reflection/PropertyFlatten.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"

namespace tarn::test {
namespace {

using app::NumericBindingPresentationData;

// Keys whose brackets pair up are read and listed under paths that read them back; the others are
// refused with an error naming them, and the entries around them still read.
TEST(DictionaryLimits, KeysAreReadOnlyWhenAPathCanNameThem)
{
    struct Case {
        const char* key;
        bool read;
    };
    for (const Case& c : {Case{"a.b", true}, Case{"a[b]", true}, Case{"a[0].c", true}, Case{"a[", false},
                          Case{"a]", false}, Case{"][", false}, Case{"a[b]]", false}}) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        const SlicerParameterDictionary dictionary = readDictionary(documentOf(
            {elementOf("before", "NumericBindingPresentationData"), elementOf(c.key, "NumericBindingPresentationData"),
             elementOf("zafter", "NumericBindingPresentationData")}));
        EXPECT_TRUE(dictionary.contains("before"));
        EXPECT_TRUE(dictionary.contains("zafter"));
        EXPECT_EQ(dictionary.contains(c.key), c.read);
        if (!c.read) {
            const std::vector<std::string> lines = loggedLines(log);
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) {
                                        return line.find(std::string("\"") + c.key + "\"") != std::string::npos &&
                                               line.find("brackets") != std::string::npos;
                                    }),
                      1);
            EXPECT_THROW(SlicerParameterDictionary().set(c.key, std::make_shared<NumericBindingPresentationData>()),
                         std::invalid_argument);
            continue;
        }
        const std::string path = std::string("dictionary[") + c.key + "].viewName";
        const auto listed = flattenProperties(dictionary, "", true);
        EXPECT_NE(std::find(listed.begin(), listed.end(), path), listed.end()) << path;
        EXPECT_EQ(getProperty(dictionary, path).as<std::string>(), "");
    }
}

// A document nested 20,000 deep (contour rules, say) is refused whole without descending into it;
// 256 levels still read.
TEST(DictionaryLimits, DeeplyNestedDocumentsAreRefused)
{
    for (const std::size_t depth : {std::size_t(200), std::size_t(20000)}) {
        SCOPED_TRACE(depth);
        std::string nested;
        for (std::size_t i = 0; i < depth; ++i)
            nested += "{\"rules\":";
        nested += "1";
        for (std::size_t i = 0; i < depth; ++i)
            nested += "}";
        std::istringstream text(R"({"dictionary": [{"key": "k", "type": "NumericBindingPresentationData"},
                                                   {"key": "deep", "type": "TreeBindingPresentationData", "value": )" +
                                nested + "}]}");
        SlicerParameterDictionary dictionary = dictionaryOf({{"kept", std::make_shared<NumericBindingPresentationData>()}});
        LogCapture log;
        const bool read = dictionary.readDocument(text, "deep.json");
        EXPECT_EQ(read, depth < 256);
        EXPECT_EQ(dictionary.contains("kept"), depth >= 256) << "a refused document changes nothing";

        // The same document built in code (moved in level by level: a copy would descend).
        Json built = 1;
        for (std::size_t i = 0; i < depth; ++i) {
            Json outer = Json::object();
            outer["rules"] = std::move(built);
            built = std::move(outer);
        }
        Json element = Json::object();
        element["key"] = "deep";
        element["type"] = "TreeBindingPresentationData";
        element["value"] = std::move(built);
        Json document = Json::object();
        document["dictionary"] = Json::array();
        document["dictionary"].push_back(std::move(element));
        SlicerParameterDictionary other = dictionaryOf({{"kept", std::make_shared<NumericBindingPresentationData>()}});
        other.readStoredForm(document);
        EXPECT_EQ(other.contains("kept"), depth >= 256);
    }
}

// Numbers at the edges are written and read back as they were; a number that is not finite is
// refused where a path sets it, and a dictionary holding one (set in code) refuses to be written
// rather than write an entry that would not read back.
TEST(DictionaryLimits, EdgeNumbersReadBackAndNonFiniteOnesAreRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.path().toStdString();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* label;
        float value;
        bool finite;
    };
    for (const Case& c : {Case{"largest", std::numeric_limits<float>::max(), true},
                          Case{"lowest", std::numeric_limits<float>::lowest(), true},
                          Case{"smallest subnormal", std::numeric_limits<float>::denorm_min(), true},
                          Case{"negative zero", -0.0f, true}, Case{"one tenth", 0.1f, true},
                          Case{"infinity", inf, false}, Case{"minus infinity", -inf, false},
                          Case{"not a number", std::numeric_limits<float>::quiet_NaN(), false}}) {
        SCOPED_TRACE(c.label);
        auto entry = std::make_shared<NumericBindingPresentationData>();
        entry->maxValue = floatValue(1.0f);
        SlicerParameterDictionary dictionary = dictionaryOf({{"k", entry}});
        for (const char* member : {"dictionary[k].stepSmall", "dictionary[k].stepLarge"}) {
            if (c.finite) {
                setProperty(dictionary, member, heterogenous_value(c.value));
                EXPECT_EQ(getProperty(dictionary, member).as<float>(), c.value);
            } else {
                EXPECT_THROW(setProperty(dictionary, member, heterogenous_value(c.value)), std::invalid_argument);
                EXPECT_EQ(getProperty(dictionary, member).as<float>(), std::string(member).find("Small") != std::string::npos ? 0.1f : 1.0f);
            }
        }
        entry->maxValue = floatValue(c.value);
        QFile::remove(QString::fromStdString(path + "/dictionary.json"));
        LogCapture log;
        EXPECT_EQ(dictionary.saveDictionary(path), c.finite);
        if (!c.finite) {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(path + "/dictionary.json")));
            continue;
        }
        QFile file(QString::fromStdString(path + "/dictionary.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::istringstream text(file.readAll().toStdString());
        SlicerParameterDictionary back;
        ASSERT_TRUE(back.readDocument(text, "dictionary.json"));
        const auto read = std::dynamic_pointer_cast<NumericBindingPresentationData>(back.find("k"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->stepSmall, c.value);
        EXPECT_EQ(std::signbit(read->stepSmall), std::signbit(c.value));
        EXPECT_EQ(classObject(read), classObject(entry));
    }
}

} // namespace
} // namespace tarn::test
