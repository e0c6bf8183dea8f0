/*
 * Keeps three things in step: the selected row, the int in the binding and the signals to the
 * views. The selecting setters look an entry up in the list model and pass it to setValue(entry),
 * which stores the row, writes the value and emits valueChanged. That signal returns through
 * onValueChanged to setIndexFromBinding, which selects the entry belonging to the bound value. A
 * change of the binding announced by valueChanged takes the same path, so the row follows it too.
 */
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/Assert.h"

namespace tarn::app {

ChoicesPropertyItem::ChoicesPropertyItem(QObject* parent, UIComboBoxType comboType, bool canAddChoice)
    : ChoicesPropertyItem(PropertyItemType::Choices, parent, comboType, canAddChoice)
{ }

ChoicesPropertyItem::ChoicesPropertyItem(
    PropertyItemType type, QObject* parent, UIComboBoxType comboType, bool canAddChoice)
    : PropertyItem(type, parent)
    , mEnumListModel(new EnumListModel(this))
    , mComboType(comboType)
    , mCanAddChoice(canAddChoice)
{
    // The direct connection makes the re-selection finish inside the emit, before setValue sends
    // its remaining signals.
    connect(this, &PropertyItem::valueChanged, this, &ChoicesPropertyItem::onValueChanged, Qt::DirectConnection);
}

QVariant ChoicesPropertyItem::value() const
{
    const TarnValueBase* source = valueBinding().source();
    if (const auto* number = dynamic_cast<const TarnConstValue<int>*>(source))
        return QVariant(number->get());
    if (const auto* text = dynamic_cast<const TarnConstValue<std::string>*>(source))
        return QVariant(QString::fromStdString(text->get()));
    return {};
}

QVariant ChoicesPropertyItem::defaultValue() const
{
    const TarnValueBase* fallback = defaultTarnValue();
    if (const auto* number = dynamic_cast<const TarnConstValue<int>*>(fallback))
        return QVariant(number->get());
    if (const auto* text = dynamic_cast<const TarnConstValue<std::string>*>(fallback))
        return QVariant(QString::fromStdString(text->get()));
    return PropertyItem::defaultValue();
}

void ChoicesPropertyItem::setValue(const QVariant& value)
{
    bool converted = false;
    // A text such as "3" is converted to 3; "abc" gives 0 and so selects the entry of value 0 if
    // there is one.
    const int number = value.userType() == QMetaType::Int ? value.toInt() : value.toInt(&converted);
    const EnumInternalData* entry = mEnumListModel->itemByValue(number);
    if (entry == nullptr) {
        reportAssertion("enumData", fmt::format("EnumData not found by value: {}", number));
        // If row 0 yields no entry either, setValue receives null and clears the selection.
        entry = mEnumListModel->itemByIndex(0);
    }
    setValue(entry);
}

void ChoicesPropertyItem::setValue(const EnumInternalData* entry)
{
    if (entry == nullptr) {
        mCurrentIndex = -1;
        Q_EMIT currentIndexChanged();
        return;
    }
    // Ends the recursion: the re-selection set off by valueChanged arrives with the row and text
    // already current and stops here.
    if (entry->index == mCurrentIndex && currentText() == entry->viewName)
        return;
    // The refusal is asked for only when the item is read-only and the entry would change the
    // bound value. A read-only item can thus still move its row to match a binding that changed
    // elsewhere.
    if (readOnly() && !holdsEntry(*entry) && refusesNewValue())
        return;
    // The entry may live in the model's list: copied before anything reads the list again.
    const EnumInternalData chosen = *entry;
    // Must precede valueChanged: with the old row still stored, the nested re-selection would not
    // meet the early return above and would call itself without end.
    mCurrentIndex = chosen.index;
    setValueInternal(chosen);
    try {
        valueBinding().updateTarget();
    } catch (const std::bad_any_cast&) {
        spdlog::error("Property item {}: its bound parameter does not take the choice \"{}\"", describe(),
            chosen.viewName.toStdString());
    }
    // If rows 0 and 1 both hold the value 5, picking row 1 stores and writes it, then this emit
    // re-selects row 0. The two signals below therefore reach the views with row 0 in place.
    Q_EMIT valueChanged(value());
    Q_EMIT currentIndexChanged();
    Q_EMIT currentTextChanged();
}

bool ChoicesPropertyItem::validateValue(const QVariant& value)
{
    if (value.userType() != QMetaType::Int) {
        spdlog::error("Value can not be converted to Enum Property");
        return false;
    }
    const int row = value.toInt();
    return row >= 0 && row < mEnumListModel->rowCount();
}

QString ChoicesPropertyItem::currentText() const
{
    const EnumInternalData* entry = currentItem();
    return entry != nullptr ? entry->viewName : QString();
}

void ChoicesPropertyItem::setCurrentIndex(int row)
{
    if (row == -1) {
        mCurrentIndex = -1;
        return;
    }
    const EnumInternalData* entry = mEnumListModel->itemByIndex(row);
    if (entry == nullptr) {
        reportAssertion("enumData", fmt::format("EnumData not found using index: {}", row));
        entry = mEnumListModel->itemByIndex(0);
    }
    setValue(entry);
}

void ChoicesPropertyItem::setCurrentText(const QString& text)
{
    setCurrentText(text.toStdString());
}

void ChoicesPropertyItem::setCurrentText(const std::string& text)
{
    const EnumInternalData* entry = mEnumListModel->itemByViewName(text);
    if (entry == nullptr) {
        reportAssertion("enumData", fmt::format("EnumData not found. Name: {}", text));
        entry = mEnumListModel->itemByIndex(0);
    }
    setValue(entry);
}

void ChoicesPropertyItem::setCurrentIndexByValue(int value)
{
    const EnumInternalData* entry = mEnumListModel->itemByValue(value);
    if (entry == nullptr) {
        reportAssertion("enumData", fmt::format("EnumData not found using value: {}", value));
        entry = mEnumListModel->itemByIndex(0);
    }
    setValue(entry);
}

void ChoicesPropertyItem::setEnumStrings(const DynamicArray<std::string>& texts)
{
    if (texts.empty())
        return;
    // Taken as a copy before init replaces the entries it is read from.
    const QString shown = currentText();
    mEnumListModel->init(texts);
    Q_EMIT enumListModelChanged();
    // The current row keeps its number; where the new list has another text there (a renamed
    // entry), the views show that text at once.
    if (currentText() != shown)
        Q_EMIT currentTextChanged();
}

void ChoicesPropertyItem::setEnumData(const DynamicArray<EnumInternalData>& entries)
{
    if (entries.empty())
        return;
    mEnumListModel->init(entries);
    // The old row number could point at an unrelated entry of the new list. The bound value is
    // untouched, so setIndexFromBinding can find the row again.
    mCurrentIndex = -1;
    Q_EMIT enumListModelChanged();
}

void ChoicesPropertyItem::onAddChoiceClicked()
{
    Q_EMIT addChoice();
}

bool ChoicesPropertyItem::boundInt(int& value) const
{
    const TarnValueBase* source = valueBinding().source();
    if (const auto* number = dynamic_cast<const TarnConstValue<int>*>(source)) {
        value = number->get();
        return true;
    }
    // Goes further than value(), which reads constant sources only: any other source counts as
    // well when its current value holds an int. The local keeps that value alive while the pointer
    // into it is used.
    if (source != nullptr) {
        const heterogenous_value held = source->value();
        if (const int* number = held.get<int>()) {
            value = *number;
            return true;
        }
    }
    return false;
}

bool ChoicesPropertyItem::holdsEntry(const EnumInternalData& entry) const
{
    int bound = 0;
    return boundInt(bound) && bound == entry.value;
}

void ChoicesPropertyItem::setIndexFromBinding()
{
    int bound = 0;
    // A bound int that no entry has clears the selection, unlike the setters, which fall back to
    // row 0; falling back here would overwrite the bound value. A source without an int leaves the
    // row as it is.
    if (boundInt(bound))
        setValue(mEnumListModel->itemByValue(bound));
}

void ChoicesPropertyItem::setValueInternal(const EnumInternalData& entry)
{
    // Caught here so that a source of another type does not break off setValue, which still
    // updates the target and sends its signals.
    try {
        valueBinding().setSourceValue<int>(entry.value);
    } catch (const std::bad_any_cast&) {
        spdlog::error(
            "Property item {}: its value does not take the choice \"{}\"", describe(), entry.viewName.toStdString());
    }
}

void ChoicesPropertyItem::onValueChanged(const QVariant&)
{
    setIndexFromBinding();
}

} // namespace tarn::app
