// The start-up wizard's pages over a small store: the welcome and HTML pages, the preferences page
// (its items, activation and Finish) and the replacement of the user's machine set on Finish, which
// either completes or changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/DictionaryValueFormatter.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/HtmlPageModel.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/StartupPrinterReplacement.h"
#include "tarnAppCore/settingsPages/StartupWizardPages.h"

namespace tarn::test {
namespace {

using app::AppSettingType;
using app::WizardPageData;
using app::WizardPageType;

// Made on first use and kept for the whole run, because SetUp() builds several wizards on it,
// often within one test.
app::SlicerParameterDictionary& startupDictionary()
{
    static app::SlicerParameterDictionary* shared = [] {
        auto* result = new app::SlicerParameterDictionary;
        static app::SlicerSettingParams strategy;
        app::SlicerDefaultSetup().apply(strategy.paramsHandler);
        result->init(strategy.paramsHandler.baseParameters());
        static app::DictionaryValueFormatter formatter(*result);
        return result;
    }();
    return *shared;
}

// Name validation is on unless the caller turns it off; only the add-printer page does.
WizardPageData startupPage(WizardPageType type, const char* name, bool validation = true)
{
    WizardPageData page;
    page.pageType = type;
    page.pageName = name;
    page.useNameValidation = validation;
    return page;
}

// What Finish may change: the user entries of the four machine kinds and the four preferences.
struct StartupStoreState {
    // Holds copies, so a snapshot stays as it was while the store changes. The name lists are
    // compared with their order.
    DynamicArray<std::string> printers, beds, extruders, filaments;
    std::string activePrinter;
    bool shaders = false;
    bool startOnPrepare = false;
    float uiScale = 0.0f;
    app::CameraControlMode camera = app::CameraControlMode::Smooth;

    // A new member has to be filled in here as well. Otherwise it keeps its default in both
    // snapshots and the comparison passes without looking at it.
    static StartupStoreState of(const app::AppSettings& settings)
    {
        StartupStoreState state;
        state.printers = settings.settingNames(AppSettingType::Printer, false);
        state.beds = settings.settingNames(AppSettingType::Bed, false);
        state.extruders = settings.settingNames(AppSettingType::Extruder, false);
        state.filaments = settings.settingNames(AppSettingType::Filament, false);
        state.activePrinter = settings.actSetting(AppSettingType::Printer);
        state.shaders = settings.generalSettings.useHQGCodeShaders();
        state.startOnPrepare = settings.generalSettings.startOnPrepare();
        state.uiScale = settings.generalSettings.uiScale();
        state.camera = settings.generalSettings.cameraControlMode();
        return state;
    }
    // Compares member by member. Exact comparison of the float is right here, since an untouched
    // preference keeps the very same value.
    bool operator==(const StartupStoreState&) const = default;
};

// A store with two printer templates (whose bed, extruder and filament have names) and an earlier
// user printer with components of its own; the start-up wizard's pages made without showing it.
class StartupWizardPagesTest : public ::testing::Test {
public:
    // Tests with several cases call this again for each of them, so it has to bring back the full
    // starting state and not only prepare a new fixture. The wizard goes first, before the store
    // it was given is cleared.
    void SetUp() override
    {
        mWizard.reset();
        mSettings.clear();
        // The preferences are put back to their defaults explicitly, so that no case sees values
        // stored by an earlier Finish.
        mSettings.generalSettings = app::GeneralSettings();
        addTemplate("Acme One", 220.0f);
        addTemplate("Acme Two", 300.0f);
        // Bed, extruder and filament get names that no template uses, so a leftover of the old
        // machine can be recognized after Finish.
        app::AppSettings::Printer old;
        old.setProductName("Old printer");
        old.bed.setProductName("Old bed");
        old.bed.setInstanceId("Old bed");
        for (auto& head : old.heads) {
            head.extruder.setProductName("Old extruder");
            head.extruder.setInstanceId("Old extruder");
            head.filament.setProductName("Old filament");
            head.filament.setInstanceId("Old filament");
        }
        mSettings.printers.addSetting("Old printer", old, app::SettingImportOptions::Replace);
        // Gives the printer's components entries of their own. Without them the later checks that
        // they are gone would prove nothing.
        mSettings.instantiateMachineComponents(mSettings.printers.getSettingByName("Old printer"));
        mSettings.setActSetting(AppSettingType::Printer, "Old printer", false);
        mWizard = std::make_unique<app::SettingsWizard>(nullptr, mSettings, startupDictionary());
    }

    // The width tells the templates apart: 220 for "Acme One" and 300 for "Acme Two". A test can
    // thus see which template a printer came from even if it was renamed.
    void addTemplate(const std::string& name, float width)
    {
        app::AppSettings::PrinterTemplate printer;
        printer.setManufacturer("Acme");
        printer.setProductName(name);
        printer.generateId();
        printer.buildVolume.size = {width, 200.0f, 200.0f};
        printer.bed.setProductName(name + " bed");
        printer.bed.setInstanceId(name + " bed");
        // All heads of a template share one extruder and one filament name.
        for (auto& head : printer.heads) {
            head.extruder.setProductName(name + " extruder");
            head.extruder.setInstanceId(name + " extruder");
            head.filament.setProductName(name + " filament");
            head.filament.setInstanceId(name + " filament");
        }
        mSettings.printerTemplates.addSetting(name, printer, app::SettingImportOptions::Replace);
    }

    // The three pages of the start-up wizard, the first one active.
    void makeStartupPages(bool withAddPrinter = true)
    {
        // The preferences page is added last, because Finish goes to the last page and finish()
        // checks that this page is active.
        DynamicArray<app::WizardPageModel*> pages;
        pages.push_back(mWizard->createPageModel(startupPage(app::WizardPageType_StartupWelcome, "Welcome")));
        if (withAddPrinter)
            pages.push_back(mWizard->createPageModel(startupPage(app::WizardPageType_AddPrinter, "Add printer", false)));
        pages.push_back(mWizard->createPageModel(startupPage(app::WizardPageType_StartupUISettings, "UI settings")));
        mWizard->setPages(std::move(pages));
        // Activates the pages in turn, so that each one has loaded its content, and ends on the
        // last: index 2 with three pages, 1 without the printer page.
        for (int i = 0; i < int(mWizard->pages().size()); ++i)
            mWizard->setActivePage(i, true);
    }

    // Looks the page up on each call, since makeStartupPages() and SetUp() replace the pages.
    // Returns nullptr if the wizard has no add-printer page.
    app::NewSettingPageModelBase* addPage() const
    {
        return dynamic_cast<app::NewSettingPageModelBase*>(mWizard->findPageByType(app::WizardPageType_AddPrinter));
    }
    app::StartupUISettingsPageModel* uiPage() const
    {
        return dynamic_cast<app::StartupUISettingsPageModel*>(
            mWizard->findPageByType(app::WizardPageType_StartupUISettings));
    }
    // Selects a template by its display name. A failed ASSERT leaves only this helper; the calling
    // test runs on and reports its own failures.
    void choose(const std::string& name)
    {
        auto* page = addPage();
        ASSERT_NE(page, nullptr);
        app::SettingsDataObject* node = page->findByDisplayName(QString::fromStdString(name));
        ASSERT_NE(node, nullptr) << name;
        page->setSelectedItem(node->index());
    }
    // Finish as the wizard gives it: to the active (last) page.
    void finish()
    {
        // Finish has to come from the last page, as in the shown wizard.
        EXPECT_EQ(mWizard->activePageIndex(), int(mWizard->pages().size()) - 1);
        mWizard->onOKPressed();
        // Runs what OK may have left in the event queue, so that the checks after it see the final
        // state.
        QCoreApplication::processEvents();
    }

    app::AppSettings mSettings;
    std::unique_ptr<app::SettingsWizard> mWizard;
};

// Both types are made as an HtmlPageModel, which takes name and width from the page description.
// The welcome page differs by its built-in text.
TEST_F(StartupWizardPagesTest, TheWelcomeAndHtmlPagesCarryTheirTextAndDescription)
{
    const struct {
        WizardPageType type;
        QString text;
    } cases[] = {
        {app::WizardPageType_StartupWelcome, QString::fromUtf8(app::StartupWelcomePageModel::WelcomeText)},
        {app::WizardPageType_Html, QString()},
    };
    for (const auto& c : cases) {
        WizardPageData description = startupPage(c.type, "A page");
        description.widthMult = 0.75f;
        // This page is never handed to the wizard, so the test owns and deletes it.
        std::unique_ptr<app::WizardPageModel> page(mWizard->createPageModel(description));
        auto* html = dynamic_cast<app::HtmlPageModel*>(page.get());
        ASSERT_NE(html, nullptr) << int(c.type);
        EXPECT_EQ(html->text(), c.text);
        EXPECT_EQ(html->pageType(), c.type);
        EXPECT_EQ(html->pageName(), QStringLiteral("A page"));
        EXPECT_FLOAT_EQ(html->widthMult(), 0.75f);
        // Reads through Qt's property system, the way QML does. The getter alone would not show
        // that the property is declared.
        EXPECT_EQ(html->property("text").toString(), c.text) << "published to QML";
    }
    // Depends on the exact layout of the text constant: three line breaks, each followed by two
    // tabs. Indenting it differently changes the count.
    EXPECT_EQ(QString::fromUtf8(app::StartupWelcomePageModel::WelcomeText).count(QStringLiteral("\n\t\t")), 3);
}

// The four items in their order under the model's id, hover notices on, and each activation
// showing the stored values again (edits made on the page are dropped).
TEST_F(StartupWizardPagesTest, ThePreferencesPageShowsTheStoredValuesOnEachActivation)
{
    makeStartupPages();
    app::StartupUISettingsPageModel* page = uiPage();
    ASSERT_NE(page, nullptr);
    app::PropertyItemListModel* list = page->propertyItemListModel();
    // Watches the list through the activation below, which refills the items.
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(list->notifyItemHover());
    EXPECT_EQ(list->id(), "WelcomeUISettings_properties");
    // The names are the lookup keys. An item's object name is the list's id, a dot and this key,
    // for example "WelcomeUISettings_properties.UIScale".
    const char* names[] = {"UseHQGCodeShaders", "UIScale", "CameraControlMode", "StartOnPrepare"};
    for (const char* name : names) {
        app::PropertyItem* item = page->getProperty(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->objectName(), QStringLiteral("WelcomeUISettings_properties.") + QString::fromLatin1(name));
    }
    // The accessor and the lookup by name must give the same object, not two items with equal
    // content.
    EXPECT_EQ(page->getProperty(QStringLiteral("UIScale")), page->uiScaleItem());

    // The store changes behind the page, then two items are edited to other values. After
    // activation the scale must be the stored 1.75, neither the edited 1.25 nor the value loaded
    // earlier.
    mSettings.generalSettings.setUseHQGCodeShaders(false);
    mSettings.generalSettings.setUIScale(1.75f);
    mSettings.generalSettings.setStartOnPrepare(false);
    mSettings.generalSettings.setCameraControlMode(app::CameraControlMode::Smooth);
    page->uiScaleItem()->setValue(QVariant(1.25f));
    page->useHQGCodeShadersItem()->setValue(QVariant(true));
    page->activate();
    EXPECT_FALSE(page->useHQGCodeShadersItem()->value().toBool());
    EXPECT_FLOAT_EQ(page->uiScaleItem()->value().toFloat(), 1.75f);
    EXPECT_FALSE(page->startOnPrepareItem()->value().toBool());
    // The accessor returns a more general item type; the enum value can be read only from
    // EnumChoicesPropertyItem.
    EXPECT_EQ(static_cast<app::EnumChoicesPropertyItem*>(page->cameraControlModeItem())
                  ->valueAsEnum<app::CameraControlMode>(),
              app::CameraControlMode::Smooth);
}

// Finish with a template chosen: the new printer and its components first, then the earlier user
// entries go (the templates stay), the new printer is active and the preferences are stored. A
// printer name that an earlier printer held is the new printer's name afterwards.
TEST_F(StartupWizardPagesTest, FinishReplacesTheMachineSetByTheChosenPrinterAndStoresThePreferences)
{
    // The second name is already held by the printer about to be replaced. It must survive as it
    // is, without a number added, although the new printer is made before the old one goes.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"My Acme", "My Acme"}, {"Old printer", "Old printer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the old printer back, which the previous Finish removed.
        SetUp();
        makeStartupPages();
        choose("Acme Two");
        // Set after choose(), because selecting a template proposes a name of its own.
        addPage()->nameEdit()->setValue(QString::fromLatin1(c.name));
        uiPage()->uiScaleItem()->setValue(QVariant(1.5f));
        uiPage()->useHQGCodeShadersItem()->setValue(QVariant(false));
        finish();
        EXPECT_TRUE(uiPage()->failure().isEmpty()) << uiPage()->failure().toStdString();
        // Comparing the whole list proves two things at once: the new printer is there and no
        // other user printer is left.
        EXPECT_EQ(mSettings.settingNames(AppSettingType::Printer, false), DynamicArray<std::string>{c.expected});
        EXPECT_EQ(mSettings.actSetting(AppSettingType::Printer), c.expected);
        const app::AppSettings::Printer& made = mSettings.printers.getSettingByName(c.expected);
        // 300 is the width of "Acme Two". In the second case the name alone could not tell the new
        // printer from the old one.
        EXPECT_FLOAT_EQ(made.buildVolume.size.x, 300.0f);
        EXPECT_EQ(mSettings.settingNames(AppSettingType::Bed, false), DynamicArray<std::string>{made.bed.instanceId()});
        // The printer refers to its components by instance id, so the clean-up must spare the
        // entries just made for its heads.
        for (const auto& head : made.heads) {
            EXPECT_TRUE(mSettings.extruders.hasSetting(head.extruder.instanceId()));
            EXPECT_TRUE(mSettings.filaments.hasSetting(head.filament.instanceId()));
        }
        // Each name is looked up in all three stores, so the loop need not know which kind it
        // belongs to.
        for (const char* gone : {"Old bed", "Old extruder", "Old filament"}) {
            EXPECT_FALSE(mSettings.beds.hasSetting(gone) || mSettings.extruders.hasSetting(gone) ||
                         mSettings.filaments.hasSetting(gone))
                << gone;
        }
        EXPECT_EQ(mSettings.printerTemplates.size(), 2u) << "the templates stay";
        EXPECT_FALSE(mSettings.generalSettings.useHQGCodeShaders());
        EXPECT_FLOAT_EQ(mSettings.generalSettings.uiScale(), 1.5f);
        // The next start-up wizard shows what was stored.
        makeStartupPages();
        // These pages are new, so the value can only have come from the store.
        EXPECT_FLOAT_EQ(uiPage()->uiScaleItem()->value().toFloat(), 1.5f);
        EXPECT_FALSE(uiPage()->useHQGCodeShadersItem()->value().toBool());
    }
}

// A Finish whose printer cannot be made changes nothing at all, keeps the wizard open and tells
// why on the page; the preferences edited on the page stay unstored too.
TEST_F(StartupWizardPagesTest, AFinishThatCannotMakeThePrinterChangesNothingAndSaysWhy)
{
    const struct {
        const char* what;
        // Takes the fixture as an argument, so the table can be built before the case's setup
        // runs. The lambdas use its members through a base class reference, which is why the
        // fixture declares them public.
        std::function<void(StartupWizardPagesTest&)> spoil;
        // Only a part of the message is compared: the missing template's name or the telling
        // words.
        const char* reason;
    } cases[] = {
        {"the template is gone", [](StartupWizardPagesTest& t) {
             // deleteSetting() needs a string to write to; its content does not matter here.
             std::string ignored;
             t.mSettings.printerTemplates.deleteSetting("Acme Two", ignored);
         }, "Acme Two"},
        {"an empty name", [](StartupWizardPagesTest& t) { t.addPage()->nameEdit()->setValue(QString()); },
         "A name is needed."},
        {"a name with a slash", [](StartupWizardPagesTest& t) { t.addPage()->nameEdit()->setValue(QStringLiteral("a/b")); },
         "cannot hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        makeStartupPages();
        choose("Acme Two");
        // Taken before the spoiling step. That works even for the deleted template, because the
        // snapshot holds user entries and preferences but no templates.
        const StartupStoreState before = StartupStoreState::of(mSettings);
        c.spoil(*this);
        // An edit that would reach the store if the preferences were saved before the printer is
        // known to succeed.
        uiPage()->uiScaleItem()->setValue(QVariant(2.0f));
        finish();
        EXPECT_TRUE(StartupStoreState::of(mSettings) == before);
        EXPECT_FALSE(uiPage()->okAccepted());
        EXPECT_TRUE(uiPage()->failure().contains(QString::fromLatin1(c.reason))) << uiPage()->failure().toStdString();
        // The reason must also be readable as a Qt property, since the page shows it through QML.
        EXPECT_EQ(uiPage()->property("failure").toString(), uiPage()->failure()) << "shown on the page";
        EXPECT_EQ(mWizard->returnCode(), -2) << "the wizard waits on";
    }
}

// Without an add-printer page Finish stores only the preferences; a scale that does not convert is
// stored as 0; "Skip" stores nothing on any page.
TEST_F(StartupWizardPagesTest, FinishWithoutAPrinterPageAndSkipLeaveTheMachinesAsTheyWere)
{
    // With no add-printer page, Finish has no machine to make and must not take that as a reason
    // to clear the old ones.
    makeStartupPages(false);
    const StartupStoreState before = StartupStoreState::of(mSettings);
    uiPage()->uiScaleItem()->setValue(QVariant(1.25f));
    // The opposite of the stored value, so the change is visible whatever the default is.
    uiPage()->startOnPrepareItem()->setValue(QVariant(!before.startOnPrepare));
    finish();
    // Compared field by field, because the preferences are meant to differ this time and only the
    // machine part must match.
    StartupStoreState after = StartupStoreState::of(mSettings);
    EXPECT_EQ(after.printers, before.printers);
    EXPECT_EQ(after.beds, before.beds);
    EXPECT_EQ(after.activePrinter, before.activePrinter);
    EXPECT_EQ(after.startOnPrepare, !before.startOnPrepare);
    EXPECT_FLOAT_EQ(after.uiScale, 1.25f);

    // Cancels once from each of the three pages, with a template chosen and a preference edited,
    // so there is something that could be stored by mistake.
    for (int active = 0; active < 3; ++active) {
        SCOPED_TRACE(active);
        SetUp();
        makeStartupPages();
        choose("Acme One");
        uiPage()->uiScaleItem()->setValue(QVariant(2.0f));
        // Taken after the edits: choosing a template and editing an item stay on the page and do
        // not touch the store.
        const StartupStoreState unchanged = StartupStoreState::of(mSettings);
        mWizard->setActivePage(active, true);
        mWizard->onCancelPressed();
        EXPECT_TRUE(StartupStoreState::of(mSettings) == unchanged);
    }
}

// A wizard of which no page can be made is not shown at all: show() answers -1 at once.
TEST_F(StartupWizardPagesTest, AWizardWithoutPagesThisBuildCanMakeIsNotShown)
{
    app::WizardShowParams params;
    params.title = "Nothing to show";
    // The only page has a type for which createPageModel() returns nullptr, so the list ends up
    // empty.
    params.pages.push_back(startupPage(app::WizardPageType_QuickStartPage_FIRST, ""));
    QSignalSpy shown(mWizard.get(), &app::ModalPopupBase::showPopupChanged);
    // No timer closes the wizard here, unlike where pages are shown. If it opened anyway, the call
    // would wait for a button instead of returning.
    EXPECT_EQ(mWizard->show(params), -1);
    // The return code alone would not prove this, since a wizard that was shown and cancelled
    // could give the same number. No signal means it never opened.
    EXPECT_EQ(shown.count(), 0);
    EXPECT_TRUE(mWizard->pages().empty());
}

} // namespace
} // namespace tarn::test
