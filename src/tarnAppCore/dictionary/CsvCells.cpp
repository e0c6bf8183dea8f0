#include "tarnAppCore/dictionary/CsvCells.h"

namespace tarn::app::csvCells {

namespace {

constexpr char ItemSeparator = ',';

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One item of a list from `start`: its text, whether it was quoted, and where the next one starts
// (past the separator; npos at the end of the text).
struct Piece {
    std::string text;
    bool quoted = false;
    std::size_t next = std::string::npos;
};

Piece pieceAt(const std::string& text, std::size_t start)
{
    Piece piece;
    std::size_t i = start;
    if (i < text.size() && text[i] == '"') {
        piece.quoted = true;
        for (++i; i < text.size(); ++i) {
            if (text[i] != '"') {
                piece.text += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                piece.text += '"';
                ++i;
            } else {
                ++i;
                break;
            }
        }
    }
    // Unquoted, or what follows the closing quote up to the separator: taken as it stands.
    const std::size_t separator = text.find(ItemSeparator, i);
    piece.text += text.substr(i, separator == std::string::npos ? std::string::npos : separator - i);
    piece.next = separator == std::string::npos ? std::string::npos : separator + 1;
    return piece;
}

} // namespace

bool needsQuotes(const std::string& text, char separator)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c == separator || c == '"' || c == '\n' || c == '\r')
            return true;
    return isBlank(text.front()) || isBlank(text.back());
}

std::string quoted(const std::string& text)
{
    std::string result = "\"";
    for (char c : text) {
        if (c == '"')
            result += '"';
        result += c;
    }
    result += '"';
    return result;
}

std::string joinedItems(const DynamicArray<std::string>& items, ListEnd end)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        if (i > 0 && end == ListEnd::AfterLastItem)
            text += ItemSeparator;
        // A lone empty item between no separators would read as no item at all.
        const bool lonelyEmpty = item.empty() && items.size() == 1 && end == ListEnd::AfterLastItem;
        text += needsQuotes(item, ItemSeparator) || lonelyEmpty ? quoted(item) : item;
        if (end == ListEnd::AfterEveryItem)
            text += ItemSeparator;
    }
    return text;
}

DynamicArray<std::string> splitItems(const std::string& text, ListEnd end)
{
    DynamicArray<std::string> items;
    if (text.empty())
        return items;
    std::size_t start = 0;
    while (true) {
        Piece piece = pieceAt(text, start);
        const bool last = piece.next == std::string::npos;
        const bool closing = last && end == ListEnd::AfterEveryItem && start == text.size() && !piece.quoted;
        if (!closing)
            items.push_back(std::move(piece.text));
        if (last)
            break;
        start = piece.next;
    }
    return items;
}

} // namespace tarn::app::csvCells
