/*
 * Writes the entries of a parameter dictionary to semicolon-separated tables and applies such
 * tables back to entries that already exist; loading neither adds nor removes entries. Each entry
 * class has its own file, and one more holds the keys and values of the enumerations. Saving
 * selects entries by exact class, turns them into rows and replaces the file in one step. Loading
 * parses the file, finds an entry's row by the longest matching path suffix, and reads the needed
 * cells before changing the entry, so a refused row leaves its entry as it was. The enum file has
 * to be loaded before the key-value file.
 */
#include "tarnAppCore/dictionary/CSVDictionaryCreator.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include <QSaveFile>
#include <QString>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/log.h"
#include "tarnAppCore/dictionary/DictionaryLog.h"
#include "reflection/EnumNames.h"
#include "reflection/ScalarRange.h"
#include "reflection/TarnConstValue.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/BoolBindingPresentationData.h"
#include "tarnAppCore/dictionary/CsvCells.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/StringBindingPresentationData.h"

namespace tarn::app {

namespace {

using Row = CSVDictionaryCreator::Row;
using Table = CSVDictionaryCreator::Table;
using slicer::SlicerParameterType;
using slicer::SlicerParameterUnit;
using csvCells::ListEnd;

// ---- Columns --------------------------------------------------------------------------------

Row baseHeader() { return {"Visible", "Category", "ViewName", "ToolTip", "Type"}; }
// The headers leave out "PathPart", which the table builders put in front. A cell's Column value
// is therefore its position here plus one: "Default" is at position 5 and has the value 6.
Row targetHeader()
{
    Row header = baseHeader();
    header.insert(header.end(), {"Default", "Editable", "Bindable"});
    return header;
}

// Declared without a general definition, so an entry class that gets no specialization fails to
// build instead of getting a wrong header. The order of each header has to agree with the matching
// toCsv and with Column.
template <typename T>
Row csvHeader();
template <>
Row csvHeader<BindingPresentationData>() { return baseHeader(); }
template <>
Row csvHeader<BindingPresentationDataGroup>()
{
    Row header = baseHeader();
    header.push_back("Paths");
    return header;
}
template <>
Row csvHeader<BoolBindingPresentationData>() { return targetHeader(); }
template <>
Row csvHeader<NumericBindingPresentationData>()
{
    Row header = targetHeader();
    header.insert(header.end(), {"Min", "Max", "MinWarning", "MaxWarning", "StepSmall", "StepLarge", "Unit",
                                 "DecimalPlaces", "Inverted"});
    return header;
}
template <>
Row csvHeader<EnumBindingPresentationData>()
{
    Row header = targetHeader();
    // Loading goes by column position and uses these titles in messages, so their spelling does
    // not affect which cell is read.
    header.insert(header.end(), {"EnumType", "AvaiableKeys"});
    return header;
}
template <>
Row csvHeader<StringBindingPresentationData>()
{
    Row header = targetHeader();
    header.push_back("Multiline");
    return header;
}

std::string flag(bool value) { return value ? "1" : "0"; }
// A missing value, or one whose text conversion throws, becomes an empty cell, so that a single
// value cannot stop the export of the whole table.
std::string valueText(const PresentationValue& value)
{
    if (!value)
        return {};
    try {
        return value->to_string();
    } catch (const std::exception&) {
        return {};
    }
}

void appendBase(Row& row, const BindingPresentationData& data)
{
    // The order is that of baseHeader; readBase fetches the same five cells by position.
    row.insert(row.end(), {flag(data.visible), data.category, data.viewName, data.toolTip, std::to_string(data.type)});
}
// The shared cells come first and the class's own cells are appended by the caller, which keeps
// Default, Editable and Bindable at the same columns in every class that has them.
void appendTarget(Row& row, const TargetBindingPresentationData& data)
{
    appendBase(row, data);
    row.insert(row.end(), {valueText(data.defaultValue), flag(data.editable), flag(data.bindable)});
}

Row toCsv(const BindingPresentationData& data)
{
    Row row;
    appendBase(row, data);
    return row;
}
Row toCsv(const BindingPresentationDataGroup& data)
{
    Row row;
    appendBase(row, data);
    // The list end has to be the one fromCsv passes to splitItems, or the paths would not split
    // back as they were joined.
    row.push_back(csvCells::joinedItems(data.paths, ListEnd::AfterLastItem));
    return row;
}
Row toCsv(const BoolBindingPresentationData& data)
{
    Row row;
    appendTarget(row, data);
    return row;
}
Row toCsv(const NumericBindingPresentationData& data)
{
    Row row;
    appendTarget(row, data);
    row.insert(row.end(), {valueText(data.minValue), valueText(data.maxValue), valueText(data.minWarningValue),
                           valueText(data.maxWarningValue), std::to_string(data.stepSmall),
                           std::to_string(data.stepLarge), std::to_string(data.parameterUnit),
                           std::to_string(data.decimalPlaces), flag(data.inverted)});
    return row;
}
Row toCsv(const EnumBindingPresentationData& data)
{
    Row row;
    appendTarget(row, data);
    // Just the keys go into this file; the values paired with them travel in the key-value file.
    DynamicArray<std::string> keys;
    for (const StringPair& pair : data.stringPairs)
        keys.push_back(pair.key);
    row.insert(row.end(), {data.typeId, csvCells::joinedItems(keys, ListEnd::AfterLastItem)});
    return row;
}
Row toCsv(const StringBindingPresentationData& data)
{
    Row row;
    appendTarget(row, data);
    row.push_back(flag(data.multiLine));
    return row;
}

// ---- Reading cells --------------------------------------------------------------------------

// A row that cannot be applied; the text says where and why.
struct RowRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Gives typed access to the cells of one row. A cell that is absent or malformed throws RowRefused
// with its place, so the fromCsv functions need no checks of their own. The file name, row and
// header are held by reference and must outlive the reader.
class CellReader {
public:
    CellReader(const std::string& file, int line, const Row& row, const Row& header)
        : mFile(file), mLine(line), mRow(row), mHeader(header)
    {
    }

    const std::string& text(std::size_t column) const
    {
        // Rows may be shorter than the header. A numeric entry reads up to Inverted, column 17,
        // and so needs 18 cells.
        if (column >= mRow.size())
            refuse(column, "the row ends before this column");
        return mRow[column];
    }
    // Any whole number other than 0 counts as true; a word such as "true" is refused by integer.
    bool flag(std::size_t column) const { return integer(column) != 0; }
    int integer(std::size_t column) const
    {
        const std::string& cell = text(column);
        int value = 0;
        // from_chars skips no blanks and stops at the first character that does not fit, so
        // comparing its end with the cell's end demands that the whole cell is the number. "1.5"
        // stops at the dot and is refused, and a value too large for int is refused through the
        // error code.
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        if (cell.empty() || error != std::errc() || end != cell.data() + cell.size())
            refuse(column, "\"" + cell + "\" is not a whole number");
        return value;
    }
    float number(std::size_t column) const { return numberIn(column, text(column)); }
    // "[a, b]" and "[a, b, c]": the numbers of a vector or range.
    std::vector<float> numbers(std::size_t column, std::size_t count) const
    {
        // For "[1, 2.5]" the first comma is at 2, which gives the piece "1"; the next search finds
        // no comma, so the piece runs up to the bracket at 7 and is " 2.5", which loses its blank.
        // Two values result.
        const std::string& cell = text(column);
        if (cell.size() < 2 || cell.front() != '[' || cell.back() != ']')
            refuse(column, "\"" + cell + "\" is not a bracketed list of " + std::to_string(count) + " numbers");
        std::vector<float> values;
        std::size_t start = 1;
        // The bound includes the closing bracket's position, so a comma just before the bracket
        // yields an empty piece that is refused: "[1,]" does not pass as a list of one number.
        // "[]" is refused in the same way.
        while (start <= cell.size() - 1) {
            std::size_t end = cell.find(',', start);
            if (end == std::string::npos)
                end = cell.size() - 1;
            std::string piece = cell.substr(start, end - start);
            // One blank after a comma is dropped because from_chars does not skip it. A blank
            // before the first number, or a second one after a comma, makes the cell refused.
            if (!values.empty() && !piece.empty() && piece.front() == ' ')
                piece.erase(0, 1);
            values.push_back(numberIn(column, piece));
            start = end + 1;
        }
        if (values.size() != count)
            refuse(column, "\"" + cell + "\" does not hold " + std::to_string(count) + " numbers");
        return values;
    }
    template <NamedEnum E>
    E name(std::size_t column) const
    {
        const std::string& cell = text(column);
        // An unknown name is turned into RowRefused, the exception parseBindingData handles entry
        // by entry.
        try {
            return to_enum<E>(cell);
        } catch (const std::invalid_argument&) {
            refuse(column, "\"" + cell + "\" is no name of its kind");
        }
    }

    // Columns are counted from 1 in the message, so a bad Type cell, column 5, is reported as
    // "column 6 (Type)". The row number is the line on which the row starts, which differs from
    // the row's index once a quoted cell spans lines.
    [[noreturn]] void refuse(std::size_t column, const std::string& why) const
    {
        const std::string title = column < mHeader.size() ? " (" + mHeader[column] + ")" : std::string();
        throw RowRefused(mFile + ": row " + std::to_string(mLine) + ", column " + std::to_string(column + 1) + title +
                         ": " + why);
    }

private:
    float numberIn(std::size_t column, const std::string& cell) const
    {
        float value = 0.0f;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        // from_chars accepts "inf" and "nan" as floats, hence the extra test for a finite value.
        if (cell.empty() || error != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value))
            refuse(column, "\"" + cell + "\" is not a finite number");
        return value;
    }

    const std::string& mFile;
    int mLine;
    const Row& mRow;
    const Row& mHeader;
};

// The columns of the classes, after "PathPart".
enum Column : std::size_t {
    Visible = 1,
    Category,
    ViewName,
    ToolTip,
    Type,
    // Numbering starts again wherever the classes part ways. Column 6 is Paths for a group and
    // Default for the others, and column 9 is Min, EnumType or Multiline depending on the class. A
    // cell inserted into the shared part shifts these explicit numbers too.
    Paths = 6,
    Default = 6,
    Editable,
    Bindable,
    Min = 9,
    Max,
    MinWarning,
    MaxWarning,
    StepSmall,
    StepLarge,
    Unit,
    DecimalPlaces,
    Inverted,
    EnumType = 9,
    AvailableKeys,
    Multiline = 9,
};

// Holds the shared cells between reading and applying, so that a refusal in a later cell of the
// row finds the entry still unchanged.
struct BaseFields {
    bool visible;
    std::string category, viewName, toolTip;
    SlicerParameterType type;
};
BaseFields readBase(const CellReader& cells)
{
    // A braced list is evaluated from left to right, so when several of these cells are bad the
    // leftmost is the one reported.
    return {cells.flag(Visible), cells.text(Category), cells.text(ViewName), cells.text(ToolTip),
            cells.name<SlicerParameterType>(Type)};
}
void applyBase(BindingPresentationData& data, BaseFields fields)
{
    data.visible = fields.visible;
    data.category = std::move(fields.category);
    data.viewName = std::move(fields.viewName);
    data.toolTip = std::move(fields.toolTip);
    data.type = fields.type;
}

void fromCsv(BindingPresentationData& data, const CellReader& cells) { applyBase(data, readBase(cells)); }
void fromCsv(BindingPresentationDataGroup& data, const CellReader& cells)
{
    // Both reads can throw and therefore stand before applyBase, the first step that changes the
    // entry.
    BaseFields base = readBase(cells);
    DynamicArray<std::string> paths = csvCells::splitItems(cells.text(Paths), ListEnd::AfterLastItem);
    applyBase(data, std::move(base));
    data.paths = std::move(paths);
}
void fromCsv(BoolBindingPresentationData& data, const CellReader& cells)
{
    BaseFields base = readBase(cells);
    const bool byDefault = cells.flag(Default);
    const bool editable = cells.flag(Editable);
    const bool bindable = cells.flag(Bindable);
    // A missing default is created, and a constant bool is set in place, which also reaches copies
    // of the entry sharing that object. A default of another kind is left as it is, while the
    // other fields are still applied.
    if (!data.defaultValue)
        data.defaultValue = std::make_shared<TarnConstValue<bool>>(byDefault);
    else if (dynamic_cast<TarnConstValue<bool>*>(data.defaultValue.get()) != nullptr)
        data.defaultValue->setValue(heterogenous_value(byDefault));
    applyBase(data, std::move(base));
    data.editable = editable;
    data.bindable = bindable;
}

// The default and the four limits of a numeric entry as its default value's type reads them.
struct NumericValues {
    // The order is fixed by the column list in readNumericValues and has to match the places in
    // storeNumericValues.
    std::vector<heterogenous_value> values; // default, min, max, min warning, max warning
};

// The type decides the form of the cell: a plain number for float, a whole number for int, and a
// bracketed list for the rest. An int entry thus refuses "0.5", which a float entry accepts.
template <typename V>
heterogenous_value readNumericCell(const CellReader& cells, std::size_t column)
{
    if constexpr (std::is_same_v<V, float>) {
        return heterogenous_value(cells.number(column));
    } else if constexpr (std::is_same_v<V, int>) {
        return heterogenous_value(cells.integer(column));
    } else if constexpr (std::is_same_v<V, glm::vec2>) {
        const auto n = cells.numbers(column, 2);
        return heterogenous_value(glm::vec2(n[0], n[1]));
    } else if constexpr (std::is_same_v<V, glm::vec3>) {
        const auto n = cells.numbers(column, 3);
        return heterogenous_value(glm::vec3(n[0], n[1], n[2]));
    } else {
        // A range is written with two numbers just like a vec2. The cell cannot tell them apart;
        // the type of the entry's present default does.
        const auto n = cells.numbers(column, 2);
        return heterogenous_value(ScalarRange<float>{n[0], n[1]});
    }
}

// Returns false without reading a cell when the default is null or not a constant of type V, so
// the caller can try one type after another. On a match it reads five cells, and a bad one throws.
template <typename V>
bool readNumericValues(const PresentationValue& defaultValue, const CellReader& cells, NumericValues& out)
{
    if (dynamic_cast<const TarnConstValue<V>*>(defaultValue.get()) == nullptr)
        return false;
    // The limits are read with the default's type, whatever the limit slots hold at present.
    constexpr std::size_t columns[] = {Default, Min, Max, MinWarning, MaxWarning};
    for (std::size_t column : columns)
        out.values.push_back(readNumericCell<V>(cells, column));
    return true;
}

// A slot that already holds a constant of this type is set in place, so other holders of the
// object see the new number. An empty slot or one of another type gets a new object, and former
// sharers keep the old one.
template <typename V>
void storeNumeric(PresentationValue& slot, const heterogenous_value& value)
{
    if (slot && dynamic_cast<TarnConstValue<V>*>(slot.get()) != nullptr)
        slot->setValue(value);
    else
        slot = std::make_shared<TarnConstValue<V>>(value.ref<V>());
}

template <typename V>
bool storeNumericValues(NumericBindingPresentationData& data, const NumericValues& read)
{
    // front needs a non-empty list, so this may be called only after readNumericValues has
    // succeeded.
    if (!read.values.front().holds<V>())
        return false;
    PresentationValue* const places[] = {&data.defaultValue, &data.minValue, &data.maxValue,
                                        &data.minWarningValue, &data.maxWarningValue};
    for (std::size_t i = 0; i < 5; ++i)
        storeNumeric<V>(*places[i], read.values[i]);
    return true;
}

// The type of the present default selects how the five values are read. If it is none of the five
// supported types, the values stay as they are and an error is logged, but the remaining cells are
// still applied and the row does not count as refused.
void fromCsv(NumericBindingPresentationData& data, const CellReader& cells)
{
    BaseFields base = readBase(cells);
    const bool editable = cells.flag(Editable);
    const bool bindable = cells.flag(Bindable);
    NumericValues values;
    // The chain stops at the first matching type, so the values are filled once.
    const bool parsed = readNumericValues<float>(data.defaultValue, cells, values) ||
                        readNumericValues<int>(data.defaultValue, cells, values) ||
                        readNumericValues<glm::vec2>(data.defaultValue, cells, values) ||
                        readNumericValues<glm::vec3>(data.defaultValue, cells, values) ||
                        readNumericValues<ScalarRange<float>>(data.defaultValue, cells, values);
    // These cells are read even when the values were not parsed, so a bad step or unit still
    // refuses the row.
    const float stepSmall = cells.number(StepSmall);
    const float stepLarge = cells.number(StepLarge);
    const SlicerParameterUnit unit = cells.name<SlicerParameterUnit>(Unit);
    const int decimals = cells.integer(DecimalPlaces);
    const bool inverted = cells.flag(Inverted);
    // Everything is read: now the entry changes.
    if (parsed) {
        (void)(storeNumericValues<float>(data, values) || storeNumericValues<int>(data, values) ||
               storeNumericValues<glm::vec2>(data, values) || storeNumericValues<glm::vec3>(data, values) ||
               storeNumericValues<ScalarRange<float>>(data, values));
    } else {
        const TarnValueBase* held = data.defaultValue.get();
        log::error("numeric csv item values not parsed: {}", held != nullptr ? typeid(*held).name() : "no value");
    }
    applyBase(data, std::move(base));
    data.editable = editable;
    data.bindable = bindable;
    data.stepSmall = stepSmall;
    data.stepLarge = stepLarge;
    data.parameterUnit = unit;
    data.decimalPlaces = decimals;
    data.inverted = inverted;
}
// The Default and EnumType cells are not read here, so the entry keeps its default value and its
// type id.
void fromCsv(EnumBindingPresentationData& data, const CellReader& cells)
{
    BaseFields base = readBase(cells);
    const bool editable = cells.flag(Editable);
    const bool bindable = cells.flag(Bindable);
    DynamicArray<StringPair> pairs;
    for (const std::string& key : csvCells::splitItems(cells.text(AvailableKeys), ListEnd::AfterLastItem))
        pairs.push_back({key, key});
    applyBase(data, std::move(base));
    data.editable = editable;
    data.bindable = bindable;
    data.stringPairs = std::move(pairs);
}
// The Default cell is not read, so the text default stays as it is.
void fromCsv(StringBindingPresentationData& data, const CellReader& cells)
{
    BaseFields base = readBase(cells);
    const bool editable = cells.flag(Editable);
    const bool bindable = cells.flag(Bindable);
    const bool multiLine = cells.flag(Multiline);
    applyBase(data, std::move(base));
    data.editable = editable;
    data.bindable = bindable;
    data.multiLine = multiLine;
}

// ---- Files ----------------------------------------------------------------------------------

constexpr char CellSeparator = ';';

// QSaveFile writes to a temporary file and puts it in place of the target on commit, so a failure
// on the way leaves the previous file untouched. The file is opened without text mode, which keeps
// the line ends as tableText wrote them.
bool writeText(const std::string& path, const std::string& text)
{
    QSaveFile file(QString::fromStdString(path));
    const auto size = static_cast<qint64>(text.size());
    // write can take fewer bytes than asked for, so its result is compared with the full size;
    // flush brings out errors of buffered data before the commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), size) != size || !file.flush()) {
        log::error("Cannot write the dictionary file {}: {}", path, file.errorString().toStdString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        log::error("Cannot write the dictionary file {}: {}", path, file.errorString().toStdString());
        return false;
    }
    return true;
}

// The rows of a text, each with the number of the line on which it starts.
struct ParsedTable {
    // Both lists run in parallel: the line at an index belongs to the row at that index.
    Table rows;
    std::vector<int> lines;
};

// Reads the text character by character as the counterpart of tableText. Empty lines make no row,
// and a row whose first cell was seen before replaces the earlier one in its place: first cells a,
// b, a give two rows, the later a at index 0 and b at index 1.
ParsedTable parseRows(const std::string& text)
{
    ParsedTable table;
    std::map<std::string, std::size_t> byFirstCell;
    Row row;
    std::string cell;
    bool inQuotes = false;
    // Set once a cell opens with a quote, it tells a quoted empty cell from no cell at all, which
    // matters at the end of a row.
    bool cellStarted = false;
    int line = 1;
    int rowLine = 1;
    auto endCell = [&] {
        row.push_back(std::move(cell));
        // A moved-from string has an unspecified content, so it is cleared before the next cell is
        // collected.
        cell.clear();
        cellStarted = false;
    };
    auto endRow = [&] {
        // The last cell counts when it has text or was quoted. "a;b;" therefore gives two cells,
        // while the same line ending in a pair of quotes gives three.
        if (cellStarted || !cell.empty())
            endCell();
        if (!row.empty()) {
            const auto known = byFirstCell.find(row.front());
            if (known != byFirstCell.end()) {
                table.rows[known->second] = std::move(row);
                // The line number moves along with the row, so that messages point to the row
                // really used.
                table.lines[known->second] = rowLine;
            } else {
                // The first cell is copied into the map before the next line moves the row away.
                byFirstCell.emplace(row.front(), table.rows.size());
                table.rows.push_back(std::move(row));
                table.lines.push_back(rowLine);
            }
        }
        row.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            // Two quotes inside a quoted cell stand for one; the index steps over the second so
            // that it does not close the cell.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                // Line ends inside quotes belong to the cell but still count as lines, which keeps
                // the numbers of the following rows right.
                if (c == '\n')
                    ++line;
                cell += c;
            }
            continue;
        }
        // A quote opens quoting only at the very start of a cell; later in an unquoted cell it is
        // an ordinary character.
        if (c == '"' && cell.empty() && !cellStarted) {
            inQuotes = true;
            cellStarted = true;
        } else if (c == CellSeparator) {
            // A separator ends the cell even if it is empty, so "a;;b" gives three cells.
            endCell();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // A line end of a file saved elsewhere; a carriage return of a cell is written quoted.
        } else if (c == '\n') {
            endRow();
            ++line;
            rowLine = line;
        } else {
            cell += c;
        }
    }
    // The last row need not end with a line break.
    endRow();
    return table;
}

bool readText(const std::string& path, std::string& text)
{
    // Binary mode hands line ends to parseRows unchanged. An empty file counts as read and gives
    // no rows.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        log::error("Cannot read the dictionary file {}", path);
        return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return true;
}

// The rows by their first cell, for finding an entry's row in one pass over the entries. First
// cells are unique: a later row of the same first cell took the earlier one's place.
class RowIndex {
public:
    // Stores copies of the first cells and the row positions, but no reference to the table. The
    // positions are valid for this table as long as its rows are not reordered.
    explicit RowIndex(const Table& rows)
    {
        mByFirstCell.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].empty())
                mByFirstCell.emplace(rows[i].front(), i);
    }

    // The row whose first cell is the longest suffix of the key (character by character, not only
    // at dots); none when no first cell is. An empty first cell fits no key.
    std::optional<std::size_t> rowOf(const std::string& key) const
    {
        const std::string_view whole(key);
        // Suffixes are tried from the longest down. With first cells "width" and "b.width", the
        // key "a.b.width" fails at 0 and 1 and matches "b.width" at 2, before "width" is ever
        // tried.
        for (std::size_t start = 0; start < whole.size(); ++start) {
            const auto found = mByFirstCell.find(whole.substr(start));
            if (found != mByFirstCell.end())
                return found->second;
        }
        return std::nullopt;
    }

    // The row whose first cell is the name.
    const Row* exactly(const Table& rows, const std::string& name) const
    {
        // The result points into the table passed in, which has to be the indexed one and has to
        // outlive the pointer.
        const auto found = mByFirstCell.find(std::string_view(name));
        return found != mByFirstCell.end() ? &rows[found->second] : nullptr;
    }

private:
    // The transparent hash, together with equal_to, allows lookups by string_view, so the suffixes
    // tried in rowOf need no string of their own. Stored keys are hashed through the same
    // string_view call and so agree with them.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> mByFirstCell;
};

// An Enumerable entry is named by its own type id, others by the text of their parameter type.
// Entries with the same name share one row of the key-value file.
std::string enumerationName(const EnumBindingPresentationData& data)
{
    return data.type == SlicerParameterType::Enumerable ? data.typeId : std::to_string(data.type);
}

} // namespace

// ---- The creator ----------------------------------------------------------------------------

std::string CSVDictionaryCreator::tableText(const Table& table)
{
    std::string text;
    for (const Row& row : table) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += CellSeparator;
            // A ';' that ends a line adds no cell when read: an empty last cell is written quoted.
            const bool last = i + 1 == row.size();
            const std::string& cell = row[i];
            // Quoting an empty last cell keeps the cell count: a row of "a" and an empty cell
            // would otherwise be read back as one cell.
            const bool quotes = csvCells::needsQuotes(cell, CellSeparator) || (last && cell.empty());
            text += quotes ? csvCells::quoted(cell) : cell;
        }
        text += '\n';
    }
    return text;
}

CSVDictionaryCreator::Table CSVDictionaryCreator::parseTable(const std::string& text)
{
    // The line numbers serve the messages of the loaders and are dropped here.
    return parseRows(text).rows;
}

namespace {

// Builds the header and one row for each entry whose class is exactly T and whose path is known.
template <typename T>
Table extractBindingData(const SlicerParameterDictionary& dictionary)
{
    Table table;
    Row header{"PathPart"};
    const Row own = csvHeader<T>();
    header.insert(header.end(), own.begin(), own.end());
    table.push_back(std::move(header));
    for (const auto& [key, entry] : dictionary.container()) {
        const BindingPresentationData& data = *entry;
        // typeid asks for the exact class. A dynamic_cast would also accept derived classes and
        // put, for example, numeric entries into the misc file as well. Entries without object
        // have no path to be found by.
        if (typeid(data) != typeid(T) || !data.object)
            continue;
        const std::string path = data.object->path();
        // An empty first cell matches no entry on loading, so such a row would be useless.
        if (path.empty())
            continue;
        Row row{path};
        // The exact class test above makes this cast valid, and the static type picks the toCsv
        // overload that belongs to T.
        const Row cells = toCsv(static_cast<const T&>(data));
        row.insert(row.end(), cells.begin(), cells.end());
        table.push_back(std::move(row));
    }
    return table;
}

// Returns false when the file cannot be read or a row was refused. An entry without a row just
// gets a warning and does not affect the result. The dictionary is const, yet the entries it
// points to are changed.
template <typename T>
bool parseBindingData(const SlicerParameterDictionary& dictionary, const std::string& path)
{
    std::string text;
    if (!readText(path, text))
        return false;
    const ParsedTable table = parseRows(text);
    // Used for the column titles in refusal messages; the header row of the file is not compared
    // with it.
    Row header{"PathPart"};
    const Row own = csvHeader<T>();
    header.insert(header.end(), own.begin(), own.end());
    bool complete = true;
    const RowIndex index(table.rows);
    for (const auto& [key, entry] : dictionary.container()) {
        BindingPresentationData& data = *entry;
        if (typeid(data) != typeid(T) || !data.object)
            continue;
        const std::string entryPath = data.object->path();
        // One row may serve several entries: a first cell "width" fits both "wall.width" and
        // "infill.width" unless a longer suffix has its own row.
        const std::optional<std::size_t> found = index.rowOf(entryPath);
        if (!found) {
            dictionaryLog::warn("csv data not found for {}", entryPath);
            continue;
        }
        // The try block covers a single entry, so after a refusal the remaining entries are still
        // loaded.
        try {
            // The reader is a temporary over the path, the row and the header, which live until
            // the function returns.
            fromCsv(static_cast<T&>(data), CellReader(path, table.lines[*found], table.rows[*found], header));
        } catch (const RowRefused& refused) {
            log::error("The row of {} is refused: {}", entryPath, refused.what());
            complete = false;
        }
    }
    return complete;
}

template <typename T>
bool saveBindingData(const SlicerParameterDictionary& dictionary, const std::string& path)
{
    return writeText(path, CSVDictionaryCreator::tableText(extractBindingData<T>(dictionary)));
}

} // namespace

// Takes entries of the root class itself; those of derived classes go to their own files.
bool CSVDictionaryCreator::saveMiscBindingDictionary(const std::string& path) const
{
    return saveBindingData<BindingPresentationData>(mDictionary, path);
}
bool CSVDictionaryCreator::saveGrouppedBindingsDictionary(const std::string& path) const
{
    return saveBindingData<BindingPresentationDataGroup>(mDictionary, path);
}
bool CSVDictionaryCreator::saveBooleanBindingDictionary(const std::string& path) const
{
    return saveBindingData<BoolBindingPresentationData>(mDictionary, path);
}
bool CSVDictionaryCreator::saveNumericBindingDictionary(const std::string& path) const
{
    return saveBindingData<NumericBindingPresentationData>(mDictionary, path);
}
bool CSVDictionaryCreator::saveEnumBindingDictionary(const std::string& path) const
{
    return saveBindingData<EnumBindingPresentationData>(mDictionary, path);
}
bool CSVDictionaryCreator::saveStringBindingDictionary(const std::string& path) const
{
    return saveBindingData<StringBindingPresentationData>(mDictionary, path);
}

// Writes one row per enumeration name, with the pairs of the first entry met under that name.
// Unlike the per-class files, it also takes entries without object, since rows are found by
// enumeration name and not by path.
bool CSVDictionaryCreator::saveEnumBindingKeyValueDictionary(const std::string& path) const
{
    Table table{{"EnumType", "Keys", "Values"}};
    std::map<std::string, bool> named;
    for (const auto& [key, entry] : mDictionary.container()) {
        const auto* data = dynamic_cast<const EnumBindingPresentationData*>(entry.get());
        if (data == nullptr)
            continue;
        const std::string name = enumerationName(*data);
        // emplace reports whether the name is new; a name already present means its row is
        // written.
        if (!named.emplace(name, true).second)
            continue;
        DynamicArray<std::string> keys;
        DynamicArray<std::string> values;
        for (const StringPair& pair : data->stringPairs) {
            keys.push_back(pair.key);
            values.push_back(pair.value);
        }
        // Keys and values are joined in the same order, because the loader pairs them by position.
        table.push_back({name, csvCells::joinedItems(keys, ListEnd::AfterEveryItem),
                         csvCells::joinedItems(values, ListEnd::AfterEveryItem)});
    }
    return writeText(path, tableText(table));
}

bool CSVDictionaryCreator::loadMiscBindingDictionary(const std::string& path) const
{
    return parseBindingData<BindingPresentationData>(mDictionary, path);
}
bool CSVDictionaryCreator::loadGrouppedBindingsDictionary(const std::string& path) const
{
    return parseBindingData<BindingPresentationDataGroup>(mDictionary, path);
}
bool CSVDictionaryCreator::loadBooleanBindingDictionary(const std::string& path) const
{
    return parseBindingData<BoolBindingPresentationData>(mDictionary, path);
}
bool CSVDictionaryCreator::loadNumericBindingDictionary(const std::string& path) const
{
    return parseBindingData<NumericBindingPresentationData>(mDictionary, path);
}
bool CSVDictionaryCreator::loadEnumBindingDictionary(const std::string& path) const
{
    return parseBindingData<EnumBindingPresentationData>(mDictionary, path);
}
bool CSVDictionaryCreator::loadStringBindingDictionary(const std::string& path) const
{
    return parseBindingData<StringBindingPresentationData>(mDictionary, path);
}

// Replaces the values of pairs the entries already have; keys found only in the file are ignored.
// Unknown enumerations and keys cause warnings, and the result is false only when the file cannot
// be read.
bool CSVDictionaryCreator::loadEnumBindingKeyValueDictionary(const std::string& path) const
{
    std::string text;
    if (!readText(path, text))
        return false;
    const Table table = parseRows(text).rows;
    const RowIndex index(table);
    for (const auto& [key, entry] : mDictionary.container()) {
        auto* data = dynamic_cast<EnumBindingPresentationData*>(entry.get());
        if (data == nullptr)
            continue;
        const std::string name = enumerationName(*data);
        // The name has to match in full here, not by suffix as paths do, since one enumeration's
        // name may end with another's.
        const Row* found = index.exactly(table, name);
        if (found == nullptr) {
            dictionaryLog::warn("Enum type not found in csv: {}", name);
            continue;
        }
        const DynamicArray<std::string> keys =
            csvCells::splitItems(found->size() > 1 ? (*found)[1] : std::string(), ListEnd::AfterEveryItem);
        const DynamicArray<std::string> values =
            csvCells::splitItems(found->size() > 2 ? (*found)[2] : std::string(), ListEnd::AfterEveryItem);
        for (StringPair& pair : data->stringPairs) {
            bool matched = false;
            // The search ends with the shorter list. With keys a, b and the single value x, a gets
            // x, while b finds no match, keeps its old value and is reported.
            for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
                if (keys[i] == pair.key) {
                    pair.value = values[i];
                    matched = true;
                    break;
                }
            if (!matched)
                dictionaryLog::warn("Enum Value not found in csv: {}::{}", name, pair.key);
        }
    }
    return true;
}

// Tries every file even after a failure and returns true only if all were written.
bool CSVDictionaryCreator::saveAll(const std::string& folder) const
{
    // With an empty folder the base would be "/", and the files would go to the root directory.
    if (folder.empty()) {
        log::error("Cannot save the dictionary's CSV files: no folder was given");
        return false;
    }
    const std::string base = folder + "/";
    bool saved = saveMiscBindingDictionary(base + MiscFile);
    // The call stands left of &&, so it runs whatever the result so far; the other way round, a
    // first failure would skip the files after it.
    saved = saveGrouppedBindingsDictionary(base + GroupFile) && saved;
    saved = saveBooleanBindingDictionary(base + BoolFile) && saved;
    saved = saveNumericBindingDictionary(base + NumericFile) && saved;
    saved = saveEnumBindingDictionary(base + EnumFile) && saved;
    saved = saveEnumBindingKeyValueDictionary(base + EnumKeyValueFile) && saved;
    saved = saveStringBindingDictionary(base + StringFile) && saved;
    return saved;
}

// As in saveAll, a failed file does not keep the others from being loaded.
bool CSVDictionaryCreator::loadAll(const std::string& folder) const
{
    const std::string base = folder + "/";
    bool loaded = loadMiscBindingDictionary(base + MiscFile);
    loaded = loadGrouppedBindingsDictionary(base + GroupFile) && loaded;
    loaded = loadBooleanBindingDictionary(base + BoolFile) && loaded;
    loaded = loadNumericBindingDictionary(base + NumericFile) && loaded;
    loaded = loadEnumBindingDictionary(base + EnumFile) && loaded;
    // Has to follow the enum file, whose loading sets each value to its key; in the reverse order
    // the values read here would be overwritten.
    loaded = loadEnumBindingKeyValueDictionary(base + EnumKeyValueFile) && loaded;
    loaded = loadStringBindingDictionary(base + StringFile) && loaded;
    return loaded;
}

} // namespace tarn::app
