/*
 * Keeps a profile combo in step with the active slicer setting and wires the strategy tabs, the
 * summary and the shared overrides editor together. A choice in the combo goes to AppSettings
 * through onActSettingComboValueChanged(), and changes in the store come back through the
 * onSettings_ handlers. mFillingCombo marks changes made by code, so that they are not taken for a
 * choice of the user. Strategy parameters have no property items here, which is why several
 * overrides are empty.
 */
#include "tarnAppCore/settingsPages/SlicerSettingsPageModel.h"

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/qmlModels/StrategiesComboTabModel.h"
#include "tarnAppCore/qmlModels/StrategySummaryModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"

namespace tarn::app {

SlicerSettingsPageModel::SlicerSettingsPageModel(SettingsPageHost host, AppSettings& settings,
                                                 SlicerParameterDictionary& dictionary,
                                                 OverridesListModel& overridesEditor)
    : SettingsPageModel(std::move(host), settings, dictionary, AppSettingType::Slicer, true, true, false)
{
    // The editor is set before any strategy models arrive, because connectStrategyModels() asks
    // for it.
    setSharedOverridesListModel(&overridesEditor);
    if (EditableTextPropertyItem* name = settingNameItem())
        name->setCategory(QString());
    auto* combo = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TitleCombo, false);
    combo->setName(QStringLiteral("SlicerProfile"));
    combo->setViewName(QStringLiteral("Slicer profile"));
    combo->setToolTip(QStringLiteral("Select slicer profile"));
    setActSettingCombo(combo);
    connect(combo, &PropertyItem::valueChanged, this, &SlicerSettingsPageModel::onActSettingComboValueChanged);
    // The combo is already connected, so filling it relies on mFillingCombo to keep the first
    // selection from being written back to the store.
    updateActSettingComboOptions();
}

SlicerSettingsPageModel::~SlicerSettingsPageModel()
{
    // Needs the summary, the tabs and the editor all still in place, so it comes first. The editor
    // lives on after the page and would otherwise keep calling a deleted summary.
    connectStrategyModels(false);
    mStrategySummaryModel.reset();
    mStrategiesComboTabModel.reset();
    // The editor is the application's.
    setSharedOverridesListModel(nullptr);
    // The combo belongs to the base class part, which is torn down later; a late value change must
    // not reach a slot of this class by then.
    if (ChoicesPropertyItem* combo = actSettingCombo())
        disconnect(combo, nullptr, this, nullptr);
}

void SlicerSettingsPageModel::setStrategyModels(std::unique_ptr<StrategiesComboTabModel> tabs,
                                                std::unique_ptr<StrategySummaryModel> summary)
{
    // The connections hold raw pointers to the old models, so they are cut before the assignments
    // delete those models.
    connectStrategyModels(false);
    mStrategySummaryModel = std::move(summary);
    mStrategiesComboTabModel = std::move(tabs);
    connectStrategyModels(true);
    // The tabs report only later selections, so the current one is handed to the new summary once.
    // Either model may be null.
    if (mStrategySummaryModel && mStrategiesComboTabModel)
        mStrategySummaryModel->onSelectedTabNameChanged(mStrategiesComboTabModel->selectedTabName());
    Q_EMIT strategyModelsChanged();
}

void SlicerSettingsPageModel::connectStrategyModels(bool on)
{
    // The summary is the receiver of both connections, so without it there is nothing to connect
    // or to cut.
    if (!mStrategySummaryModel)
        return;
    StrategySummaryModel* summary = mStrategySummaryModel.get();
    // Disconnecting has to name the same method and object as connecting, so the editor must not
    // be exchanged between the two calls.
    if (OverridesListModel* editor = overridesListModel()) {
        if (on)
            editor->bindingsChanged.connect<&StrategySummaryModel::requestUpdate>(summary);
        else
            editor->bindingsChanged.disconnect<&StrategySummaryModel::requestUpdate>(summary);
    }
    if (mStrategiesComboTabModel) {
        if (on)
            mStrategiesComboTabModel->tabNameSelected.connect<&StrategySummaryModel::onSelectedTabNameChanged>(summary);
        else
            mStrategiesComboTabModel->tabNameSelected.disconnect<&StrategySummaryModel::onSelectedTabNameChanged>(summary);
    }
}

QVariant SlicerSettingsPageModel::strategiesComboTabModelVariant() const
{
    // Without a model the variant is valid but holds a null object pointer, which QML sees as
    // null.
    return QVariant::fromValue(static_cast<QObject*>(mStrategiesComboTabModel.get()));
}

QVariant SlicerSettingsPageModel::strategySummaryModelVariant() const
{
    return QVariant::fromValue(static_cast<QObject*>(mStrategySummaryModel.get()));
}

void SlicerSettingsPageModel::setActSettingLocked(bool locked)
{
    if (mActSettingLocked == locked)
        return;
    mActSettingLocked = locked;
    Q_EMIT actSettingLockedChanged(mActSettingLocked);
}

void SlicerSettingsPageModel::showActiveInCombo(const std::string& name)
{
    ChoicesPropertyItem* combo = actSettingCombo();
    // A name that the combo does not list leaves the present selection untouched.
    if (combo == nullptr || name.empty() || combo->enumListModel()->itemByViewName(name) == nullptr)
        return;
    mFillingCombo = true;
    combo->setCurrentText(name);
    // The default follows the selection, so the shown profile counts as the unmodified value.
    combo->setDefaultValue(QVariant(combo->currentIndex()));
    mFillingCombo = false;
}

void SlicerSettingsPageModel::updateActSettingComboOptions()
{
    ChoicesPropertyItem* combo = actSettingCombo();
    if (combo == nullptr)
        return;
    const DynamicArray<std::string> names = settings().settingNames(AppSettingType::Slicer, false);
    // With no names to offer, the old options stay.
    if (names.empty())
        return;
    mFillingCombo = true;
    combo->setEnumStrings(names);
    // The flag is a plain bool and showActiveInCombo() clears it on its way out, so that call
    // comes after the filling, not within it.
    mFillingCombo = false;
    // The selection is taken from the store again, since replacing the options may have moved it.
    showActiveInCombo(settings().actSetting(AppSettingType::Slicer));
}

void SlicerSettingsPageModel::onActSettingComboValueChanged(const QVariant&)
{
    if (mFillingCombo)
        return;
    ChoicesPropertyItem* combo = actSettingCombo();
    // The name is read from the combo; the signal's value is not used.
    const std::string name = combo->currentText().toStdString();
    const std::string old = settings().actSetting(AppSettingType::Slicer);
    if (name.empty() || name == old)
        return;
    // Must run before the switch: it acts only if the given name is still the active one. Going
    // from A to B, A matches here, but after setActSetting() it no longer would.
    onActiveSettingAboutToChange(old);
    settings().setActSetting(AppSettingType::Slicer, name, true);
}

void SlicerSettingsPageModel::onClicked_GoToSlicerSettings()
{
    const std::string active = settings().actSetting(AppSettingType::Slicer);
    // The click has two meanings. Unlocked, it opens the settings dialog on the active profile;
    // locked, it opens no dialog but gives the profile the name reserved for unlocked project
    // profiles.
    if (!mActSettingLocked) {
        if (showSettingsDialog)
            showSettingsDialog(AppSettingType::Slicer, active);
        return;
    }
    if (!settings().renameSetting(AppSettingType::Slicer, active, AppSettings::UnlockedProjectEmbeddedSettingName,
                                  host().appVersion))
        log::error("The locked profile {} cannot be unlocked: its name cannot change", active);
    setActSettingLocked(false);
}

void SlicerSettingsPageModel::onSettings_settingsAdded(AppSettingType type, const DynamicArray<std::string>& names)
{
    // The base handler below is called for every type, while the combo lists slicer profiles only.
    if (type == AppSettingType::Slicer)
        updateActSettingComboOptions();
    SettingsPageModel::onSettings_settingsAdded(type, names);
}

void SlicerSettingsPageModel::onSettings_settingRemoved(AppSettingType type, const std::string& name)
{
    // Rebuilding drops the removed name and selects whichever profile the store now calls active.
    if (type == AppSettingType::Slicer)
        updateActSettingComboOptions();
    SettingsPageModel::onSettings_settingRemoved(type, name);
}

void SlicerSettingsPageModel::onSettings_settingRenamed(AppSettingType type, const std::string& oldName,
                                                        const std::string& newName)
{
    if (type == AppSettingType::Slicer) {
        // The old name is gone from the store, so the options are read afresh rather than edited
        // in place.
        updateActSettingComboOptions();
        if (settings().actSetting(AppSettingType::Slicer) == newName)
            showActiveInCombo(newName);
    }
    SettingsPageModel::onSettings_settingRenamed(type, oldName, newName);
}

void SlicerSettingsPageModel::onSettings_actSettingChanged(AppSettingType type, const std::string& name)
{
    // The combo is set under mFillingCombo, so a change that came from the store does not return
    // to it.
    if (type == AppSettingType::Slicer)
        showActiveInCombo(name);
    SettingsPageModel::onSettings_actSettingChanged(type, name);
}

DynamicArray<PropertyItem*> SlicerSettingsPageModel::createProperties(const std::string&,
                                                                      const DynamicArray<std::string>&)
{
    // The strategy's parameters are edited in the overrides editor.
    return {};
}

void SlicerSettingsPageModel::postEditCreatedProperties(DynamicArray<PropertyItem*>&) const {}

void SlicerSettingsPageModel::updateProperties(const std::string& settingName)
{
    updateBindings(settingName);
    if (EditableTextPropertyItem* name = settingNameItem())
        name->setValue(QString::fromStdString(settingName));
}

void SlicerSettingsPageModel::updateBindings(const std::string& settingName)
{
    // Only the name is recorded, as there are no property items to bind to the setting.
    setBoundSettingName(settingName);
}

void SlicerSettingsPageModel::unbindItems() {}

void SlicerSettingsPageModel::onActiveSettingAboutToChange(const std::string& settingName)
{
    // Settings other than the active one need no such step, and the host may leave the callback
    // unset.
    if (settingName == settings().actSetting(AppSettingType::Slicer) && host().actualizeSettings)
        host().actualizeSettings();
}

// Nothing is created because the shared editor given to the constructor takes this role.
void SlicerSettingsPageModel::createOverridesModel(int) {}

bool SlicerSettingsPageModel::resetFromTemplate(const std::string&, std::string&)
{
    // Templates are not used here; resetSettingToDefault() restores a profile from the factory
    // strategy file instead.
    return false;
}

void SlicerSettingsPageModel::resetSettingToDefault()
{
    const DynamicArray<std::string> names = getSelectedSettingNames();
    if (names.empty())
        return;
    const int answer = showResetSettingsDialog(names);
    // Both answers leave without touching any setting; any other answer starts the reset.
    if (answer == -1 || answer == 1)
        return;
    // Null if the archive is of another kind. The loop then reports a failure for each name
    // instead of ending silently.
    auto* loader = dynamic_cast<SettingsLoader*>(settings().archive());
    for (const std::string& name : names) {
        log::info("Resetting setting: {}", name);
        // Read anew for each name, so no import works on a document that an earlier one was given.
        nlohmann::json document;
        std::string message;
        // The checks run in this order: the loader must exist before it is called, and the
        // document must be an object, because setting a key on a JSON array or string throws.
        bool done = loader != nullptr &&
                    loader->loadJsonFromBackup(document, AppSettingType::Slicer, "/slicer/", FactoryStrategyFile,
                                               host().appVersion, SettingsLoader::mBackupPath) &&
                    document.is_object();
        if (done) {
            // The factory document gets the selected profile's name, so that Replace hits that
            // profile and not one named after the file's own entry.
            document["name"] = name;
            // An empty result counts as failure; message may then hold the reason for the log.
            done = !loader->importSettingEntry(AppSettingType::Slicer, document, false, false, message,
                                               SettingImportOptions::Replace)
                        .empty();
        }
        if (!done) {
            log::error("The factory strategy cannot be read, setting: {} {}", name, message);
            // The name is escaped because the message can be read as rich text; a name such as A&B
            // then appears as written.
            showMessage(QStringLiteral("WARNING!"),
                        QStringLiteral("The setting ") + QString::fromStdString(name).toHtmlEscaped() +
                            QStringLiteral(" cannot be reset: the factory strategy cannot be read."),
                        {QStringLiteral("OK")});
            // One failed profile does not stop the others; the remaining names are still reset.
            continue;
        }
        log::info("Resetting setting: {} {}", name, "... done");
    }
}

} // namespace tarn::app
