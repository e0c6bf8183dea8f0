#pragma once

#include <string>

#include <QColor>
#include <QString>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/DynamicArray.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/qmlModels/ContextMenuComboItem.h"

namespace tarn::app {

class ApplicationServices;

// The choices of one context-menu combo box: built from the strategy registry or the active
// printer, it tells which choice stands for the current value of a set of objects and applies a
// chosen value to them, each change one undo step. Every list starts with the hidden "Not set"
// and "Different values"; a regeneration leaves "Not set" selected. Owns its items. GUI thread.
class ComboModelDataProvider {
public:
    explicit ComboModelDataProvider(ApplicationServices& services) : mServices(services) {}
    virtual ~ComboModelDataProvider();
    ComboModelDataProvider(const ComboModelDataProvider&) = delete;
    ComboModelDataProvider& operator=(const ComboModelDataProvider&) = delete;

    // Adds a user entry of this colour (red, green, blue from 0 to 1) where the list offers it,
    // and regenerates the list; nothing when the registry refuses the entry.
    virtual void addItem(float red, float green, float blue) = 0;
    // Gives the objects the value of the setting name, as one undo step when anything changes.
    virtual void apply(const ProjectObjectSet& objects, const std::string& settingName) = 0;
    virtual void regenerateItems() = 0;
    // The item of the objects' common value: "Not set" for none, "Different values" for several.
    // Throws std::logic_error ("Item not found in comboItems") only for an empty list.
    virtual ContextMenuComboItem* selectedItemForProjectObjects(const ProjectObjectSet& objects) = 0;

    const DynamicArray<ContextMenuComboItem*>& items() const { return mItems; }
    void clear();
    bool setSelectedItem(ContextMenuComboItem* item);
    bool setSelectedItemBySettingName(const QString& settingName);
    bool setSelectedIndex(int index);
    ContextMenuComboItem* selectedItem() const;
    // The selected item's index, the item count when none is selected.
    int selectedIndex() const;
    // The index of the item, -1 when it is not in the list.
    int indexOf(const ContextMenuComboItem* item) const;
    ContextMenuComboItem* itemBySettingName(const QString& settingName) const;

    // An entry colour (0 to 1 per channel) as an opaque colour, invalid when a channel is out of range.
    static QColor entryColor(const glm::vec3& color);
    // A display colour (0 to 1 per channel, with alpha).
    static QColor displayColor(const glm::vec4& color);

protected:
    // Empties the list and adds "Not set" and "Different values".
    void startItems();
    // Selects "Not set".
    void finishItems();
    void append(ContextMenuComboItem* item) { mItems.push_back(item); }
    // The value rule shared by the colour, role and strategy lists: the first object's value,
    // unless two objects hold different non-empty values.
    template <typename ValueOf>
    ContextMenuComboItem* itemForValues(const ProjectObjectSet& objects, ValueOf valueOf);
    ContextMenuComboItem* itemOrNotSet(const QString& settingName) const;
    ApplicationServices& services() const { return mServices; }

private:
    DynamicArray<ContextMenuComboItem*> mItems;
    ApplicationServices& mServices;
};

template <typename ValueOf>
ContextMenuComboItem* ComboModelDataProvider::itemForValues(const ProjectObjectSet& objects, ValueOf valueOf)
{
    if (mItems.empty())
        throw std::logic_error("Item not found in comboItems");
    if (objects.empty())
        return mItems[0];
    // An object without a value neither differs from the others nor hides their difference.
    std::string remembered;
    for (ProjectObject* object : objects) {
        const std::string value = valueOf(*object);
        if (value.empty())
            continue;
        if (!remembered.empty() && value != remembered)
            return mItems[1];
        remembered = value;
    }
    return itemOrNotSet(QString::fromStdString(valueOf(**objects.begin())));
}

} // namespace tarn::app
