/*
 * Backs a settings page: a list of one type's settings and an editor for the selected one. The
 * rows mirror the store, so delete, duplicate and rename change the store, whose signals then
 * update the rows. Selecting a single row is the central step: it refreshes the editor and what is
 * enabled and, on pages that activate on select, makes the setting active in the store.
 * mBoundSetting names the setting the editor items are bound to, and they must be unbound before
 * that setting goes. File dialogs and wizards open through queued signals, after the click handler
 * has returned.
 */
#include "tarnAppCore/settingsPages/SettingsPageModel.h"

#include <algorithm>

#include <QFileInfo>

#include "core/log.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/settingsPages/CustomSettingWizards.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/SettingNameValidator.h"
#include "tarnAppCore/qmlModels/MarkupText.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"

namespace tarn::app {

namespace {

// A type without a page name is logged and gets an empty one.
QString pageNameOf(AppSettingType type)
{
    switch (type) {
    case AppSettingType::Slicer: return QStringLiteral("Slicer Settings");
    case AppSettingType::Printer: return QStringLiteral("Printers");
    case AppSettingType::Extruder: return QStringLiteral("Extruders");
    case AppSettingType::Bed: return QStringLiteral("Beds");
    case AppSettingType::Filament: return QStringLiteral("Filaments");
    case AppSettingType::Keyboard: return QStringLiteral("Keyboard Shortcuts");
    case AppSettingType::General: return QStringLiteral("General Settings");
    default: break;
    }
    log::error("Assertion failed [false] : ");
    return {};
}

// The suffix of exported packs, without its dot.
constexpr const char* SettingsFileFormat = "mls";

} // namespace

SettingsPageModel::SettingsPageModel(SettingsPageHost host, AppSettings& settings, SlicerParameterDictionary& dictionary,
                                     AppSettingType type, bool canHaveMultipleSets, bool activateOnSelect,
                                     bool hasWizard)
    : mHost(std::move(host)), mSettings(settings), mDictionary(dictionary), mType(type), mHasWizard(hasWizard),
      mActivateOnSelect(activateOnSelect), mCanHaveMultipleSets(canHaveMultipleSets)
{
    // Queued connections to the page itself: the click handlers only emit, and the dialog or
    // wizard opens from the event loop.
    connect(this, &SettingsPageModel::openImportDialog, this, &SettingsPageModel::onOpenImportDialogQueued,
            Qt::QueuedConnection);
    connect(this, &SettingsPageModel::openExportDialog, this, &SettingsPageModel::onOpenExportDialogQueued,
            Qt::QueuedConnection);
    connect(this, &SettingsPageModel::showAddSettingWizardQueued, this,
            &SettingsPageModel::onShowAddSettingWizardQueued, Qt::QueuedConnection);
    connect(this, &SettingsPageModel::showWizardQueued, this, &SettingsPageModel::onShowWizardQueued,
            Qt::QueuedConnection);
    // The store is only referenced and can outlive the page, so the destructor takes these
    // connections back.
    mSettings.settingsAdded.connect<&SettingsPageModel::onSettings_settingsAdded>(this);
    mSettings.settingRemoved.connect<&SettingsPageModel::onSettings_settingRemoved>(this);
    mSettings.settingRenamed.connect<&SettingsPageModel::onSettings_settingRenamed>(this);
    mSettings.actSettingChanged.connect<&SettingsPageModel::onSettings_actSettingChanged>(this);
    mPageName = pageNameOf(type);
    Q_EMIT pageNameChanged(mPageName);
    initModel();
    mPropertyItemListModel = new PropertyItemListModel(this, mPageName.toStdString());
    Q_EMIT propertyItemListModelChanged(propertyItemListModelVariant());
    // A page with a single set has no name box and no validator; both pointers stay null and are
    // checked before use.
    if (mCanHaveMultipleSets) {
        mNameValidator = new SettingNameValidator(*this, mSettings, mType);
        createSettingNameItem();
    }
}

void SettingsPageModel::createSettingNameItem()
{
    mSettingNameItem = new EditableTextPropertyItem(nullptr);
    mSettingNameItem->setCategory(QStringLiteral("General"));
    mSettingNameItem->setName(QStringLiteral("Setting name"));
    mSettingNameItem->setViewName(QStringLiteral("Name"));
    mSettingNameItem->setToolTip(QStringLiteral("Change setting name"));
    mSettingNameItem->setNeedsValidation(true);
    mSettingNameItem->initBinding<std::string>();
    // Until setItems hands the box to the list model it belongs to this page, and the destructor
    // deletes it.
    mSettingNameItemHeld = false;
    keepWithoutReset(*mSettingNameItem);
    // Direct, because a queued call could not give the bool of the validation back to the emitter.
    connect(mSettingNameItem, &EditableTextPropertyItem::validateRequest, this,
            &SettingsPageModel::validateSettingNameEditBox, Qt::DirectConnection);
}

void SettingsPageModel::keepWithoutReset(PropertyItem& item)
{
    // A name is changed by renaming and an identity text is only shown: neither offers a default.
    item.setResetAllowed(false);
    // Switched off again whenever something allows it; the nested signal then carries false and
    // ends there. The item is also the context object, so the connection does not outlive the
    // captured reference.
    connect(&item, &PropertyItem::resetAllowedChanged, &item, [&item](bool allowed) {
        if (allowed)
            item.setResetAllowed(false);
    });
}

// Shows the given items in the editor, with the name box in front on pages that have one. The
// caller passes its own items only and must not add a name box.
void SettingsPageModel::setItems(DynamicArray<PropertyItem*> items, const std::string& name)
{
    if (mSettingNameItem != nullptr) {
        // A name box held by the list already goes with the old items: a new one takes its place.
        if (mSettingNameItemHeld) {
            // The old box may still emit while it is being replaced and must no longer reach the
            // validation.
            disconnect(mSettingNameItem, nullptr, this, nullptr);
            createSettingNameItem();
        }
        mSettingNameItem->setValue(QString::fromStdString(name));
        items.insert(items.begin(), mSettingNameItem);
        mSettingNameItemHeld = true;
    }
    mPropertyItemListModel->createItems(items, true, false);
    // A new box does not know the rename rule yet, so the rule is applied after each exchange.
    updateRenameSettingEnabled();
}

SettingsPageModel::~SettingsPageModel()
{
    // Connections go before the objects, so that no signal of the page or the store reaches a
    // half-destroyed page.
    disconnect(this, nullptr, this, nullptr);
    mSettings.settingsAdded.disconnect<&SettingsPageModel::onSettings_settingsAdded>(this);
    mSettings.settingRemoved.disconnect<&SettingsPageModel::onSettings_settingRemoved>(this);
    mSettings.settingRenamed.disconnect<&SettingsPageModel::onSettings_settingRenamed>(this);
    mSettings.actSettingChanged.disconnect<&SettingsPageModel::onSettings_actSettingChanged>(this);
    // A shared overrides model has another owner and is only let go.
    if (!mOverridesListModelShared)
        delete mOverridesListModel;
    mOverridesListModel = nullptr;
    delete mActSettingCombo;
    mActSettingCombo = nullptr;
    // The list model owns the name edit box once it holds it.
    if (mSettingNameItem != nullptr)
        disconnect(mSettingNameItem, nullptr, this, nullptr);
    if (!mSettingNameItemHeld)
        delete mSettingNameItem;
    mSettingNameItem = nullptr;
    delete mPropertyItemListModel;
    mPropertyItemListModel = nullptr;
    delete mRootItem;
    mRootItem = nullptr;
}

// List model ----------------------------------------------------------------------------------------------

int SettingsPageModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The count takes in the root itself, which is no row: three settings give 4 - 1 = 3.
    return mRootItem != nullptr ? mRootItem->count([](const TreeDataObjectBase&) { return true; }) - 1 : 0;
}

Qt::ItemFlags SettingsPageModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Null for a negative row, a missing root or an item that is no SettingsDataObject; callers take
// that as no such row. The lookup goes by the index stored in the items, so it has to be refreshed
// after adding or removing one.
SettingsDataObject* SettingsPageModel::rowAt(int row) const
{
    if (row < 0 || mRootItem == nullptr)
        return nullptr;
    return qobject_cast<SettingsDataObject*>(mRootItem->findItemByIndex(row));
}

QVariant SettingsPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    SettingsDataObject* row = rowAt(index.row());
    if (row == nullptr)
        return {};
    switch (role) {
    case NameRole: return row->displayName();
    case SelectedRole: return row->selected();
    case ItemRole: return QVariant::fromValue<QObject*>(row);
    // Asked of the store each time rather than kept in the row, so a change of the active setting
    // needs no more than a dataChanged for this role.
    case ActiveRole: return mActivateOnSelect && row->name() == mSettings.actSetting(mType);
    default: return {};
    }
}

bool SettingsPageModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    // Read before the write: afterwards it would equal the new value, and dataChanged would not be
    // emitted.
    const QVariant current = data(index, role);
    if (role == SelectedRole) {
        if (SettingsDataObject* row = rowAt(index.row()))
            row->setSelected(value.toBool());
        Q_EMIT numSelectedChanged(countSelected());
    }
    if (current == value)
        return false;
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> SettingsPageModel::roleNames() const
{
    return {{NameRole, "nameRole"}, {SelectedRole, "selectedRole"}, {ItemRole, "itemRole"}, {ActiveRole, "activeRole"}};
}

// Reads a role by its name, for instance "selectedRole". An unknown name or a row out of range
// gives an invalid QVariant.
QVariant SettingsPageModel::data(int row, const QByteArray& roleName) const
{
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.begin(); it != roles.end(); ++it)
        if (it.value() == roleName)
            return data(index(row, 0), it.key());
    return {};
}

// Properties ----------------------------------------------------------------------------------------------

int SettingsPageModel::countSelected() const
{
    if (mRootItem == nullptr)
        return 0;
    int selected = 0;
    for (TreeDataObjectBase* child : mRootItem->children())
        if (auto* row = qobject_cast<SettingsDataObject*>(child); row != nullptr && row->selected())
            ++selected;
    return selected;
}

// Empty unless exactly one row is selected, so with two rows marked no setting counts as the
// edited one.
std::string SettingsPageModel::editedSettingName() const
{
    return countSelected() == 1 ? getSelectedItemName() : std::string();
}

QVariant SettingsPageModel::actSettingComboVariant() const
{
    return QVariant::fromValue<QObject*>(reinterpret_cast<QObject*>(mActSettingCombo));
}

QVariant SettingsPageModel::propertyItemListModelVariant() const
{
    return QVariant::fromValue<QObject*>(mPropertyItemListModel);
}

QVariant SettingsPageModel::overridesListModelVariant() const
{
    return QVariant::fromValue<QObject*>(mOverridesListModel);
}

// Selection -----------------------------------------------------------------------------------------------

DynamicArray<std::string> SettingsPageModel::getSelectedSettingNames() const
{
    // Copies of the names in list order, so callers can go on using them while the rows they came
    // from are deleted or moved.
    DynamicArray<std::string> names;
    if (mRootItem == nullptr)
        return names;
    for (TreeDataObjectBase* child : mRootItem->children())
        if (auto* row = qobject_cast<SettingsDataObject*>(child); row != nullptr && row->selected())
            names.push_back(row->name());
    return names;
}

// The first selected row in list order, which need not be the one clicked last.
std::string SettingsPageModel::getSelectedItemName() const
{
    const DynamicArray<std::string> names = getSelectedSettingNames();
    return names.empty() ? std::string() : names.front();
}

// Embedded project settings exist for the slicer type alone and go by two reserved names.
// Deleting, resetting and renaming are barred for them, and the same test refuses these names as
// new names.
bool SettingsPageModel::isSettingLoadedFromProject(const std::string& name) const
{
    return mType == AppSettingType::Slicer &&
           (name == AppSettings::ProjectEmbeddedSettingName || name == AppSettings::UnlockedProjectEmbeddedSettingName);
}

void SettingsPageModel::setSettingsActiveSetting(const std::string& name)
{
    // Breaks a circle: the store's change signal leads through setSelectedItem back here, where
    // the name then matches and nothing more is set.
    if (mSettings.actSetting(mType) != name)
        mSettings.setActSetting(mType, name, true);
}

// Compares name(), not the displayName() that the list shows. Null for an unknown name.
SettingsDataObject* SettingsPageModel::findSettingListItemByViewName(const std::string& name) const
{
    if (mRootItem == nullptr)
        return nullptr;
    for (TreeDataObjectBase* child : mRootItem->children())
        if (child->name() == name)
            return qobject_cast<SettingsDataObject*>(child);
    return nullptr;
}

int SettingsPageModel::getIndexByName(const std::string& name) const
{
    if (SettingsDataObject* row = findSettingListItemByViewName(name))
        return row->index();
    // Callers should pass a name the list holds: an unknown one is logged and gets 0, the same
    // answer as the first row.
    log::error("Assertion failed [false] : No setting with name: {}", name);
    return 0;
}

std::string SettingsPageModel::getNameByIndex(int row) const
{
    if (SettingsDataObject* node = rowAt(row))
        return node->name();
    // An unknown row is logged and gives an empty name.
    log::error("Assertion failed [false] : No setting with id: {}", row);
    return {};
}

void SettingsPageModel::emitSelectedChangedForAll()
{
    const int rows = rowCount();
    // An empty list has no last row to end the range with.
    if (rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {SelectedRole});
}

void SettingsPageModel::emitActiveChangedForAll()
{
    const int rows = rowCount();
    if (mActivateOnSelect && rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {ActiveRole});
}

void SettingsPageModel::setSelectedItem(QString viewName)
{
    setSelectedItem(viewName.toStdString());
}

// Makes this row the only selected one and moves the editor to it. An unknown name changes
// nothing, not even the present selection.
void SettingsPageModel::setSelectedItem(const std::string& name)
{
    if (findSettingListItemByViewName(name) == nullptr)
        return;
    const std::string previous = getSelectedItemName();
    // The setting being left is announced while its row is still selected and before the editor
    // moves on. Selecting the same name again announces nothing.
    if (!previous.empty() && previous != name)
        onActiveSettingAboutToChange(previous);
    for (TreeDataObjectBase* child : mRootItem->children())
        if (auto* row = qobject_cast<SettingsDataObject*>(child))
            row->setSelected(row->name() == name);
    emitSelectedChangedForAll();
    updateProperties(name);
    Q_EMIT editedSettingNameChanged();
    updateDeleteSettingEnabled();
    updateResetSettingEnabled();
    updateRenameSettingEnabled();
    // Comes last, because the store's signal leads back into this method. By then the row is
    // already selected, so the second run announces no setting as left.
    if (mActivateOnSelect)
        setSettingsActiveSetting(name);
}

void SettingsPageModel::toggleItemSelected(QString viewName)
{
    SettingsDataObject* row = findSettingListItemByViewName(viewName.toStdString());
    if (row == nullptr)
        return;
    // The last selected row cannot be toggled off, so a click does not empty the selection.
    if (countSelected() == 1 && row->selected())
        return;
    row->setSelected(!row->selected());
    const QModelIndex at = index(row->index(), 0);
    Q_EMIT dataChanged(at, at, {SelectedRole});
    // Back to one row, which may not be the one in the editor: with A and B selected, toggling A
    // off leaves B, and the full selection step moves the editor to it.
    if (countSelected() == 1) {
        setSelectedItem(getSelectedItemName());
        return;
    }
    // Several rows: the editor keeps the setting it shows.
    Q_EMIT editedSettingNameChanged();
    updateDeleteSettingEnabled();
    updateResetSettingEnabled();
    updateRenameSettingEnabled();
}

// Extends the selection to one unbroken range over the clicked and the already selected rows. With
// rows 2 and 5 selected, a click on 3 selects 2 to 5 and a click on 7 selects 2 to 7; nothing is
// deselected.
void SettingsPageModel::addSelectedItem(QString viewName)
{
    SettingsDataObject* clicked = findSettingListItemByViewName(viewName.toStdString());
    if (clicked == nullptr)
        return;
    int low = clicked->index();
    int high = clicked->index();
    for (TreeDataObjectBase* child : mRootItem->children())
        if (auto* row = qobject_cast<SettingsDataObject*>(child); row != nullptr && row->selected()) {
            low = std::min(low, row->index());
            high = std::max(high, row->index());
        }
    for (TreeDataObjectBase* child : mRootItem->children())
        if (auto* row = qobject_cast<SettingsDataObject*>(child); row != nullptr && row->index() >= low &&
                                                                 row->index() <= high)
            row->setSelected(true);
    emitSelectedChangedForAll();
    // One row here means that no other was selected before, so the editor has to show it. With
    // several it keeps what it shows.
    if (countSelected() == 1)
        updateProperties(getSelectedItemName());
    Q_EMIT editedSettingNameChanged();
    updateDeleteSettingEnabled();
    updateResetSettingEnabled();
    updateRenameSettingEnabled();
}

// Enabling rules ------------------------------------------------------------------------------------------

void SettingsPageModel::updateDeleteSettingEnabled()
{
    // Deleting needs an ordinary setting outside the selection and no project setting inside it.
    // With A and B as the only ordinary rows, selecting A allows it and selecting both does not,
    // even if a project row would remain.
    bool selectedFromProject = false;
    bool otherOrdinary = false;
    if (mRootItem != nullptr)
        for (TreeDataObjectBase* child : mRootItem->children()) {
            auto* row = qobject_cast<SettingsDataObject*>(child);
            if (row == nullptr)
                continue;
            const bool fromProject = isSettingLoadedFromProject(row->name());
            if (row->selected())
                selectedFromProject = selectedFromProject || fromProject;
            else
                otherOrdinary = otherOrdinary || !fromProject;
        }
    setDeleteSettingEnabled(!selectedFromProject && otherOrdinary);
}

// A single project setting or wizard-created setting bars the reset for the whole selection; an
// empty selection bars it too.
void SettingsPageModel::updateResetSettingEnabled()
{
    const DynamicArray<std::string> names = getSelectedSettingNames();
    bool enabled = !names.empty();
    for (const std::string& name : names)
        enabled = enabled && !isSettingLoadedFromProject(name) && !mSettings.isWizardCreatedSetting(mType, name);
    setResetSettingEnabled(enabled);
}

// Judged by the first selected row alone; without a selection the box stays enabled.
void SettingsPageModel::updateRenameSettingEnabled()
{
    const std::string first = getSelectedItemName();
    setRenameSettingEnabled(first.empty() || !isSettingLoadedFromProject(first));
}

// Emits on a real change only, since the rule is worked out again after each selection step, often
// with the same result.
void SettingsPageModel::setDeleteSettingEnabled(bool enabled)
{
    if (mDeleteSettingEnabled == enabled)
        return;
    mDeleteSettingEnabled = enabled;
    Q_EMIT deleteSettingEnabledChanged(enabled);
}

void SettingsPageModel::setResetSettingEnabled(bool enabled)
{
    if (mResetSettingEnabled == enabled)
        return;
    mResetSettingEnabled = enabled;
    Q_EMIT resetSettingEnabledChanged(enabled);
}

// No state is kept here: the name box holds it, and a page without a box has nothing to enable.
void SettingsPageModel::setRenameSettingEnabled(bool enabled)
{
    if (mSettingNameItem != nullptr)
        mSettingNameItem->setEnabled(enabled);
}

// The list ------------------------------------------------------------------------------------------------

void SettingsPageModel::addRow(const std::string& name)
{
    // The row arrives at the end and moves to its place in name order.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    mRootItem->addChild(new SettingsDataObject(name, nullptr));
    // The new item needs its index before the insert is announced as finished, since views may
    // then ask for the row and rowAt finds it by index.
    mRootItem->updateIndicesAndLevels();
    endInsertRows();
    Q_EMIT layoutAboutToBeChanged();
    mRootItem->sortAllChildren();
    Q_EMIT layoutChanged();
}

// Rebuilds the rows from the store inside a model reset. The new rows start unselected, so an
// earlier selection is lost.
void SettingsPageModel::initModel()
{
    beginResetModel();
    delete mRootItem;
    mRootItem = new SettingsDataObject("root", nullptr);
    for (const std::string& name : mSettings.settingNames(mType, false))
        mRootItem->addChild(new SettingsDataObject(name, nullptr));
    mRootItem->sortAllChildren();
    endResetModel();
}

// Commands ------------------------------------------------------------------------------------------------

int SettingsPageModel::showMessage(const QString& title, const QString& message, const QStringList& buttons,
                                   const QString& icon) const
{
    if (!mHost.showMessage) {
        log::info("{}: {}", title.toStdString(), message.toStdString());
        // -1 matches no button, so a question that cannot be shown, such as the one before
        // deleting, counts as not confirmed.
        return -1;
    }
    return mHost.showMessage(title, message, buttons, icon);
}

void SettingsPageModel::onClicked_newSetting()
{
    Q_EMIT showAddSettingWizardQueued();
}

// Looks the type up in a table and describes a wizard with one page, for instance "Add new bed"
// with the page "Bed templates". A type that is not in the table is logged, and no page is added
// for it.
WizardShowParams SettingsPageModel::addSettingWizardParams(AppSettingType type)
{
    struct AddPage {
        AppSettingType type;
        const char* title;
        WizardPageType page;
        const char* pageName;
        const char* listTitle;
    };
    static constexpr AddPage pages[] = {
        {AppSettingType::Printer, "Add new printer", WizardPageType_AddPrinter, "Printer templates", "Printer"},
        {AppSettingType::Extruder, "Add new extruder", WizardPageType_AddExtruder, "Extruder templates", "Extruder"},
        {AppSettingType::Bed, "Add new bed", WizardPageType_AddBed, "Bed templates", "Bed"},
        {AppSettingType::Filament, "Add new filament", WizardPageType_AddFilament, "Filament templates", "Filament"},
    };
    WizardShowParams params;
    for (const AddPage& add : pages) {
        if (add.type != type)
            continue;
        params.title = add.title;
        WizardPageData page;
        page.pageType = add.page;
        page.pageName = add.pageName;
        page.propertyItemListTitle = add.listTitle;
        params.pages.push_back(page);
        return params;
    }
    log::error("Assertion failed [false] : Unhandled setting type: {}", static_cast<int>(type));
    return params;
}

void SettingsPageModel::onClicked_startWizard()
{
    Q_EMIT showWizardQueued();
}

void SettingsPageModel::onShowWizardQueued()
{
    const WizardShowParams params = customSettingWizardParams(mType);
    if (!mHost.runWizard) {
        log::info("The wizard \"{}\" is not available in this build", params.title);
        return;
    }
    mHost.runWizard(params);
}

void SettingsPageModel::onShowAddSettingWizardQueued()
{
    const WizardShowParams params = addSettingWizardParams(mType);
    if (!mHost.runWizard) {
        log::info("The wizard \"{}\" is not available in this build", params.title);
        return;
    }
    mHost.runWizard(params);
}

void SettingsPageModel::onClicked_importSetting()
{
    Q_EMIT openImportDialog();
}

void SettingsPageModel::onClicked_exportSetting()
{
    Q_EMIT openExportDialog();
}

void SettingsPageModel::onClicked_deleteSetting()
{
    const DynamicArray<std::string> names = getSelectedSettingNames();
    if (names.empty())
        return;
    QString message = QStringLiteral("Do you really want to delete the following settings?<br><br>");
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            message += QStringLiteral("<br>");
        // Escaped because the message is markup: a name containing "<" would otherwise be taken
        // for a tag.
        message += QStringLiteral("<b>") + QString::fromStdString(names[i]).toHtmlEscaped() + QStringLiteral("</b>");
    }
    const int answer = showMessage(QStringLiteral("Delete setting"), message,
                                   {QStringLiteral("Yes"), QStringLiteral("Cancel")},
                                   QStringLiteral("qrc:/svg/help-circle-outline.svg"));
    // Index 0 is "Yes". Deleting all rows is refused even after a yes, so the list keeps at least
    // one setting.
    if (answer != 0 || static_cast<int>(names.size()) == rowCount())
        return;
    // The rows are removed by the reaction to the store's signal, not here. That reaction selects
    // a neighbour, which may be the next name to delete, so the bound setting is compared anew for
    // each name.
    for (const std::string& name : names) {
        // The items leave the setting before it goes (the removal reaction binds them anew).
        if (name == mBoundSetting) {
            unbindItems();
            mBoundSetting.clear();
        }
        bool deleted = false;
        try {
            deleted = mSettings.deleteSetting(mType, name);
        } catch (const char* error) {
            // The thrown text is only logged; deleted stays false, so the failure is reported to
            // the user below.
            log::error("Cannot delete the setting \"{}\": {}", name, error);
        }
        if (!deleted) {
            showMessage(QStringLiteral("Delete setting"),
                        QStringLiteral("The setting <b>%1</b> could not be deleted.")
                            .arg(QString::fromStdString(name).toHtmlEscaped()),
                        {QStringLiteral("OK")});
            // The setting was not deleted, so the editor items unbound above are set up again for
            // the selected one.
            if (mBoundSetting.empty() && !getSelectedItemName().empty())
                updateProperties(getSelectedItemName());
            // The first failure ends the run: of A, B and C with B failing, A is gone while B and
            // C stay.
            break;
        }
    }
}

void SettingsPageModel::onClicked_duplicateSetting()
{
    std::string last;
    for (const std::string& name : getSelectedSettingNames()) {
        // Announced before the copy is made, so whatever the hook writes into the setting is part
        // of the duplicate.
        onActiveSettingAboutToChange(name);
        last = mSettings.duplicate(mType, name);
    }
    // Only the last copy ends up selected: after duplicating A and B, the editor shows the copy of
    // B.
    if (!last.empty())
        setSelectedItem(last);
}

// Checks a new name and, if it is accepted, also performs the rename, so true means that the store
// has already renamed the setting. The text of the box must still be the old name at this point,
// because the setting to rename is found by it. An unchanged name gives false without a message.
bool SettingsPageModel::validateSettingNameEditBox(QVariant value)
{
    const QString newName = value.toString();
    const std::string name = newName.toStdString();
    if (mSettingNameItem == nullptr)
        return false;
    const std::string oldName = mSettingNameItem->text().toStdString();
    if (name == oldName)
        return false;
    const QString escaped = newName.toHtmlEscaped();
    QString refusal;
    // The name checks come first, and the store is asked to rename only once they have passed. A
    // name fails if the store has it, if it is reserved for project settings or if the validator
    // rejects it.
    if (mSettings.hasSetting(mType, name) || isSettingLoadedFromProject(name) ||
        (mNameValidator != nullptr && !mNameValidator->validateName(newName))) {
        // The validator's reason quotes the name; the message shows markup.
        refusal = mNameValidator != nullptr ? markupEscaped(mNameValidator->refusalReason(newName)) : QString();
        // A refusal must carry a text, because an empty one means success further down.
        if (refusal.isEmpty())
            refusal = QStringLiteral("The name \"%1\" cannot be used.").arg(escaped);
    } else if (!mSettings.renameSetting(mType, oldName, name, mHost.appVersion)) {
        refusal = QStringLiteral("The setting could not be renamed to \"%1\": its file in the settings folder "
                                 "cannot be renamed. It keeps its name.")
                      .arg(escaped);
    }
    if (refusal.isEmpty())
        return true;
    // The edit box is still handling its text: the popup comes once that has returned.
    QMetaObject::invokeMethod(
        this,
        [this, refusal] { showMessage(QStringLiteral("Rename setting"), refusal, {QStringLiteral("OK")}); },
        Qt::QueuedConnection);
    return false;
}

void SettingsPageModel::onResetToDefaultPressed()
{
    resetSettingToDefault();
}

void SettingsPageModel::onOpenImportDialogQueued()
{
    if (!mHost.fileDialog)
        return;
    const QStringList files = mHost.fileDialog(QStringLiteral("Import profiles"), true, true, QString());
    if (files.isEmpty() || !mHost.importSettingFiles)
        return;
    DynamicArray<std::string> paths;
    // Made absolute, so that the import does not depend on the current folder.
    for (const QString& file : files)
        paths.push_back(QFileInfo(file).absoluteFilePath().toStdString());
    mHost.importSettingFiles(paths);
}

void SettingsPageModel::onOpenExportDialogQueued()
{
    const DynamicArray<std::string> names = getSelectedSettingNames();
    if (names.empty() || !mHost.fileDialog)
        return;
    // The selected settings go into one file together; the first name is only the proposal for the
    // file name.
    const QStringList files =
        mHost.fileDialog(QStringLiteral("Export profiles"), false, false, QString::fromStdString(names.front()));
    if (files.isEmpty())
        return;
    const QFileInfo info(files.front());
    QString fileName = info.fileName();
    const QString suffix = QStringLiteral(".") + QLatin1String(SettingsFileFormat);
    // The comparison is case-sensitive: "pack" becomes "pack.mls", "pack.mls" stays as it is and
    // "pack.MLS" becomes "pack.MLS.mls".
    if (!fileName.endsWith(suffix, Qt::CaseSensitive))
        fileName += suffix;
    // The slash is added because absolutePath normally ends without one.
    const std::string folder = info.absolutePath().toStdString() + "/";
    if (!mSettings.exportEntries(mType, folder, fileName.toStdString(), names, mHost.appVersion))
        showMessage(QStringLiteral("Export profiles"),
                    QStringLiteral("The profiles could not be written to %1.")
                        .arg(QString::fromStdString(folder).toHtmlEscaped() + fileName.toHtmlEscaped()),
                    {QStringLiteral("OK")});
}

// Store reactions -----------------------------------------------------------------------------------------

void SettingsPageModel::onSettings_settingsAdded(AppSettingType type, const DynamicArray<std::string>& names)
{
    if (type != mType || mRootItem == nullptr)
        return;
    // Read before rows are added: only a list that was empty selects the first new setting,
    // otherwise the selection stays.
    const bool hadRows = rowCount() > 0;
    bool overwritten = false;
    std::string firstAdded;
    for (const std::string& name : names) {
        if (findSettingListItemByViewName(name) != nullptr) {
            // The name is already listed, so its content was replaced. It needs no new row, but
            // the editor has to be refreshed.
            overwritten = true;
            continue;
        }
        // A name the store does not hold gets no row, since there would be nothing to edit behind
        // it.
        if (!mSettings.hasSetting(mType, name))
            continue;
        if (firstAdded.empty())
            firstAdded = name;
        addRow(name);
    }
    // Refreshes the single selected setting even if it was another one that was overwritten. With
    // several rows selected the editor is left alone.
    if (overwritten && countSelected() == 1) {
        updateProperties(getSelectedItemName());
        Q_EMIT editedSettingNameChanged();
    }
    if (!hadRows && !firstAdded.empty())
        setSelectedItem(firstAdded);
    // A new row can be the ordinary setting that has to remain, so deleting may now become
    // possible.
    updateDeleteSettingEnabled();
}

void SettingsPageModel::onSettings_settingRemoved(AppSettingType type, const std::string& name)
{
    if (type != mType || mRootItem == nullptr)
        return;
    SettingsDataObject* node = findSettingListItemByViewName(name);
    if (node == nullptr) {
        // Nothing of this list is removed for a name it does not hold.
        log::error("Assertion failed [false] : No setting with name: {}", name);
        return;
    }
    // Covers removals that did not start on this page as well: the items must not stay bound to a
    // setting that is gone.
    if (name == mBoundSetting) {
        unbindItems();
        mBoundSetting.clear();
    }
    // Read now, because the node is deleted before its neighbour is chosen.
    const int row = node->index();
    beginRemoveRows(QModelIndex(), row, row);
    mRootItem->removeChild(node);
    delete node;
    // Closes the gap in the stored indices before views ask for the rows again.
    mRootItem->updateIndicesAndLevels();
    endRemoveRows();
    const int rows = rowCount();
    // The row that moved up takes the selection, or else the new last row. Removing row 2 of three
    // leaves 2 rows and selects min(2, 1) = 1; removing row 0 selects the new row 0.
    if (rows > 0)
        setSelectedItem(getNameByIndex(std::min(row, rows - 1)));
    else
        Q_EMIT editedSettingNameChanged();
    updateDeleteSettingEnabled();
}

void SettingsPageModel::onSettings_settingRenamed(AppSettingType type, const std::string& oldName,
                                                  const std::string& newName)
{
    if (type != mType || mRootItem == nullptr)
        return;
    SettingsDataObject* node = findSettingListItemByViewName(oldName);
    if (node == nullptr)
        return;
    Q_EMIT layoutAboutToBeChanged();
    // The node itself stays and only its name changes, so the row keeps its selected flag through
    // the rename and the sorting.
    node->setName(newName);
    mRootItem->sortAllChildren();
    Q_EMIT layoutChanged();
    // The bound name follows first, because the rebinding below goes by it.
    if (oldName == mBoundSetting)
        mBoundSetting = newName;
    // A box that shows another setting keeps its text.
    if (mSettingNameItem != nullptr && mSettingNameItem->text().toStdString() == oldName)
        mSettingNameItem->setValue(QString::fromStdString(newName));
    if (!mBoundSetting.empty())
        updateBindings(mBoundSetting);
    // ActiveRole compares names, so views have to ask for it again after a rename.
    emitActiveChangedForAll();
    Q_EMIT editedSettingNameChanged();
}

void SettingsPageModel::onSettings_actSettingChanged(AppSettingType type, const std::string& name)
{
    if (type != mType)
        return;
    emitActiveChangedForAll();
    // A name the list does not hold leaves the selection as it is, but the hook below still runs.
    setSelectedItem(name);
    onActiveSettingChanged(name);
}

// Called with the name of a setting that is about to be left or duplicated, while it can still be
// written to. Does nothing here.
void SettingsPageModel::onActiveSettingAboutToChange(const std::string&) {}

// Called after the selection has followed a change of the active setting in the store. Does
// nothing here.
void SettingsPageModel::onActiveSettingChanged(const std::string&) {}

} // namespace tarn::app
