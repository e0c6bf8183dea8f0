/*
 * Holds the items of a combo box and the selection among them, which lives in the items' own
 * flags. A list is rebuilt by startItems, then append for each choice, then finishItems. The two
 * items that startItems adds must keep positions 0 and 1, since the value lookup returns them by
 * index. The colour helpers turn float channels into QColor.
 */
#include "tarnAppCore/qmlModels/ComboModelDataProvider.h"

#include <cmath>

namespace tarn::app {

namespace {

int comboChannel(float value)
{
    // Converting NaN or infinity to int is undefined, so they become -1, which comboChannelValid
    // turns down.
    if (!std::isfinite(value))
        return -1;
    // The fraction is cut off: 0.5 gives 127 and 1.0 gives 255, while 1.01 gives 257 and is out of
    // range.
    return static_cast<int>(value * 255.0f);
}

bool comboChannelValid(int value)
{
    return value >= 0 && value <= 255;
}

} // namespace

ComboModelDataProvider::~ComboModelDataProvider()
{
    clear();
}

void ComboModelDataProvider::clear()
{
    for (ContextMenuComboItem* item : mItems)
        delete item;
    mItems.clear();
}

bool ComboModelDataProvider::setSelectedItem(ContextMenuComboItem* item)
{
    // The flags are cleared before the item is checked, so null or an item from another list
    // leaves nothing selected.
    for (ContextMenuComboItem* each : mItems)
        each->setSelected(false);
    if (item == nullptr || indexOf(item) < 0)
        return false;
    item->setSelected(true);
    return true;
}

bool ComboModelDataProvider::setSelectedItemBySettingName(const QString& settingName)
{
    // Unlike the other two setters, an unknown name returns before any flag is cleared and keeps
    // the current selection.
    ContextMenuComboItem* found = itemBySettingName(settingName);
    if (found == nullptr)
        return false;
    return setSelectedItem(found);
}

bool ComboModelDataProvider::setSelectedIndex(int index)
{
    for (ContextMenuComboItem* each : mItems)
        each->setSelected(false);
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return false;
    mItems[static_cast<std::size_t>(index)]->setSelected(true);
    return true;
}

ContextMenuComboItem* ComboModelDataProvider::selectedItem() const
{
    for (ContextMenuComboItem* each : mItems)
        if (each->selected())
            return each;
    return nullptr;
}

int ComboModelDataProvider::selectedIndex() const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->selected())
            return static_cast<int>(i);
    // One past the last index, so callers must check it before indexing; indexOf gives -1 for its
    // miss instead.
    return static_cast<int>(mItems.size());
}

int ComboModelDataProvider::indexOf(const ContextMenuComboItem* item) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i] == item)
            return static_cast<int>(i);
    return -1;
}

ContextMenuComboItem* ComboModelDataProvider::itemBySettingName(const QString& settingName) const
{
    for (ContextMenuComboItem* each : mItems)
        if (each->settingName() == settingName)
            return each;
    return nullptr;
}

ContextMenuComboItem* ComboModelDataProvider::itemOrNotSet(const QString& settingName) const
{
    ContextMenuComboItem* found = itemBySettingName(settingName);
    // Needs a list that is not empty; itemForValues throws for an empty one before it gets here.
    return found != nullptr ? found : mItems[0];
}

QColor ComboModelDataProvider::entryColor(const glm::vec3& color)
{
    const int r = comboChannel(color.r), g = comboChannel(color.g), b = comboChannel(color.b);
    // One channel out of range makes the whole colour invalid; nothing is clamped.
    if (!comboChannelValid(r) || !comboChannelValid(g) || !comboChannelValid(b))
        return QColor();
    return QColor(r, g, b);
}

QColor ComboModelDataProvider::displayColor(const glm::vec4& color)
{
    const int r = comboChannel(color.r), g = comboChannel(color.g), b = comboChannel(color.b),
              a = comboChannel(color.a);
    if (!comboChannelValid(r) || !comboChannelValid(g) || !comboChannelValid(b) || !comboChannelValid(a))
        return QColor();
    return QColor(r, g, b, a);
}

void ComboModelDataProvider::startItems()
{
    // The old items are deleted here, so item pointers kept from before a regeneration must not be
    // used after it.
    clear();
    const QColor none(0, 0, 0, 0);
    append(new ContextMenuComboItem(ContextMenuComboItem::ItemNotSet, "Not set", "", none,
                                    UIProjectObjectIconType::Icon_none));
    append(new ContextMenuComboItem(ContextMenuComboItem::ItemDifferentValues, "Different values",
                                    "Different values", none, UIProjectObjectIconType::Icon_none));
}

void ComboModelDataProvider::finishItems()
{
    setSelectedIndex(0);
}

} // namespace tarn::app
