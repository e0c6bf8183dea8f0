#pragma once

#include <string>
#include <vector>

namespace tarn::app {

class SlicerParameterDictionary;

// The dictionary as seven semicolon-separated files for review in a spreadsheet, one per
// presentation class (entries of exactly that class) plus the display texts of the enumeration
// keys, and the reading of such files back into the dictionary's entries (the map itself is never
// changed). A cell holding ";", a double quote or a line break, or beginning or ending with a
// blank, is written between double quotes with its quotes doubled; the items of a list inside a
// cell (a group's paths, a choice entry's keys, the key-value file's keys and labels) are quoted
// the same way at their "," (see CsvCells.h). Reading undoes both, so that every cell and every
// item reads back as written, and a file read and written again is the same text.
//
// Files are written beside their place and renamed into it; a file that cannot be written is an
// error naming it (false). Reading refuses a row whose number, type or unit cell does not hold
// what its column needs (a number that is not finite among them), with an error naming the file,
// the row and the column; the other rows are applied.
class CSVDictionaryCreator {
public:
    using Row = std::vector<std::string>;
    using Table = std::vector<Row>;

    static constexpr const char* MiscFile = "dict_misc.csv";
    static constexpr const char* GroupFile = "dict_groupped.csv";
    static constexpr const char* BoolFile = "dict_boolean.csv";
    static constexpr const char* NumericFile = "dict_numeric.csv";
    static constexpr const char* EnumFile = "dict_enum.csv";
    static constexpr const char* EnumKeyValueFile = "dict_enum_keyvalue.csv";
    static constexpr const char* StringFile = "dict_string.csv";

    explicit CSVDictionaryCreator(const SlicerParameterDictionary& dictionary) : mDictionary(dictionary) {}

    bool saveMiscBindingDictionary(const std::string& path) const;
    bool saveGrouppedBindingsDictionary(const std::string& path) const;
    bool saveBooleanBindingDictionary(const std::string& path) const;
    bool saveNumericBindingDictionary(const std::string& path) const;
    bool saveEnumBindingDictionary(const std::string& path) const;
    bool saveEnumBindingKeyValueDictionary(const std::string& path) const;
    bool saveStringBindingDictionary(const std::string& path) const;
    // The seven files into the folder, in the order above; false when one failed.
    bool saveAll(const std::string& folder) const;

    // Each applies the file at the path to the entries of its class; false when the file cannot
    // be read or a row was refused.
    bool loadMiscBindingDictionary(const std::string& path) const;
    bool loadGrouppedBindingsDictionary(const std::string& path) const;
    bool loadBooleanBindingDictionary(const std::string& path) const;
    bool loadNumericBindingDictionary(const std::string& path) const;
    bool loadEnumBindingDictionary(const std::string& path) const;
    bool loadEnumBindingKeyValueDictionary(const std::string& path) const;
    bool loadStringBindingDictionary(const std::string& path) const;
    // The seven files of the folder.
    bool loadAll(const std::string& folder) const;

    // The text of a table and a table of a text (rows with the same first cell: the later row's
    // cells in the earlier row's place).
    static std::string tableText(const Table& table);
    static Table parseTable(const std::string& text);

private:
    const SlicerParameterDictionary& mDictionary;
};

} // namespace tarn::app
