#pragma once

#include <memory>
#include <string>

#include <QAbstractListModel>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settingsPages/SettingsPageHost.h"

namespace tarn::slicer {
class SlicerOverrides;
}

namespace tarn::app {

class AppSettings;
class ChoicesPropertyItem;
class EditableTextPropertyItem;
class OverridesListModel;
class PropertyItem;
class PropertyItemListModel;
class SettingNameValidator;
class SettingsDataObject;
class SlicerParameterDictionary;

// The model of one page of the settings dialog: the named settings of one type as a selectable
// list, the property items of the edited setting and the page's commands (delete, duplicate,
// rename, reset from the factory template, pack import and export). The list follows the store's
// four signals. The items are built once and re-pointed at whichever setting is selected; before a
// shown setting goes away they are re-pointed at another one, or let go of it. GUI thread only.
class SettingsPageModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int type READ typeInt NOTIFY typeChanged)
    Q_PROPERTY(int numSelected READ numSelected NOTIFY numSelectedChanged)
    Q_PROPERTY(bool canHaveMultipleSets READ canHaveMultipleSets NOTIFY canHaveMultipleSetsChanged)
    Q_PROPERTY(bool deleteSettingEnabled READ deleteSettingEnabled NOTIFY deleteSettingEnabledChanged)
    Q_PROPERTY(bool resetSettingEnabled READ resetSettingEnabled NOTIFY resetSettingEnabledChanged)
    Q_PROPERTY(bool hasWizard READ hasWizard CONSTANT)
    Q_PROPERTY(QString editedSettingName READ editedSettingNameText NOTIFY editedSettingNameChanged)
    Q_PROPERTY(QString pageName READ pageName NOTIFY pageNameChanged)
    Q_PROPERTY(QVariant actSettingCombo READ actSettingComboVariant CONSTANT)
    Q_PROPERTY(QVariant propertyItemListModel READ propertyItemListModelVariant NOTIFY propertyItemListModelChanged)
    Q_PROPERTY(QVariant overridesListModel READ overridesListModelVariant NOTIFY overridesListModelChanged)
    // Whether choosing a setting in the list makes it the store's active one (the strategy and
    // printer pages): the list then marks the active setting (activeRole).
    Q_PROPERTY(bool activatesOnSelect READ activatesOnSelect CONSTANT)

public:
    static constexpr int NameRole = Qt::UserRole + 2;
    static constexpr int SelectedRole = Qt::UserRole + 3;
    static constexpr int ItemRole = Qt::UserRole + 4;
    // The row's setting is the store's active one, on a page whose choice activates.
    static constexpr int ActiveRole = Qt::UserRole + 5;

    SettingsPageModel(SettingsPageHost host, AppSettings& settings, SlicerParameterDictionary& dictionary,
                      AppSettingType type, bool canHaveMultipleSets, bool activateOnSelect, bool hasWizard);
    ~SettingsPageModel() override;

    // List model ------------------------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;
    Q_INVOKABLE QVariant data(int row, const QByteArray& roleName) const;

    // Properties ------------------------------------------------------------------------------------
    AppSettingType type() const { return mType; }
    int typeInt() const { return static_cast<int>(mType); }
    int numSelected() const { return countSelected(); }
    int countSelected() const;
    bool canHaveMultipleSets() const { return mCanHaveMultipleSets; }
    bool deleteSettingEnabled() const { return mDeleteSettingEnabled; }
    bool resetSettingEnabled() const { return mResetSettingEnabled; }
    bool hasWizard() const { return mHasWizard; }
    bool activatesOnSelect() const { return mActivateOnSelect; }
    // The selected name when exactly one row is selected, else empty.
    std::string editedSettingName() const;
    QString editedSettingNameText() const { return QString::fromStdString(editedSettingName()); }
    const QString& pageName() const { return mPageName; }
    virtual QVariant actSettingComboVariant() const;
    QVariant propertyItemListModelVariant() const;
    QVariant overridesListModelVariant() const;
    PropertyItemListModel* propertyItemListModel() const { return mPropertyItemListModel; }
    OverridesListModel* overridesListModel() const { return mOverridesListModel; }
    EditableTextPropertyItem* settingNameItem() const { return mSettingNameItem; }
    // The active-setting selector (the slicer page's profile selector), or null.
    ChoicesPropertyItem* actSettingCombo() const { return mActSettingCombo; }

    // Selection and commands ------------------------------------------------------------------------
    // Adds a setting of the page's type from a template through the settings wizard (after the
    // click's handler has returned).
    Q_INVOKABLE void onClicked_newSetting();
    // Makes a new setting with the type's creation wizard (printers and filaments), after the
    // click's handler has returned.
    Q_INVOKABLE void onClicked_startWizard();
    Q_INVOKABLE void onClicked_importSetting();
    Q_INVOKABLE void onClicked_exportSetting();
    Q_INVOKABLE void onClicked_deleteSetting();
    Q_INVOKABLE void onClicked_duplicateSetting();
    Q_INVOKABLE void toggleItemSelected(QString viewName);
    Q_INVOKABLE void setSelectedItem(QString viewName);
    Q_INVOKABLE void addSelectedItem(QString viewName);
    // Renames the edited setting to the value; true when renamed. A refusal is shown to the user.
    Q_INVOKABLE bool validateSettingNameEditBox(QVariant value);
    Q_INVOKABLE void onResetToDefaultPressed();

    void setSelectedItem(const std::string& name);
    DynamicArray<std::string> getSelectedSettingNames() const;
    std::string getSelectedItemName() const;
    bool isSettingLoadedFromProject(const std::string& name) const;
    void setSettingsActiveSetting(const std::string& name);
    void updateDeleteSettingEnabled();
    void updateResetSettingEnabled();
    void updateRenameSettingEnabled();
    void setDeleteSettingEnabled(bool enabled);
    void setResetSettingEnabled(bool enabled);
    void setRenameSettingEnabled(bool enabled);
    SettingsDataObject* findSettingListItemByViewName(const std::string& name) const;
    int getIndexByName(const std::string& name) const;
    std::string getNameByIndex(int row) const;
    void initModel();

    // The queued ends of the commands that open a modal dialog.
    void onOpenImportDialogQueued();
    void onOpenExportDialogQueued();
    void onShowAddSettingWizardQueued();
    void onShowWizardQueued();
    // The one-page wizard that adds a printer, extruder, bed or filament from a template; no
    // pages for another type.
    static WizardShowParams addSettingWizardParams(AppSettingType type);

    // Properties of the edited setting --------------------------------------------------------------
    // Builds the overrides list (flags 0: none) and the items of the active setting; once.
    void initProperties(int overridesFlags);
    void updateItemsFromSetting(const std::string& name);
    // The item of that internal name (categories searched too), or null.
    PropertyItem* findPropertyItemByName(const QString& name) const;
    // The overrides of the named printer, extruder, bed or filament; null otherwise.
    slicer::SlicerOverrides* getSettingOverrides(const std::string& name) const;
    void destroyOverridesModel();
    // The names whose property paths get no item on this page.
    DynamicArray<std::string> excludedNames() const;
    // The name of the setting the items are bound to (empty: none).
    const std::string& boundSettingName() const { return mBoundSetting; }

    static void postEdit_removeComponentProperties(DynamicArray<PropertyItem*>& items);
    static void postEdit_convertItemToTextProperty(DynamicArray<PropertyItem*>& items, const QString& name);
    static void postEdit_enableItem(DynamicArray<PropertyItem*>& items, const QString& name, bool enabled);
    // The item never offers its reset button.
    static void keepWithoutReset(PropertyItem& item);
    // The confirmation of a reset; the pressed button (0 "Yes", 1 "No") or -1.
    int showResetSettingsDialog(const DynamicArray<std::string>& names);

Q_SIGNALS:
    void typeChanged(int type);
    void numSelectedChanged(int numSelected);
    void canHaveMultipleSetsChanged(bool value);
    void deleteSettingEnabledChanged(bool value);
    void resetSettingEnabledChanged(bool value);
    void editedSettingNameChanged();
    void pageNameChanged(QString pageName);
    void propertyItemListModelChanged(QVariant model);
    void overridesListModelChanged();
    void openImportDialog();
    void openExportDialog();
    void showAddSettingWizardQueued();
    void showWizardQueued();

protected:
    // Store reactions.
    virtual void onSettings_settingsAdded(AppSettingType type, const DynamicArray<std::string>& names);
    virtual void onSettings_settingRemoved(AppSettingType type, const std::string& name);
    virtual void onSettings_settingRenamed(AppSettingType type, const std::string& oldName, const std::string& newName);
    virtual void onSettings_actSettingChanged(AppSettingType type, const std::string& name);

    // The new, unowned items of the named setting, without the paths of the excluded names.
    virtual DynamicArray<PropertyItem*> createProperties(const std::string& settingName,
                                                         const DynamicArray<std::string>& excludedNames) = 0;
    virtual void postEditCreatedProperties(DynamicArray<PropertyItem*>& items) const;
    virtual void updateProperties(const std::string& settingName);
    // Points every item bound into a setting of this page's type at the named one and reloads.
    virtual void updateBindings(const std::string& settingName) = 0;
    // Lets every item of this page's type let go of its setting (nothing left to show).
    virtual void unbindItems() = 0;
    virtual void onActiveSettingAboutToChange(const std::string& settingName);
    virtual void onActiveSettingChanged(const std::string& settingName);
    virtual void resetSettingToDefault();
    virtual void createOverridesModel(int flags);
    // Imports the factory template of the named setting under its name; false when it has none.
    virtual bool resetFromTemplate(const std::string& name, std::string& id) = 0;

    int showMessage(const QString& title, const QString& message, const QStringList& buttons,
                    const QString& icon = QString()) const;
    AppSettings& settings() const { return mSettings; }
    SlicerParameterDictionary& dictionary() const { return mDictionary; }
    const SettingsPageHost& host() const { return mHost; }
    void setBoundSettingName(const std::string& name) { mBoundSetting = name; }
    // The overrides list the page shows without owning it (null: none); the page lets go of it
    // before it is destroyed.
    void setSharedOverridesListModel(OverridesListModel* model);
    // The active-setting selector, owned by the page from now on.
    void setActSettingCombo(ChoicesPropertyItem* combo) { mActSettingCombo = combo; }
    // Hands the items (the name box put in front) to the list model, which takes them over.
    void setItems(DynamicArray<PropertyItem*> items, const std::string& name);

private:
    SettingsDataObject* rowAt(int row) const;
    void emitSelectedChangedForAll();
    // Every row's active mark is read anew (the active setting changed or a row was renamed).
    void emitActiveChangedForAll();
    void addRow(const std::string& name);
    void createSettingNameItem();

    QString mPageName;
    SettingsDataObject* mRootItem = nullptr;
    SettingsPageHost mHost;
    AppSettings& mSettings;
    SlicerParameterDictionary& mDictionary;
    PropertyItemListModel* mPropertyItemListModel = nullptr;
    OverridesListModel* mOverridesListModel = nullptr;
    bool mOverridesListModelShared = false;
    EditableTextPropertyItem* mSettingNameItem = nullptr;
    // Whether the list model owns the name edit box.
    bool mSettingNameItemHeld = false;
    SettingNameValidator* mNameValidator = nullptr;
    ChoicesPropertyItem* mActSettingCombo = nullptr;
    AppSettingType mType;
    bool mHasWizard;
    bool mActivateOnSelect;
    bool mCanHaveMultipleSets;
    bool mDeleteSettingEnabled = true;
    bool mResetSettingEnabled = true;
    std::string mBoundSetting;
};

} // namespace tarn::app
