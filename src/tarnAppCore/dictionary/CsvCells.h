#pragma once

#include <string>

#include "core/DynamicArray.h"

namespace tarn::app::csvCells {

// The quoting of the dictionary's CSV files, one rule for the cells of a row (separated by ";")
// and for the items of a list inside a cell (separated by ","): a text that holds its separator, a
// double quote or a line break, or begins or ends with a blank, is written between double quotes
// with its quotes doubled; reading undoes that. An unquoted text is read as it stands, so that
// files written before lists were quoted read as they did wherever they could be read at all.

// Whether the text, written as a field between `separator`s, needs the quotes.
bool needsQuotes(const std::string& text, char separator);
// The text between double quotes, its quotes doubled.
std::string quoted(const std::string& text);

// How a list cell ends: after its last item (the paths of a group, the keys of a choice entry),
// or with a separator after every item, the last one too (the key-value file's keys and values).
enum class ListEnd { AfterLastItem, AfterEveryItem };

// The items as one cell's text; each item reads back as it is, an empty one too.
std::string joinedItems(const DynamicArray<std::string>& items, ListEnd end);
// The items of a cell's text, the exact inverse of joinedItems. An empty text holds no item; with
// AfterEveryItem, an unquoted empty piece after the last separator is the end, not an item.
DynamicArray<std::string> splitItems(const std::string& text, ListEnd end);

} // namespace tarn::app::csvCells
