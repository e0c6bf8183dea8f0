// The settings wizard over a small store: its page list and buttons, and the pages that add a
// filament, an extruder or a printer from a template.
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimer>

#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/DictionaryValueFormatter.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/NewSettingInstancePages.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/WizardPageModel.h"

namespace tarn::test {
namespace {

using app::AppSettingType;
using app::WizardPageData;
using app::WizardPageType;

// The dictionary is built on the first call and shared by every wizard in this file's tests. It is
// allocated once and never deleted, so a reference to it stays valid until the process ends,
// whichever test asked for it first.
app::SlicerParameterDictionary& wizardDictionary()
{
    static app::SlicerParameterDictionary* shared = [] {
        auto* result = new app::SlicerParameterDictionary;
        // Static, so that the parameter set handed to init() outlives the lambda.
        static app::SlicerSettingParams strategy;
        app::SlicerDefaultSetup().apply(strategy.paramsHandler);
        result->init(strategy.paramsHandler.baseParameters());
        // Needs the initialized dictionary, so it comes after init(). Nothing uses the variable
        // again; static storage keeps the formatter alive after the lambda returns.
        static app::DictionaryValueFormatter formatter(*result);
        return result;
    }();
    return *shared;
}

// Fields other than type and name keep the defaults of WizardPageData.
WizardPageData wizardPage(WizardPageType type, const char* name = "")
{
    WizardPageData page;
    page.pageType = type;
    page.pageName = name;
    return page;
}

// A wizard whose pages are made without showing it.
class SettingsWizardTest : public ::testing::Test {
protected:
    // The wizard starts over a store without templates. A test that needs some adds them to
    // mSettings before it creates and activates its page.
    void SetUp() override { mWizard = std::make_unique<app::SettingsWizard>(nullptr, mSettings, wizardDictionary()); }

    // Goes through the same steps as the tests that build one page by hand: create, hand over with
    // setPages(), activate. The result of createPageModel() is not checked here, so pass only
    // types that have a page model; for others it returns nullptr.
    void makePages(std::initializer_list<WizardPageType> types)
    {
        DynamicArray<app::WizardPageModel*> pages;
        for (WizardPageType type : types)
            pages.push_back(mWizard->createPageModel(wizardPage(type)));
        mWizard->setPages(std::move(pages));
        mWizard->setActivePage(0, true);
    }

    // Reduces the page list to its types, so that a whole list can be compared in one expectation
    // and a failure prints both sequences.
    std::vector<int> types() const
    {
        std::vector<int> result;
        for (app::WizardPageModel* page : mWizard->pages())
            result.push_back(page->pageTypeInt());
        return result;
    }

    // Stores a filament template under its product name, which is also the name the tests look it
    // up by. An empty colour list gives a template without variants. Colour channels run from 0 to
    // 1, so {1, 0, 0} is full red.
    void addFilamentTemplate(const std::string& maker, const std::string& name,
                             std::vector<std::pair<std::string, glm::vec3>> colours)
    {
        app::AppSettings::FilamentTemplate filament;
        filament.setManufacturer(maker);
        filament.setProductName(name);
        // The id is generated only once maker and product name are set.
        filament.generateId();
        for (const auto& [code, colour] : colours) {
            slicer::ColorVariant variant;
            variant.colorCode = code;
            variant.color = colour;
            filament.variants.push_back(variant);
        }
        mSettings.filamentTemplates.addSetting(name, filament, app::SettingImportOptions::Replace);
    }

    // Declared before mWizard on purpose: members are destroyed in reverse order, so the wizard
    // goes before the store it was given.
    app::AppSettings mSettings;
    std::unique_ptr<app::SettingsWizard> mWizard;
};

// The list tests need just two types that can be told apart. The template list test also relies on
// Select being a page that lists the filament templates.
constexpr WizardPageType Select = app::WizardPageType_FilamentWizardPage1;
constexpr WizardPageType Other = app::WizardPageType_PrinterWizardPage1;

// Runs one edit per case on a list of four pages and checks the index arithmetic. Two pages
// inserted at 1 push active page 2 to 4, while an insertion at 3 leaves active page 1 alone.
// Removing pages 1 and 2 moves active page 3 to 1; if the active page is itself removed, the index
// falls back to 0.
TEST_F(SettingsWizardTest, PageListEditsKeepTheActivePageWhereItStays)
{
    // Each case: pages, the active index, the edit, the page types and the active index after it.
    struct Case {
        // Both the trace label and the selector of the edit below. A new case needs its own branch
        // there, since a text that matches none ends in removePagesOfType().
        const char* edit;
        int active;
        std::vector<int> types;
        int activeAfter;
    };
    const int s = Select, o = Other;
    const Case cases[] = {
        {"insert 1 two", 2, {s, o, o, s, s, s}, 4},
        {"insert 3 two", 1, {s, s, s, o, o, s}, 1},
        {"remove 1..2", 2, {s, s}, 0},
        {"remove 1..2", 3, {s, s}, 1},
        {"remove type", 2, {s, s}, 0},
    };
    // The wizard is the same for all cases; makePages() replaces its list each time, so no case
    // depends on the one before.
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.edit) + " with page " + std::to_string(test.active) + " active");
        // Removal by type needs a mixed list. The other edits start from four equal pages, so that
        // inserted pages stand out in the resulting types.
        if (std::string(test.edit) == "remove type")
            makePages({Select, Other, Other, Select});
        else
            makePages({Select, Select, Select, Select});
        mWizard->setActivePage(test.active, false);
        // Kept to check identity later: with several pages of one type, neither index nor type
        // would show that the same page object is still active.
        app::WizardPageModel* activePage = mWizard->pages()[std::size_t(test.active)];
        const std::string edit = test.edit;
        if (edit == "insert 1 two")
            mWizard->insertPages(1, {wizardPage(Other), wizardPage(Other)}, true);
        else if (edit == "insert 3 two")
            mWizard->insertPages(3, {wizardPage(Other), wizardPage(Other)}, true);
        else if (edit == "remove 1..2")
            mWizard->removePages(1, 2, true);
        else
            mWizard->removePagesOfType(Other, true);
        EXPECT_EQ(types(), test.types);
        EXPECT_EQ(mWizard->activePageIndex(), test.activeAfter);
        // The list published through data() has to keep one entry per page after each edit.
        EXPECT_EQ(mWizard->data().size(), int(mWizard->pages().size()));
        // Only cases whose active page survives are compared: both insertions, and the removal
        // with page 3 active. In the other removals page 2 is among those removed, so the kept
        // pointer no longer names a page of the list.
        if (edit.rfind("insert", 0) == 0 || test.active == 3)
            EXPECT_EQ(mWizard->pages()[std::size_t(mWizard->activePageIndex())], activePage);
    }
}

// Each wizard shown announces its own type before its pages: a wizard opened after the quick start
// guide never shows its first page as a page of the guide (whose dimming reads the page's
// highlights, which other pages have not).
TEST_F(SettingsWizardTest, EachShownWizardAnnouncesItsTypeBeforeItsPages)
{
    // Takes the wizard's type at the moment each page is announced. Reading it after show() would
    // not reveal a type that was set too late.
    std::vector<int> typeAtEachPage;
    QObject::connect(mWizard.get(), &app::SettingsWizard::activePageChanged, mWizard.get(),
                     [this, &typeAtEachPage](const QVariant& page) {
                         // A change to "no page" arrives as an invalid variant and is not counted,
                         // which leaves one entry for each show of a single page.
                         if (page.isValid())
                             typeAtEachPage.push_back(mWizard->wizardType());
                     });
    // Nobody presses a button here, so the wizard closes itself. The zero timer puts this off
    // until the event loop runs, after the handlers of the signal have returned. The code is set
    // before onClosed(), and -1 is what show() is then expected to return.
    QObject::connect(mWizard.get(), &app::ModalPopupBase::showPopupChanged, mWizard.get(), [this](bool shown) {
        if (shown)
            QTimer::singleShot(0, mWizard.get(), [this] {
                mWizard->setReturnCode(-1);
                mWizard->onClosed();
            });
    });
    // The guide runs before and after the settings wizard, so a type left over from the previous
    // show would be seen in both directions. If the type came late, the second entry would still
    // be the quick start.
    for (const app::WizardType type : {app::WizardType_QuickStart, app::WizardType_Settings, app::WizardType_QuickStart}) {
        app::WizardShowParams params;
        params.wizardType = type;
        params.pages.push_back(wizardPage(Select));
        EXPECT_EQ(mWizard->show(params), -1);
    }
    EXPECT_EQ(typeAtEachPage, (std::vector<int>{app::WizardType_QuickStart, app::WizardType_Settings,
                                                app::WizardType_QuickStart}));
}

// With two pages the valid indices are 0 and 1. Each edit below is out of range or empty and must
// leave the list as it is instead of being cut down to fit.
TEST_F(SettingsWizardTest, RefusedEditsLookupsAndUnknownTypesChangeNothing)
{
    makePages({Select, Select});
    // Reaches page 2, one past the end. The whole removal is refused; page 1 is not removed
    // either.
    mWizard->removePages(1, 2, true);
    mWizard->removePages(1, 0, true);
    // Index 2 would append; 3 would leave a gap.
    mWizard->insertPages(3, {wizardPage(Select)}, true);
    EXPECT_EQ(mWizard->pages().size(), 2u);
    // A type that is not in the list gives -1 for an index and nullptr for a page, so callers must
    // check before they use the result.
    EXPECT_EQ(mWizard->firstIndexOfPageType(Other), -1);
    EXPECT_EQ(mWizard->lastIndexOfPageType(Other), -1);
    EXPECT_EQ(mWizard->findPageByType(Other), nullptr);
    EXPECT_EQ(mWizard->numPagesOfType(Select), 2);
    EXPECT_EQ(mWizard->lastIndexOfPageType(Select), 1);
    // A page type this build has no page for is left out.
    EXPECT_EQ(mWizard->createPageModel(wizardPage(app::WizardPageType_QuickStartPage_FIRST)), nullptr);
}

// The index is clamped at both ends. Of the four presses only two move, 0 to 1 and 1 to 2; Back on
// page 0 and the third Next do nothing.
TEST_F(SettingsWizardTest, NextOnTheLastAndBackOnTheFirstPageStay)
{
    makePages({Select, Select, Select});
    // Made after makePages(), so the first activation is not among the counted signals. A press
    // that does not move the page must not emit one either.
    QSignalSpy moved(mWizard.get(), &app::SettingsWizard::activePageIndexChanged);
    mWizard->onBackPressed();
    EXPECT_EQ(mWizard->activePageIndex(), 0);
    mWizard->onNextPressed();
    mWizard->onNextPressed();
    mWizard->onNextPressed();
    EXPECT_EQ(mWizard->activePageIndex(), 2);
    EXPECT_EQ(moved.count(), 2);
}

// Follows one page through its first selection, filtering and a repeated activation. The list is a
// tree with makers at the top and their templates below.
TEST_F(SettingsWizardTest, TheTemplateListSelectsTheDefaultOrTheFirstTemplateAndFilters)
{
    addFilamentTemplate("Acme", "Acme PETG", {});
    addFilamentTemplate("Acme", "Acme PLA", {});
    addFilamentTemplate("Zeta", "Zeta Flex", {});
    // The cast is not checked at run time, so it holds only as long as the factory makes a
    // NewSettingPageModelBase for this type.
    auto* page = static_cast<app::NewSettingPageModelBase*>(mWizard->createPageModel(wizardPage(Select)));
    mWizard->setPages({page});
    mWizard->setActivePage(0, true);
    // No template has the default name: the first template of the first maker.
    EXPECT_EQ(page->selectedName().toStdString(), "Acme PETG");
    // Counts the top level only: three templates, but two makers.
    EXPECT_EQ(page->modelData().size(), 2);

    // The filter ignores case and matches inside a name: "fLe" is found in "Zeta Flex". The maker
    // "Zeta" does not match itself and stays visible for its matching template, while "Acme" is
    // hidden because none of its templates match.
    page->filter(QStringLiteral("fLe"));
    // Looks the node up by name on each call; makers and templates are found the same way.
    const auto hidden = [page](const char* name) {
        return page->findByDisplayName(QString::fromLatin1(name))->hidden();
    };
    EXPECT_TRUE(hidden("Acme"));
    EXPECT_TRUE(hidden("Acme PLA"));
    EXPECT_FALSE(hidden("Zeta"));
    EXPECT_FALSE(hidden("Zeta Flex"));
    page->filter(QString());
    EXPECT_FALSE(hidden("Acme PLA"));

    // A chosen template stays chosen over a second activation.
    page->setSelectedItem(page->findByDisplayName(QStringLiteral("Zeta Flex"))->index());
    // Activation selects a template only when none is chosen yet. Without that rule, coming back
    // to the page would jump to "Acme PETG".
    page->activate();
    EXPECT_EQ(page->selectedName().toStdString(), "Zeta Flex");
}

// Follows the proposed name from template and colour to the stored filament, then repeats the
// choice with that name taken.
TEST_F(SettingsWizardTest, TheFilamentPageNamesByColourAndOkMakesTheActiveEntry)
{
    addFilamentTemplate("Acme", "Acme PLA", {{"Red", {1.0f, 0.0f, 0.0f}}, {"Blue", {0.0f, 0.0f, 1.0f}}});
    addFilamentTemplate("Acme", "Acme Plain", {});
    auto* page = static_cast<app::NewFilamentInstancePageModel*>(
        mWizard->createPageModel(wizardPage(app::WizardPageType_AddFilament)));
    mWizard->setPages({page});
    // Attached before the activation, so that it also watches the property list change during it.
    // In Fatal mode a broken model rule ends the run at once.
    QAbstractItemModelTester tester(page->propertyItemListModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    mWizard->setActivePage(0, true);
    page->setSelectedItem(page->findByDisplayName(QStringLiteral("Acme PLA"))->index());
    app::ChoicesPropertyItem* variants = page->variantCombo();
    EXPECT_TRUE(variants->enabled());
    EXPECT_EQ(variants->currentText().toStdString(), "Red");
    // The template's float channels become 8-bit ones: 1.0 turns into 255.
    EXPECT_EQ(variants->currentItem()->color, QColor(255, 0, 0));
    EXPECT_EQ(page->nameEdit()->text().toStdString(), "Acme PLA Red");
    // Another variant rebuilds the name from product name and colour code.
    variants->setCurrentText(std::string("Blue"));
    EXPECT_EQ(page->nameEdit()->text().toStdString(), "Acme PLA Blue");

    // Without variants: one disabled entry, the product name alone.
    page->setSelectedItem(page->findByDisplayName(QStringLiteral("Acme Plain"))->index());
    EXPECT_FALSE(variants->enabled());
    EXPECT_EQ(variants->currentText().toStdString(), "No variants");
    EXPECT_EQ(page->nameEdit()->text().toStdString(), "Acme Plain");

    // Selecting the template again starts from its first variant, so OK makes the red filament
    // although blue was chosen earlier.
    page->setSelectedItem(page->findByDisplayName(QStringLiteral("Acme PLA"))->index());
    mWizard->onOKPressed();
    ASSERT_TRUE(mSettings.filaments.hasSetting("Acme PLA Red"));
    EXPECT_EQ(mSettings.actSetting(AppSettingType::Filament), "Acme PLA Red");
    // The entry's id is the template's id, a slash and the colour code, which ties the filament to
    // its template whatever name it carries.
    EXPECT_EQ(mSettings.filaments.getSettingByName("Acme PLA Red").id(),
              mSettings.filamentTemplates.getSettingByName("Acme PLA").id() + "/Red");

    // The same name again is taken by then: the page proposes a free one, and a refused name
    // makes nothing and keeps the wizard open with the reason.
    page->setSelectedItem(page->findByDisplayName(QStringLiteral("Acme PLA"))->index());
    // Name proposals are checked against the stored filaments. "Acme PLA Red" was made just above,
    // so a number is added.
    EXPECT_EQ(page->nameEdit()->text().toStdString(), "Acme PLA Red (1)");
    EXPECT_FALSE(page->nameEdit()->requestValidate(QStringLiteral("Acme PLA Red")));
    EXPECT_FALSE(page->refusalText().isEmpty());
    const std::size_t before = mSettings.filaments.settingNames().size();
    // Puts the refused name into the field all the same, to show that OK checks it again and does
    // not rely on the earlier validation.
    page->nameEdit()->setValue(QStringLiteral("Acme PLA Red"));
    // Called on the page itself, because okAccepted() holds the page's own answer. The unchanged
    // entry count shows that the existing filament was not joined by a second one.
    page->onOKPressed();
    EXPECT_FALSE(page->okAccepted());
    EXPECT_EQ(mSettings.filaments.settingNames().size(), before);
}

// The template's nozzle diameter decides which variant is preselected, and the variant goes into
// the name as the colour does for filaments.
TEST_F(SettingsWizardTest, TheExtruderPageChoosesTheVariantNearestTheNozzle)
{
    app::AppSettings::ExtruderTemplate extruder;
    extruder.setManufacturer("Acme");
    extruder.setProductName("Acme Hotend");
    extruder.generateId();
    extruder.nozzleDiameter = 0.4f;
    // The matching variant stands in the middle, so a page that simply took the first or last
    // entry would fail.
    extruder.variants = {slicer::ExtruderVariant<float>(0.25f), slicer::ExtruderVariant<float>(0.4f),
                         slicer::ExtruderVariant<float>(0.6f)};
    mSettings.extruderTemplates.addSetting("Acme Hotend", extruder, app::SettingImportOptions::Replace);
    auto* page = static_cast<app::NewExtruderInstancePageModel*>(
        mWizard->createPageModel(wizardPage(app::WizardPageType_AddExtruder)));
    mWizard->setPages({page});
    mWizard->setActivePage(0, true);
    app::EnumListModel& entries = *page->variantCombo()->enumListModel();
    ASSERT_EQ(entries.rowCount(), 3);
    // Diameters are shown without trailing zeros, and in the order of the template's variants.
    EXPECT_EQ(entries.itemByIndex(0)->viewName.toStdString(), "0.25");
    EXPECT_EQ(entries.itemByIndex(2)->viewName.toStdString(), "0.6");
    EXPECT_EQ(page->variantCombo()->currentText().toStdString(), "0.4");
    EXPECT_EQ(page->nameEdit()->text().toStdString(), "Acme Hotend 0.4");
    mWizard->onOKPressed();
    EXPECT_TRUE(mSettings.extruders.hasSetting("Acme Hotend 0.4"));
}

// Checks the properties shown for a printer template, then that OK makes the printer under the
// plain product name and activates it.
TEST_F(SettingsWizardTest, ThePrinterPageMakesThePrinterFromTheTemplateId)
{
    app::AppSettings::PrinterTemplate printer;
    printer.setManufacturer("Acme");
    printer.setProductName("Acme One");
    printer.generateId();
    // One side has a fraction, to show that decimals appear only where they are needed: 210.5, but
    // 220 and 250.
    printer.buildVolume.size = {220.0f, 210.5f, 250.0f};
    mSettings.printerTemplates.addSetting("Acme One", printer, app::SettingImportOptions::Replace);
    auto* page = mWizard->createPageModel(wizardPage(app::WizardPageType_AddPrinter));
    mWizard->setPages({page});
    mWizard->setActivePage(0, true);
    EXPECT_EQ(page->getProperty(QStringLiteral("BuildVolume"))->value().toString().toStdString(),
              "220 x 210.5 x 250 mm");
    // The expected number comes from the template, so the test does not depend on how many heads a
    // new template has.
    EXPECT_EQ(page->getProperty(QStringLiteral("NumberOfHeads"))->value().toString().toStdString(),
              std::to_string(printer.heads.size()));
    mWizard->onOKPressed();
    EXPECT_TRUE(mSettings.printers.hasSetting("Acme One"));
    EXPECT_EQ(mSettings.actSetting(AppSettingType::Printer), "Acme One");
}

// Checks only the description from which a wizard would be shown; no wizard is opened.
TEST_F(SettingsWizardTest, TheAddButtonsAskForOnePageOfTheirType)
{
    const app::WizardShowParams filament = app::SettingsPageModel::addSettingWizardParams(AppSettingType::Filament);
    EXPECT_EQ(filament.title, "Add new filament");
    ASSERT_EQ(filament.pages.size(), 1u);
    EXPECT_EQ(filament.pages[0].pageType, app::WizardPageType_AddFilament);
    EXPECT_EQ(filament.pages[0].propertyItemListTitle, "Filament");
    EXPECT_EQ(filament.cancelText(), "Cancel");
    // A type without an add page gives an empty page list, not an error.
    EXPECT_TRUE(app::SettingsPageModel::addSettingWizardParams(AppSettingType::Slicer).pages.empty());
}

} // namespace
} // namespace tarn::test
