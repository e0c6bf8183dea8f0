/*
 * Holds the groups of one page's ribbon and passes tool, selection and settings events on to their
 * entries. setGroups takes over the built wrappers, tells each radio entry which set it is
 * exclusive in, and then loads the stored states. The lookups walk the groups afresh on each call,
 * so no cached entry pointer outlives a rebuilt group. setToolItemActive, stopActiveTool and
 * setToolItemEnabled act only while mActive is set, and setActive clears it only after the active
 * tool was dismissed. Tool changes are announced through onToolItemActiveStateChanged.
 */
#include "tarnAppCore/qmlModels/RibbonModel.h"

#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"
#include "tarnAppCore/qmlModels/MenuModel.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/RibbonItem.h"
#include "tarnAppCore/qmlModels/RibbonModelDataProvider.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tools/TarnTool.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

RibbonModel::RibbonModel(QObject& parent, PopupMenuModel& popupMenuModel, PageType::Type pageType,
                         ProjectSelectionHandler* selection)
    : MenuGroupModel(parent, popupMenuModel, MenuType_Ribbon), mPageType(pageType)
{
    // Without a selection handler no connection is made, and the three buttons change only when
    // they are set by name. The connections are kept so that the destructor can cut them itself.
    if (selection != nullptr)
        mConnections << connect(selection, &ProjectSelectionHandler::groupableChanged, this,
                                &RibbonModel::onGroupableChanged)
                     << connect(selection, &ProjectSelectionHandler::ungroupableChanged, this,
                                &RibbonModel::onUngroupableChanged)
                     << connect(selection, &ProjectSelectionHandler::deletableChanged, this,
                                &RibbonModel::onDeletableChanged);
}

RibbonModel::~RibbonModel()
{
    // QObject would cut these connections only in its own destructor, after the members and
    // entries are gone. Cutting them first keeps a selection change during the deletion below from
    // reaching a slot that searches the entries.
    for (const QMetaObject::Connection& connection : mConnections)
        disconnect(connection);
    // The groups go while the ribbon still stands, so no tool button reports to a dead ribbon.
    for (RibbonGroupModel* group : groups())
        for (MenuItem* entry : group->items())
            if (auto* button = qobject_cast<RibbonToolButton*>(entry))
                button->setRibbon(nullptr);
    destroyItems();
}

void RibbonModel::setGroups(DynamicArray<MenuItemModelWrapper*> wrappers)
{
    // The base model takes rows of plain menu items, so the wrappers are passed on as such, in the
    // same order.
    DynamicArray<MenuItem*> rows;
    for (MenuItemModelWrapper* wrapper : wrappers)
        rows.push_back(wrapper);
    setItems(std::move(rows));
    // Counts the groups found, from 0 in row order; a row that wraps some other model gets no
    // number here.
    int index = 0;
    for (RibbonGroupModel* group : groups()) {
        group->setModelIndex(index++);
        for (MenuItem* entry : group->items()) {
            // Tested before the radio case, so that a tool button gets the whole ribbon as its
            // exclusive set: starting a tool in one group then concerns the tools of every other
            // group too. A radio entry excludes only the entries of its own group.
            if (auto* button = qobject_cast<RibbonToolButton*>(entry)) {
                button->setRibbon(this);
                button->setGroupMenuModel(*this);
            } else if (auto* radio = qobject_cast<MenuRadioButtonItem*>(entry)) {
                radio->setGroupMenuModel(*group);
            }
        }
    }
    // Comes last because it walks the new entries. With no settings store they keep the states
    // they were built with.
    if (SettingsUser::store() != nullptr)
        updateFromSettings();
}

// Rows that are no wrapper, or that wrap a model of another kind, are left out, so a position in
// this list need not be the row number.
DynamicArray<RibbonGroupModel*> RibbonModel::groups() const
{
    DynamicArray<RibbonGroupModel*> found;
    for (MenuItem* row : items())
        if (auto* wrapper = qobject_cast<MenuItemModelWrapper*>(row))
            if (auto* group = qobject_cast<RibbonGroupModel*>(wrapper->menuModel()))
                found.push_back(group);
    return found;
}

DynamicArray<MenuItem*> RibbonModel::entries() const
{
    DynamicArray<MenuItem*> found;
    for (RibbonGroupModel* group : groups())
        for (MenuItem* entry : group->items())
            found.push_back(entry);
    return found;
}

// Entering refreshes the entries while mActive is still false. Leaving must look for the active
// tool before mActive is cleared, because findCurrentActiveToolItem gives null on an inactive
// ribbon and the tool would keep running.
void RibbonModel::setActive(bool active)
{
    if (active == mActive)
        return;
    if (active) {
        updateItems();
    } else if (RibbonToolButton* button = findCurrentActiveToolItem()) {
        button->setActive(false, ToolApplyMode::Dismiss);
    }
    mActive = active;
}

// An empty result leaves the present groups alone instead of clearing the ribbon. Items that are
// no wrapper cannot become rows and nobody else takes them, so they are deleted here.
void RibbonModel::buildEntries()
{
    DynamicArray<MenuItem*> built = RibbonModelDataProvider::generateItems(mPageType, *parent(), popupMenuModel());
    if (built.empty())
        return;
    DynamicArray<MenuItemModelWrapper*> wrappers;
    for (MenuItem* item : built)
        if (auto* wrapper = qobject_cast<MenuItemModelWrapper*>(item))
            wrappers.push_back(wrapper);
        else
            delete item;
    setGroups(std::move(wrappers));
}

void RibbonModel::updateItems()
{
    // A refresh can make the printers change again (their sync): that inner call has nothing to do.
    if (mUpdating)
        return;
    mUpdating = true;
    // A copy of the row pointers: changes inside a group show in the ribbon, but adding or
    // removing rows in this list would not reach the model.
    DynamicArray<MenuItem*> rows = items();
    const bool reset = RibbonModelDataProvider::updateItems(rows, mPageType, *parent(), popupMenuModel());
    mUpdating = false;
    if (reset)
        resetModel();
}

// An unknown name, or a button already in the wanted state, returns early and leaves the running
// tool untouched. Otherwise the running tool is ended first, so its result is applied before the
// next tool starts: with Move active, asking for Rotation applies the move and then starts the
// rotation.
void RibbonModel::setToolItemActive(const QString& name, bool active)
{
    if (!mActive)
        return;
    RibbonToolButton* button = findToolButtonByToolItemName(name);
    if (button == nullptr || button->active() == active)
        return;
    if (RibbonToolButton* current = findCurrentActiveToolItem())
        current->setActive(false, ToolApplyMode::Apply);
    button->setActive(active, ToolApplyMode::Apply);
}

void RibbonModel::stopActiveTool(ToolApplyMode mode)
{
    if (!mActive)
        return;
    if (RibbonToolButton* button = findCurrentActiveToolItem())
        button->setActive(false, mode);
}

void RibbonModel::setToolItemEnabled(const QString& name, bool enabled)
{
    if (!mActive)
        return;
    if (RibbonToolButton* button = findToolButtonByToolItemName(name))
        button->setEnabled(enabled);
}

// Does not look at mActive, unlike stopActiveTool, so it also reaches tools of a ribbon whose page
// is not shown.
void RibbonModel::deactivateTools() const
{
    for (RibbonGroupModel* group : groups())
        group->deactivateTools();
}

void RibbonModel::onToolItemActiveStateChanged(RibbonToolButton& button, bool active)
{
    // QVariant(0) holds the integer 0 and is not an empty variant. The property getter gives the
    // same value when no tool is active, so signal and property agree. The focus handler runs
    // last, after directly connected slots have dealt with the new panel and name.
    Q_EMIT activeToolPropertiesModelChanged(active ? button.toolPropertiesModelVariant() : QVariant(0));
    Q_EMIT activeToolNameChanged(active ? button.viewName() : QString());
    if (mFocusHandler)
        mFocusHandler();
}

QVariant RibbonModel::activeToolPropertiesModel() const
{
    RibbonToolButton* button = findCurrentActiveToolItem();
    return button != nullptr ? button->toolPropertiesModelVariant() : QVariant(0);
}

QString RibbonModel::activeToolName() const
{
    RibbonToolButton* button = findCurrentActiveToolItem();
    return button != nullptr ? button->viewName() : QString();
}

// Gives null on an inactive ribbon whatever the buttons say; the callers rely on this to do
// nothing there.
RibbonToolButton* RibbonModel::findCurrentActiveToolItem() const
{
    if (!mActive)
        return nullptr;
    for (MenuItem* entry : entries())
        if (auto* button = qobject_cast<RibbonToolButton*>(entry); button != nullptr && button->active())
            return button;
    return nullptr;
}

RibbonToolButton* RibbonModel::findToolButtonByToolItemName(const QString& name) const
{
    for (MenuItem* entry : entries())
        if (auto* button = qobject_cast<RibbonToolButton*>(entry); button != nullptr && button->ribbonItem().name() == name)
            return button;
    return nullptr;
}

// Compares the id of the tool behind the button, whereas findToolButtonByToolItemName compares the
// entry's ribbon name. Buttons without a tool are passed over.
TarnTool* RibbonModel::findToolByToolName(const QString& toolName) const
{
    const std::string id = toolName.toStdString();
    for (MenuItem* entry : entries())
        if (auto* button = qobject_cast<RibbonToolButton*>(entry))
            if (button->tool() != nullptr && button->tool()->id() == id)
                return button->tool();
    return nullptr;
}

MenuItem* RibbonModel::findItemByName(const QString& name) const
{
    for (MenuItem* entry : entries())
        if (const RibbonItem* ribbonItem = ribbonItemOf(entry); ribbonItem != nullptr && ribbonItem->name() == name)
            return entry;
    return nullptr;
}

RibbonGroupModel* RibbonModel::ribbonGroupModelByCategory(const QString& category) const
{
    for (RibbonGroupModel* group : groups())
        if (group->category() == category)
            return group;
    return nullptr;
}

// Matches the view name of the row and not the group's category, so it also finds rows that wrap a
// model other than a ribbon group. The first match wins, while itemsByCategory collects the
// entries of every matching row.
MenuModel* RibbonModel::categoryMenuModel(const QString& category) const
{
    for (MenuItem* row : items())
        if (auto* wrapper = qobject_cast<MenuItemModelWrapper*>(row); wrapper != nullptr && wrapper->viewName() == category)
            return wrapper->menuModel();
    return nullptr;
}

DynamicArray<MenuItem*> RibbonModel::itemsByCategory(const QString& category) const
{
    DynamicArray<MenuItem*> found;
    for (MenuItem* row : items())
        if (auto* wrapper = qobject_cast<MenuItemModelWrapper*>(row); wrapper != nullptr && wrapper->viewName() == category)
            if (MenuModel* model = wrapper->menuModel())
                for (MenuItem* entry : model->items())
                    found.push_back(entry);
    return found;
}

// The names in these key handlers must equal the ribbon names of the tool buttons, since a name
// without a match is ignored silently.
void RibbonModel::OnKey_SelectMoveTool()
{
    setToolItemActive(QStringLiteral("Move"), true);
}

void RibbonModel::OnKey_SelectRotateTool()
{
    setToolItemActive(QStringLiteral("Rotation"), true);
}

void RibbonModel::OnKey_SelectScaleTool()
{
    setToolItemActive(QStringLiteral("Scale"), true);
}

void RibbonModel::OnKey_SelectTransformationTool()
{
    setToolItemActive(QStringLiteral("Transformation"), true);
}

void RibbonModel::OnKey_ApplyActiveTool()
{
    stopActiveTool(ToolApplyMode::Apply);
}

void RibbonModel::OnKey_CancelActiveTool()
{
    // An object picker waiting for its object is left first; the tool stays.
    if (mActive)
        if (RibbonToolButton* button = findCurrentActiveToolItem(); button != nullptr && button->tool() != nullptr)
            if (button->tool()->endObjectPickerWaits())
                return;
    stopActiveTool(ToolApplyMode::Cancel);
}

// Goes through setToolItemEnabled, so a change that arrives while the page is not shown is
// dropped; the same holds for the two slots below.
void RibbonModel::onGroupableChanged(bool groupable)
{
    setToolItemEnabled(QStringLiteral("Group"), groupable);
}

void RibbonModel::onUngroupableChanged(bool ungroupable)
{
    setToolItemEnabled(QStringLiteral("Ungroup"), ungroupable);
}

void RibbonModel::onDeletableChanged(bool deletable)
{
    setToolItemEnabled(QStringLiteral("Delete"), deletable);
}

// The entry must have a ribbon item, as the result of ribbonItemOf is used unchecked; both callers
// test it first. The category is not part of the key, so an entry moved to another group keeps its
// settings, while renaming it loses them.
std::string RibbonModel::keyStem(const MenuItem& entry) const
{
    return "Ribbon." + PageType::convert_PageType_to_String(mPageType) + "." + ribbonItemOf(&entry)->name().toStdString();
}

namespace {

// Also guards the static_cast to MenuCheckboxItem in the two methods below: a type added here must
// derive from that class.
bool storesChecked(const MenuItem& entry)
{
    return entry.type() == MenuItemType::MenuItem_RibbonCheckbox ||
           entry.type() == MenuItemType::MenuItem_RibbonRadioButton;
}

} // namespace

void RibbonModel::storeSettings() const
{
    for (MenuItem* entry : entries()) {
        const RibbonItem* ribbonItem = ribbonItemOf(entry);
        if (ribbonItem == nullptr)
            continue;
        const std::string stem = keyStem(*entry);
        settingsStore(stem + ".pinned", ribbonItem->pinned());
        if (storesChecked(*entry))
            settingsStore(stem + ".checked", static_cast<const MenuCheckboxItem*>(entry)->checked());
    }
}

void RibbonModel::updateFromSettings()
{
    // One key at a time: a key of the wrong type costs that key only (settingsGet warns and gives
    // the current state).
    for (MenuItem* entry : entries()) {
        RibbonItem* ribbonItem = ribbonItemOf(entry);
        if (ribbonItem == nullptr)
            continue;
        const std::string stem = keyStem(*entry);
        ribbonItem->setPinned(settingsGet(stem + ".pinned", ribbonItem->pinned()));
        if (storesChecked(*entry)) {
            auto* checkbox = static_cast<MenuCheckboxItem*>(entry);
            // The entry may already be bound to a handler, which then hears of a restored state
            // that differs from the built one through checkedChanged.
            checkbox->setChecked(settingsGet(stem + ".checked", checkbox->checked()));
        }
    }
}

// Works on any ribbon entry and also while the ribbon is inactive, unlike setToolItemEnabled; an
// unknown name does nothing.
void RibbonModel::setItemEnabled(const QString& name, bool enabled)
{
    if (MenuItem* item = findItemByName(name))
        item->setEnabled(enabled);
}

void RibbonModel::setItemIcon(const QString& name, const QString& icon)
{
    if (MenuItem* item = findItemByName(name))
        item->setIcon(icon);
}

void RibbonModel::setCategoryItemsEnabled(const QString& category, bool enabled)
{
    if (MenuModel* menu = categoryMenuModel(category))
        menu->setItemsEnabled(enabled);
}

} // namespace tarn::app
