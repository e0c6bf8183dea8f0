/*
 * Keeps the selected entry and a bound string in step: setIndexFromBinding goes from the text to
 * an entry, setValueInternal from the entry to its text. Once labelled texts are given, an entry's
 * value is its position in mStoredTexts, and both directions rely on that. Without them the label
 * itself is the text.
 */
#include "tarnAppCore/propertyItems/TextChoicesPropertyItem.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace tarn::app {

TextChoicesPropertyItem::TextChoicesPropertyItem(QObject* parent, UIComboBoxType comboType)
    : ChoicesPropertyItem(PropertyItemType::StringChoices, parent, comboType, false)
{ }

void TextChoicesPropertyItem::setLabelledTexts(const DynamicArray<std::pair<std::string, QString>>& texts,
                                               bool (*offered)(std::string_view text))
{
    DynamicArray<EnumInternalData> entries;
    DynamicArray<std::string> stored;
    for (const auto& [text, label] : texts) {
        EnumInternalData entry;
        entry.index = static_cast<int>(entries.size());
        // The third pair gets value 2, with which storedText reads mStoredTexts[2].
        entry.value = entry.index;
        entry.viewName = label;
        entry.hidden = offered != nullptr && !offered(text);
        entries.push_back(entry);
        stored.push_back(text);
    }
    // Replaced before the entries, so an override that runs during setEnumData finds the texts
    // matching the new list.
    mStoredTexts = std::move(stored);
    setEnumData(entries);
}

std::string TextChoicesPropertyItem::storedText(const EnumInternalData& entry) const
{
    // With no stored texts, or a value outside them, the label is used.
    if (entry.value >= 0 && static_cast<std::size_t>(entry.value) < mStoredTexts.size())
        return mStoredTexts[static_cast<std::size_t>(entry.value)];
    return entry.viewName.toStdString();
}

bool TextChoicesPropertyItem::holdsEntry(const EnumInternalData& entry) const
{
    // The cast also gives null for an absent source, so such an item holds no entry.
    const auto* text = dynamic_cast<const TarnConstValue<std::string>*>(valueBinding().source());
    return text != nullptr && text->get() == storedText(entry);
}

void TextChoicesPropertyItem::setIndexFromBinding()
{
    const auto* text = dynamic_cast<const TarnConstValue<std::string>*>(valueBinding().source());
    // Without a string source the selection stays as it is.
    if (text == nullptr)
        return;
    if (mStoredTexts.empty()) {
        setValue(enumListModel()->itemByViewName(text->get()));
        return;
    }
    // If two entries store the same text, the first one is selected.
    const auto found = std::find(mStoredTexts.begin(), mStoredTexts.end(), text->get());
    const int value = static_cast<int>(found - mStoredTexts.begin());
    setValue(found == mStoredTexts.end() ? nullptr : enumListModel()->itemByValue(value));
}

void TextChoicesPropertyItem::setValueInternal(const EnumInternalData& entry)
{
    if (valueBinding().source() == nullptr)
        return;
    const std::string text = storedText(entry);
    // A source of another type is logged here; the exception does not reach the caller.
    try {
        valueBinding().setSourceValue<std::string>(text);
    } catch (const std::bad_any_cast&) {
        spdlog::error("Property item {}: its value does not take the text \"{}\"", describe(), text);
    }
}

} // namespace tarn::app
