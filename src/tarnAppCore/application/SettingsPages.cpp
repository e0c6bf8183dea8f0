// The pages of the settings dialog: built after each settings load, published to QML, and the
// opening of the dialog on a given setting (also from the overrides editor's priority warnings).

#include <QStandardPaths>

#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/SettingsDialog.h"
#include "tarnAppCore/application/TarnApplication.h"

#include "core/log.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/Filament.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/StrategiesComboTabModel.h"
#include "tarnAppCore/qmlModels/StrategySummaryModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/application/PrinterInterfaceModel.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"
#include "tarnAppCore/settingsPages/ComponentSettingsPage.h"
#include "tarnAppCore/settingsPages/GeneralSettingsPageModel.h"
#include "tarnAppCore/settingsPages/KeyboardSettingsPageModel.h"
#include "tarnAppCore/settingsPages/PrinterConfigModel.h"
#include "tarnAppCore/settingsPages/PrinterSettingsPageModel.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/SlicerSettingsPageModel.h"

namespace tarn::app {

namespace {

// Builds the settings wizard, a page model per setting type and the printer configurator,
// publishes them to QML under fixed names, and tears them down again. A build starts with the
// teardown, then fills one host of callbacks that the pages and the wizard use to reach the
// application. The pages live in mSettingsPages, which owns them and is the one place they are
// looked up; a type without a page gives null there. Opening the dialog for an instance first
// turns its id into an entry name, then selects that entry on the page and shows the dialog.
struct PageSpec {
    AppSettingType type;
    const char* contextProperty;
};

// The same table drives publishing and clearing, so a name added here is handled in both. The
// printer is not in it because its page needs its own wiring.
constexpr PageSpec ComponentPages[] = {
    {AppSettingType::Extruder, "extruderSettingsPageModel"},
    {AppSettingType::Bed, "bedSettingsPageModel"},
    {AppSettingType::Filament, "filamentSettingsPageModel"},
};

// The pages without component items: strategies, preferences and shortcuts.
constexpr PageSpec OwnPages[] = {
    {AppSettingType::Slicer, "slicerSettingsPageModel"},
    {AppSettingType::General, "generalSettingsPageModel"},
    {AppSettingType::Keyboard, "keyboardSettingsPageModel"},
};

// The overrides lists of the component pages: a panel with open categories and without the
// strategy's priority warnings.
constexpr int ComponentOverridesFlags = Overrides::NoPriorityWarnings | Overrides::Panel | Overrides::OpenCategories;

// Returns the name under which a set stores the setting with this instance id, or an empty string.
// If "Left" holds the id "7", then "7" gives "Left". The search is linear and the first match
// wins.
template <typename T>
std::string entryNameOfInstance(const SettingSet<T>& set, const std::string& instanceId)
{
    for (const auto& [name, entry] : set.container())
        if (entry.setting.instanceId() == instanceId)
            return name;
    // With no matching instance id, the text itself may be an entry name and is then returned
    // unchanged.
    return set.hasSetting(instanceId) ? instanceId : std::string();
}

} // namespace

void TarnApplication::createSettingsPages()
{
    // Must come first: the assignments below overwrite the members and map slots, and the former
    // objects would never be deleted.
    destroySettingsPages();
    mSettingsWizard = new SettingsWizard(nullptr, *mSettings, *mDictionary);
    if (mQmlModels != nullptr)
        mQmlModels->publish(QStringLiteral("settingsWizardModel"), mSettingsWizard);
    // The application's wizards (the first start's among them) run in the settings wizard of the
    // pages in use; between a settings load's teardown and rebuild there is none to show them. A
    // runner installed before (a test's) stays.
    if (!mWizardRunner)
        setWizardRunner([this](const WizardShowParams& params) {
            // The member is read at each call instead of being captured, so a runner installed on
            // the first build also serves the wizards of later rebuilds.
            return mSettingsWizard != nullptr ? mSettingsWizard->show(params) : -1;
        });
    installQuickStartHost();
    installStrategyWizardHost();
    // Filled before the first page is constructed, because each page constructor is handed this
    // host.
    SettingsPageHost host;
    host.runWizard = [this](const WizardShowParams& params) {
        return mSettingsWizard != nullptr ? mSettingsWizard->show(params) : -1;
    };
    host.showMessage = [this](const QString& title, const QString& message, const QStringList& buttons,
                              const QString& icon) { return showGeneralMessagePopup(title, message, buttons, icon); };
    host.fileDialog = [](const QString& caption, bool open, bool multiple, const QString& proposed) {
        const QString home = QString::fromStdString(AppFileUtils::standardLocation(QStandardPaths::HomeLocation));
        // The proposed name is placed in the home folder: "beds" with home "/home/u" gives
        // "/home/u/beds". An empty proposal stays empty, so the bare folder is not passed as the
        // selected file.
        const QString selected = proposed.isEmpty() ? QString() : home + QLatin1Char('/') + proposed;
        return AppFileOperations::execFileDialog(caption, AppFileOperations::SettingsFileFilter,
                                                 AppFileOperations::SettingsFileFilter, home, multiple, open, false,
                                                 selected);
    };
    host.importSettingFiles = [this](const DynamicArray<std::string>& paths) { importSettingFiles(paths); };
    host.appVersion = SettingsPackVersion;
    // The context takes the values these members have now. If one of them is replaced later, the
    // pages have to be built again to work with the new one.
    host.overridesContext.dictionary = mDictionary;
    host.overridesContext.bindingDataCache = mBindingDataCache;
    host.overridesContext.settings = mSettings;
    host.overridesContext.liveStrategy = mWorkingStrategy;
    host.overridesContext.showMessage = [this](const QString& title, const QString& text) {
        showGeneralMessagePopup(title, text, {QStringLiteral("OK")});
    };
    // The overrides know a setting by its instance id, not by its entry name, so this goes through
    // the lookup by instance.
    host.overridesContext.openSettings = [this](AppSettingType type, const std::string& instanceId) {
        showSettingsDialogForInstance(type, instanceId);
    };
    // The printer and filament wizards build their pages with the settings pages' item builders.
    mSettingsWizard->setSettingsPages([this](AppSettingType type) { return settingsPage(type); });
    // Handed over after its fields are set. The page lookup given to the wizard just before is
    // resolved at each call, so it may be installed while the map is still empty.
    mSettingsWizard->setOverridesContext(host.overridesContext);

    mSettingsPages[AppSettingType::Extruder] = new SettingsPage<slicer::Extruder<float>>(
        host, *mSettings, *mDictionary, AppSettingType::Extruder, mSettings->extruders, false);
    mSettingsPages[AppSettingType::Bed] =
        new SettingsPage<slicer::Bed<float>>(host, *mSettings, *mDictionary, AppSettingType::Bed, mSettings->beds, false);
    mSettingsPages[AppSettingType::Filament] = new SettingsPage<slicer::Filament<float>>(
        host, *mSettings, *mDictionary, AppSettingType::Filament, mSettings->filaments, true);
    for (const PageSpec& spec : ComponentPages) {
        // The operator inserts a null page for a type that is not in the map, so each type of the
        // table needs its page created above before this loop runs.
        SettingsPageModel* page = mSettingsPages[spec.type];
        // Initialised, then selected, then published: QML first meets the page with its properties
        // set up and the active setting chosen.
        page->initProperties(ComponentOverridesFlags);
        const std::string active = mSettings->actSetting(spec.type);
        if (!active.empty())
            page->setSelectedItem(active);
        if (mQmlModels != nullptr)
            mQmlModels->publish(QString::fromLatin1(spec.contextProperty), page);
    }
    createPrinterPageAndConfigurator(host);
    createOwnSettingsPages(host);
}

// Creates the printer page and the configurator that works on it, connects the followers of the
// page's notices, and publishes both at the end.
void TarnApplication::createPrinterPageAndConfigurator(const SettingsPageHost& host)
{
    auto* page = new PrinterSettingsPageModel(host, *mSettings, *mDictionary);
    // From here the map owns the page, and destroySettingsPages deletes it.
    mSettingsPages[AppSettingType::Printer] = page;
    // The page's add buttons run the add-setting wizard of their type; it returns once it closed.
    page->setAddSettingWizard([run = host.runWizard](AppSettingType type) {
        // The callback is the lambda's own copy, since the host is a local of createSettingsPages
        // and is gone by the time a button is pressed.
        if (run)
            run(SettingsPageModel::addSettingWizardParams(type));
    });
    page->initProperties(ComponentOverridesFlags);
    // The active printer is selected before any follower is connected below, so a notice raised by
    // this first selection reaches none of them, and the configurator is constructed on a page
    // that already has its selection.
    const std::string active = mSettings->actSetting(AppSettingType::Printer);
    if (!active.empty())
        page->setSelectedItem(active);
    mPrinterConfig = new PrinterConfigModel(
        *this, *mSettings,
        [this](AppSettingType type, const std::string& name) { showSettingsDialogWithSettingSelected(type, name); },
        *page);
    // Who follows the page's notices, in this order: the application first, then the configurator
    // and the view settings (the overrides editor follows the store's own component notices).
    page->activePrinterChanged.connect([this](const slicer::FdmPrinter<float>&) {
        // Checked at each notice, not once at connection, so the interface model may be set or
        // absent independently of the pages.
        if (mPrinterInterfaceModel != nullptr)
            mPrinterInterfaceModel->onSettingsActivePrinterChanged();
    });
    page->activePrintingModeChanged.connect<&TarnApplication::onSettingsPrinterChanged2>(this);
    page->activePrintingModeChanged.connect<&PrinterConfigModel::onSettingsActivePrintingModeChanged>(mPrinterConfig);
    page->printerBedChanged.connect<&TarnApplication::onSettingsPrinterChanged2>(this);
    page->printerBedChanged.connect<&PrinterConfigModel::onSettingsPrinterBedChanged>(mPrinterConfig);
    page->headExtruderChanged.connect<&PrinterConfigModel::onSettingsHeadExtruderChanged>(mPrinterConfig);
    page->headFilamentChanged.connect<&TarnApplication::onSettingsPrinterChanged3>(this);
    page->headFilamentChanged.connect<&PrinterConfigModel::onSettingsHeadFilamentChanged>(mPrinterConfig);
    // The third follower of this notice, after the application and the configurator. The view
    // settings are fetched anew each time and skipped when there are none.
    page->headFilamentChanged.connect([this](const slicer::FdmPrinter<float>& printer, const std::string& name, int head) {
        if (ViewSettings* view = viewSettings())
            view->onSettingsHeadFilamentChanged(printer, name, head);
    });
    page->printerHeadCountChanged.connect<&PrinterConfigModel::onSettingsPrinterHeadCountChanged>(mPrinterConfig);
    // Published only after the connections are made, so a change coming from QML already reaches
    // all the followers.
    if (mQmlModels != nullptr) {
        mQmlModels->publish(QStringLiteral("printerSettingsPageModel"), page);
        mQmlModels->publish(QStringLiteral("printerConfigModel"), mPrinterConfig);
    }
}

// Takes the host by value: the two callbacks added here go to the pages of this method and leave
// the caller's host as it was.
void TarnApplication::createOwnSettingsPages(SettingsPageHost host)
{
    host.actualizeSettings = [this] { actualizeSettings(false); };
    // The reset reloads the settings, which rebuilds the pages: it runs once the page's handler
    // has returned.
    host.resetAllSettings = [this] { QMetaObject::invokeMethod(this, [this] { resetSettings(); }, Qt::QueuedConnection); };

    // The slicer page needs the overrides list by reference. Without that model the page is not
    // created, settingsPage returns null for its type, and the publishing loop at the end passes
    // over it.
    if (mOverridesListModel != nullptr) {
        auto* slicer = new SlicerSettingsPageModel(host, *mSettings, *mDictionary, *mOverridesListModel);
        slicer->showSettingsDialog = [this](AppSettingType type, const std::string& name) {
            showSettingsDialogWithSettingSelected(type, name);
        };
        slicer->initProperties(0);
        // The page's own strategy tabs, which only select, and the statistics of the chosen one.
        SequenceIdHandler& registry = mServices->sequenceIdHandler();
        auto tabs = std::make_unique<StrategiesComboTabModel>(*this, registry, *mServices, false);
        // A QObject parent deletes its children. Without one, the unique pointer, and after the
        // move the page, is the only owner, and the tabs are not deleted twice.
        tabs->setParent(nullptr);
        // The current strategies are handed over directly, so the tabs do not start empty until
        // the next change.
        tabs->onStrategiesChanged(registry.strategyList());
        auto summary = std::make_unique<StrategySummaryModel>(
            *mSlicerModeHandler, registry,
            StrategyStatsSources{mSettings, &mServices->prepareProject(), mWorkingStrategy, mDictionary}, nullptr);
        slicer->setStrategyModels(std::move(tabs), std::move(summary));
        // Selected after the strategy models are set, so the selection already finds the tabs and
        // the summary in place.
        const std::string active = mSettings->actSetting(AppSettingType::Slicer);
        if (!active.empty())
            slicer->setSelectedItem(active);
        mSettingsPages[AppSettingType::Slicer] = slicer;
    }

    auto* generalPage = new GeneralSettingsPageModel(host, *mSettings, *mDictionary);
    generalPage->initProperties(0);
    // The items are filled before the handlers below are connected, so this first fill does not
    // apply the preferences through them.
    generalPage->updateItemsFromSetting(std::string());
    mSettingsPages[AppSettingType::General] = generalPage;
    const SettingsPageModel* general = generalPage;
    // The preferences take effect where they are read.
    if (PropertyItem* item = general->findPropertyItemByName(QStringLiteral("UIScale")))
        connect(item, &PropertyItem::valueChanged, this, [this](const QVariant& value) {
            if (ViewSettings* view = viewSettings())
                view->setUiScale(value.toFloat());
        });
    // The lookup gives null for a name the page does not have, and the preference is then not
    // followed. The handler ignores the new value and lets applyCameraControlMode do the work.
    if (PropertyItem* item = general->findPropertyItemByName(QStringLiteral("CameraControlMode")))
        connect(item, &PropertyItem::valueChanged, this, [this] { applyCameraControlMode(); });
    if (PropertyItem* item = general->findPropertyItemByName(QStringLiteral("UseHQGCodeShaders")))
        connect(item, &PropertyItem::valueChanged, this, [this](const QVariant& value) {
            // Tested when the value changes, as the services may be absent at that moment.
            if (mServices != nullptr)
                mServices->gcodeProject().handler().onGCodeShaderQualityChanged(value);
        });
    if (PropertyItem* item = general->findPropertyItemByName(QStringLiteral("AutoUpdateApplication")))
        connect(item, &PropertyItem::valueChanged, this, [this](const QVariant& value) {
            if (mUpdateHooks != nullptr)
                onGeneralSettings_enableAutoUpdateChanged(value);
        });

    auto* keyboard = new KeyboardSettingsPageModel(host, *mSettings, *mDictionary, *mKeyboardHandler);
    keyboard->initProperties(0);
    // There is no entry to select on this page, so its items are filled directly.
    keyboard->updateAllItems();
    mSettingsPages[AppSettingType::Keyboard] = keyboard;

    if (mQmlModels != nullptr)
        for (const PageSpec& spec : OwnPages)
            if (SettingsPageModel* page = settingsPage(spec.type))
                mQmlModels->publish(QString::fromLatin1(spec.contextProperty), page);
}

// Clears the QML names, then deletes the configurator, the pages and the wizard. It may run with
// nothing built, as on the first build: each step then finds a null pointer or an empty map.
void TarnApplication::destroySettingsPages()
{
    // The QML lets go of a page before it goes.
    if (mQmlModels != nullptr) {
        // Tests with count because the index operator would add a null page for each missing type.
        for (const PageSpec& spec : ComponentPages)
            if (mSettingsPages.count(spec.type) != 0)
                mQmlModels->clear(QString::fromLatin1(spec.contextProperty));
        for (const PageSpec& spec : OwnPages)
            if (mSettingsPages.count(spec.type) != 0)
                mQmlModels->clear(QString::fromLatin1(spec.contextProperty));
        // The configurator stands for both names, since it and the printer page are created and
        // published together.
        if (mPrinterConfig != nullptr) {
            mQmlModels->clear(QStringLiteral("printerConfigModel"));
            mQmlModels->clear(QStringLiteral("printerSettingsPageModel"));
        }
    }
    // The configurator works through the printer page: it goes first.
    delete mPrinterConfig;
    mPrinterConfig = nullptr;
    for (auto& [type, page] : mSettingsPages)
        delete page;
    // Until this line the map still holds pointers to the deleted pages, so a page's destructor
    // must not look up another page through settingsPage.
    mSettingsPages.clear();
    if (mSettingsWizard != nullptr) {
        if (mQmlModels != nullptr)
            mQmlModels->clear(QStringLiteral("settingsWizardModel"));
        delete mSettingsWizard;
        // Reset to null because the host and the wizard runner test this member; between teardown
        // and rebuild they answer -1.
        mSettingsWizard = nullptr;
    }
}

// Null when there is no printer page, since a dynamic cast of a null pointer gives null.
PrinterSettingsPageModel* TarnApplication::printerSettingsPage() const
{
    return dynamic_cast<PrinterSettingsPageModel*>(settingsPage(AppSettingType::Printer));
}

SettingsPageModel* TarnApplication::settingsPage(AppSettingType type) const
{
    const auto found = mSettingsPages.find(type);
    return found != mSettingsPages.end() ? found->second : nullptr;
}

// Selects the entry, then shows the dialog on the page of that type. An empty name leaves the
// page's selection alone. A missing page is logged, and the dialog is still asked to open.
void TarnApplication::showSettingsDialogWithSettingSelected(AppSettingType type, const std::string& name)
{
    if (!name.empty()) {
        if (SettingsPageModel* page = settingsPage(type))
            page->setSelectedItem(name);
        else
            log::error("Assertion failed [pageModel] : Invalid settingType: {}", static_cast<int>(type));
    }
    // Without a dialog the selection above has still been made.
    if (mSettingsDialog != nullptr)
        mSettingsDialog->setShowDialog(true, type);
}

void TarnApplication::showSettingsDialogForInstance(AppSettingType type, const std::string& instanceId)
{
    // Stays empty for types outside the switch cases and for ids that no entry holds.
    std::string name;
    switch (type) {
    case AppSettingType::Printer: name = entryNameOfInstance(mSettings->printers, instanceId); break;
    case AppSettingType::Bed: name = entryNameOfInstance(mSettings->beds, instanceId); break;
    case AppSettingType::Extruder: name = entryNameOfInstance(mSettings->extruders, instanceId); break;
    case AppSettingType::Filament: name = entryNameOfInstance(mSettings->filaments, instanceId); break;
    default: break;
    }
    // Only an id that was given and not resolved is logged; an empty id simply opens the page.
    if (name.empty() && !instanceId.empty())
        log::info("No {} setting holds the instance {}: the page opens as it was", AppSettings::settingTypeName(type),
                  instanceId);
    showSettingsDialogWithSettingSelected(type, name);
}

} // namespace tarn::app
