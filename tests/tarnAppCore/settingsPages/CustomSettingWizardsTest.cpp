// The printer and filament wizards over a small store, driven through the wizard's buttons without
// showing it: the pages they make, the head pages following the head count, the template's values
// taken only when another template is chosen, and Finish storing everything at once while Cancel
// and a refused Finish store nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QVector2D>
#include <QVector3D>

#include "slicer/machine/ComponentTemplates.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/DictionaryValueFormatter.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/ComponentSettingsPage.h"
#include "tarnAppCore/settingsPages/CustomSettingWizards.h"
#include "tarnAppCore/settingsPages/FilamentWizardPages.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/PrinterSettingsPageModel.h"
#include "tarnAppCore/settingsPages/PrinterWizardPages.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::test {
namespace {

using app::AppSettingType;
using app::WizardPageType;
using Printer = slicer::FdmPrinter<float>;

// Builds the dictionary on the first call and returns the same object on later ones, so the
// parameter definitions are registered once and not again in each SetUp.
app::SlicerParameterDictionary& customWizardDictionary()
{
    // The dictionary is allocated with new and not deleted, so it still exists when the static
    // formatter built on it is destroyed at program exit.
    static app::SlicerParameterDictionary* shared = [] {
        auto* result = new app::SlicerParameterDictionary;
        // Static, so the parameters passed to init stay alive for as long as the dictionary that
        // was built from them.
        static app::SlicerSettingParams strategy;
        app::SlicerDefaultSetup().apply(strategy.paramsHandler);
        result->init(strategy.paramsHandler.baseParameters());
        static app::DictionaryValueFormatter formatter(*result);
        return result;
    }();
    return *shared;
}

// A store with printer templates of one, two and four heads, bed and extruder templates with a
// "Generic" one, two filament templates, one user printer and an active user filament; the
// settings pages the wizards build on; a wizard whose pages are checked by the model tester.
class CustomSettingWizardsTest : public ::testing::Test {
protected:
    // The order matters: the store is filled first, then the settings pages are built on it, then
    // the wizard that asks for those pages, and the signal is connected at the very end.
    void SetUp() override
    {
        // Each template of a pair carries a different value (Steel or Glass, 0.4 or 0.8), so a
        // test can read from the edited printer which template was copied into it.
        addTemplate(mSettings.bedTemplates, "Generic", [](auto& bed) { bed.setMaterial("Steel"); });
        addTemplate(mSettings.bedTemplates, "Glass plate", [](auto& bed) { bed.setMaterial("Glass"); });
        addTemplate(mSettings.extruderTemplates, "Generic", [](auto& extruder) { extruder.nozzleDiameter = 0.4f; });
        addTemplate(mSettings.extruderTemplates, "Volcano", [](auto& extruder) { extruder.nozzleDiameter = 0.8f; });
        addPrinterTemplate("Solo", 1);
        addPrinterTemplate("Duo", 2);
        addPrinterTemplate("Quad", 4);
        addTemplate(mSettings.filamentTemplates, "Silk PLA", [](auto& filament) {
            // These fractions are exact in binary, so the colour can later be compared with ==
            // after its trip through a QVector3D property.
            filament.color = {0.25f, 0.5f, 0.75f};
            filament.density = 1.24f;
        });
        addTemplate(mSettings.filamentTemplates, "Tough PETG", [](auto& filament) { filament.density = 1.27f; });

        // Finish gives the active filament to the printer's heads and is refused without one, so
        // the printer tests depend on this entry.
        addActiveFilament();
        // This printer occupies the name "Existing" for the name check and is active at the start,
        // so a test can see that Finish made another printer active.
        Printer existing(1);
        existing.setManufacturer("Maker");
        existing.setProductName("Existing");
        existing.generateId();
        mSettings.addSetting(AppSettingType::Printer, existing, mSettings.printers, "Existing",
                             app::SettingImportOptions::Replace, false);
        mSettings.printers.setActSetting("Existing");

        app::SettingsPageHost host;
        // The same context goes to the settings pages through the host and to the wizard itself
        // further down, so both work on this one store.
        host.overridesContext.settings = &mSettings;
        mPrinterPage = std::make_unique<app::PrinterSettingsPageModel>(host, mSettings, customWizardDictionary());
        mBedPage = std::make_unique<app::SettingsPage<slicer::Bed<float>>>(
            host, mSettings, customWizardDictionary(), AppSettingType::Bed, mSettings.beds, false);
        mExtruderPage = std::make_unique<app::SettingsPage<slicer::Extruder<float>>>(
            host, mSettings, customWizardDictionary(), AppSettingType::Extruder, mSettings.extruders, false);
        mWizard = std::make_unique<app::SettingsWizard>(nullptr, mSettings, customWizardDictionary());
        // The wizard gets plain pointers; the fixture keeps ownership. The filament wizard runs
        // here without a settings page of its own, because a request for that type returns
        // nullptr.
        mWizard->setSettingsPages([this](AppSettingType type) -> app::SettingsPageModel* {
            switch (type) {
            case AppSettingType::Printer: return mPrinterPage.get();
            case AppSettingType::Bed: return mBedPage.get();
            case AppSettingType::Extruder: return mExtruderPage.get();
            default: return nullptr;
            }
        });
        mWizard->setOverridesContext(host.overridesContext);
        // Connected after the entries above were added, so mAdded starts empty and holds just what
        // a test causes.
        mSettings.settingsAdded.connect<&CustomSettingWizardsTest::onAdded>(this);
    }

    // Disconnects the slot while the fixture is still whole, then destroys the wizard while the
    // settings pages and the store it was given still exist.
    void TearDown() override
    {
        mSettings.settingsAdded.disconnect<&CustomSettingWizardsTest::onAdded>(this);
        mWizard.reset();
    }

    // The name serves as both the key in the set and the product name, so looking a template up by
    // either gives the same one. The edit runs after generateId, so the edited values are not yet
    // there when the id is made.
    template <typename T, typename Edit>
    void addTemplate(app::SettingSet<T>& set, const std::string& name, Edit edit)
    {
        T component;
        component.setManufacturer("Maker");
        component.setProductName(name);
        component.generateId();
        edit(component);
        set.addSetting(name, component, app::SettingImportOptions::Replace);
    }

    void addPrinterTemplate(const std::string& name, std::size_t heads)
    {
        // The x of the movement size marks the head: Quad gets 100, 101, 102 and 103. After a
        // copy, x therefore tells which template head a printer head came from. The build volume
        // of 210 is what a later test expects to see again once a template has replaced an edited
        // size.
        addTemplate(mSettings.printerTemplates, name, [heads](auto& printer) {
            printer.heads.resize(heads);
            for (std::size_t k = 0; k < heads; ++k)
                printer.heads[k].movementSize = {100.0f + static_cast<float>(k), 200.0f};
            printer.buildVolume.size = {210.0f, 220.0f, 230.0f};
        });
    }

    // Adding an entry does not rely on making it active, so both steps are done here. The
    // failing-Finish test calls this again after deleting "PLA", to bring back the state SetUp
    // left.
    void addActiveFilament()
    {
        slicer::Filament<float> pla;
        pla.setManufacturer("Maker");
        pla.setProductName("PLA");
        pla.generateId();
        mSettings.addSetting(AppSettingType::Filament, pla, mSettings.filaments, "PLA",
                             app::SettingImportOptions::Replace, false);
        mSettings.filaments.setActSetting("PLA");
    }

    // One signal can carry several names. Each becomes its own "Type:name" entry in order of
    // arrival, so tests can check how many entries were stored and which came last.
    void onAdded(AppSettingType type, const DynamicArray<std::string>& names)
    {
        for (const std::string& name : names)
            mAdded.push_back(app::AppSettings::settingTypeName(type) + ":" + name);
    }

    // The wizard of the settings page's "Start wizard" command, with a model tester on every list.
    void start(AppSettingType type)
    {
        DynamicArray<app::WizardPageModel*> pages;
        // The pages come from the same description list that the settings page's command is tested
        // against below, not from a list kept in this fixture.
        for (const app::WizardPageData& description : app::customSettingWizardParams(type).pages)
            pages.push_back(mWizard->createPageModel(description));
        // The pages must be set before one can be activated. Calling start again replaces the page
        // list of the same wizard, which is how the loops below run several cases in one test.
        mWizard->setPages(std::move(pages));
        mWizard->setActivePage(0, true);
        testModels();
    }

    // Can be called after any step: a model that already has a tester is skipped, so just the
    // models that appeared since the last call get one. The tester is a child of its model and is
    // deleted with it. In Fatal mode an inconsistent model ends the test program at once.
    void testModels()
    {
        for (app::WizardPageModel* page : mWizard->pages()) {
            // The variant holds a plain QObject pointer, so the cast gives null for a page without
            // an item model, and that page is passed over.
            auto* model = qobject_cast<QAbstractItemModel*>(page->propertyItemListModelVariant().value<QObject*>());
            if (model != nullptr && model->findChild<QAbstractItemModelTester*>() == nullptr)
                new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
        }
    }

    // Needs the template list to be the first page. It changes just the selection; the tests press
    // Next before they look at the values on other pages. A failed ASSERT here leaves this helper,
    // not the calling test.
    void chooseTemplate(const std::string& name)
    {
        auto* templates = dynamic_cast<app::NewSettingPageModelBase*>(mWizard->pages().front());
        ASSERT_NE(templates, nullptr);
        app::SettingsDataObject* node = templates->findByDisplayName(QString::fromStdString(name));
        ASSERT_NE(node, nullptr) << name;
        templates->setSelectedItem(node->index());
    }

    void next(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            mWizard->onNextPressed();
        // Pressing Next can create pages, such as the head pages after a template is chosen, so
        // new models are picked up here.
        testModels();
    }
    void back(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            mWizard->onBackPressed();
    }
    // Presses the buttons one page at a time, so every page in between is left and entered as it
    // would be by a user. The index must be reachable, since a loop ends only when the wizard
    // arrives there; a refused Next would keep it from ending.
    void goToPage(int index)
    {
        while (mWizard->activePageIndex() < index)
            next();
        while (mWizard->activePageIndex() > index)
            back();
    }

    // Gives null when the wizard has no page of that type or the page is of another class. Callers
    // that dereference the result directly need a started wizard of the right kind.
    template <typename T>
    T* page(WizardPageType type) const
    {
        return dynamic_cast<T*>(mWizard->findPageByType(type));
    }
    app::PrinterWizardPage2Model& printerPage() const
    {
        return *page<app::PrinterWizardPage2Model>(app::WizardPageType_PrinterWizardPage2);
    }
    // The page owns the choice of which printer is being edited, so it is asked anew on each call.
    // Use this rather than keeping a reference across a change of template.
    Printer& edited() const { return *printerPage().editedPrinter(); }

    std::vector<std::string> pageNames() const
    {
        std::vector<std::string> names;
        for (app::WizardPageModel* wizardPage : mWizard->pages())
            names.push_back(wizardPage->pageName().toStdString());
        return names;
    }
    // Lists the head indices in page order, so a comparison with 0, 1, 2 and so on shows that
    // pages and heads are in the same order.
    std::vector<int> headIndices() const
    {
        std::vector<int> indices;
        for (app::WizardPageModel* wizardPage : mWizard->pages())
            if (auto* head = dynamic_cast<app::PrinterWizardHeadPageModel*>(wizardPage))
                indices.push_back(head->headIndex());
        return indices;
    }
    // Counts head pages alone, from 0, and gives null past the last one. With Duo, position 1 is
    // the page named "Head#2", which is wizard page 4.
    app::PrinterWizardHeadPageModel* headPage(int position) const
    {
        int seen = 0;
        for (app::WizardPageModel* wizardPage : mWizard->pages())
            if (auto* head = dynamic_cast<app::PrinterWizardHeadPageModel*>(wizardPage))
                if (seen++ == position)
                    return head;
        return nullptr;
    }
    static QVariant valueOf(const app::WizardPageModel& wizardPage, const char* name)
    {
        // A property that the page does not have gives an invalid QVariant, so a comparison with
        // an expected value fails instead of the test crashing.
        app::PropertyItem* item = wizardPage.getProperty(QString::fromLatin1(name));
        return item != nullptr ? item->value() : QVariant();
    }
    static void set(const app::WizardPageModel& wizardPage, const char* name, const QVariant& value)
    {
        app::PropertyItem* item = wizardPage.getProperty(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->setValue(value);
    }
    // Goes through the page's property item, the route an edited value takes, so the page itself
    // reacts by adding or removing head pages.
    void setHeadCount(int count) { set(printerPage(), "HeadCount", QVariant(count)); }
    // Counts the user's printers, beds, extruders and filaments but no templates. Comparing it
    // before and after shows whether a step stored or removed anything.
    std::size_t userEntries() const
    {
        return mSettings.printers.settingNames().size() + mSettings.beds.settingNames().size() +
               mSettings.extruders.settingNames().size() + mSettings.filaments.settingNames().size();
    }

    // Declared first and so destroyed last: the settings pages and the wizard below were all
    // constructed on this store.
    app::AppSettings mSettings;
    std::unique_ptr<app::PrinterSettingsPageModel> mPrinterPage;
    std::unique_ptr<app::SettingsPage<slicer::Bed<float>>> mBedPage;
    std::unique_ptr<app::SettingsPage<slicer::Extruder<float>>> mExtruderPage;
    std::unique_ptr<app::SettingsWizard> mWizard;
    std::vector<std::string> mAdded;
};

// The pages for a printer with two heads. Positions matter to the tests: the heads start at index
// 3 and the overrides page closes the list at index 5.
const std::vector<std::string> TwoHeadPages{"Source template", "Printer", "Bed", "Head#1", "Head#2",
                                            "Parameter Overrides"};

// A template with one head gives a page named plain "Head", while several heads are numbered from
// 1.
TEST_F(CustomSettingWizardsTest, TheChosenTemplateGivesOneHeadPagePerHead)
{
    struct Case {
        const char* templateName;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"Solo", {"Source template", "Printer", "Bed", "Head", "Parameter Overrides"}},
        {"Duo", TwoHeadPages},
        {"Quad", {"Source template", "Printer", "Bed", "Head#1", "Head#2", "Head#3", "Head#4", "Parameter Overrides"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.templateName);
        start(AppSettingType::Printer);
        chooseTemplate(test.templateName);
        next();
        EXPECT_EQ(pageNames(), test.pages);
        // The head pages are inserted behind the printer page, so its index must not move.
        EXPECT_EQ(mWizard->activePageIndex(), 1) << "the printer page stays active";
        // Four pages do not depend on the head count: template, printer, bed and overrides. For
        // Quad that leaves 8 - 4 = 4 heads.
        EXPECT_EQ(edited().heads.size(), test.pages.size() - 4);
        std::vector<int> expected;
        // Written as k + 4 < size so that no unsigned subtraction is needed. Solo has 5 pages,
        // which gives k = 0 alone and an expected list of {0}.
        for (std::size_t k = 0; k + 4 < test.pages.size(); ++k)
            expected.push_back(int(k));
        EXPECT_EQ(headIndices(), expected);
        EXPECT_EQ(valueOf(printerPage(), "NameEdit").toString().toStdString(), test.templateName);
        ASSERT_EQ(printerPage().interfaceItems().size(), 2u);
        // Both interface items are switched on and locked, so the user sees them but cannot change
        // them.
        for (app::PropertyItem* item : printerPage().interfaceItems()) {
            EXPECT_TRUE(item->value().toBool());
            EXPECT_FALSE(item->enabled());
        }
        // Each head page edits its own head of the printer.
        next(2);
        for (int k = 0; k < int(expected.size()); ++k) {
            goToPage(3 + k);
            // The title is numbered even for a single head: Solo's page is named "Head" but titled
            // "Head#1 properties".
            EXPECT_EQ(headPage(k)->propertyItemListTitle(), QStringLiteral("Head#%1 properties").arg(k + 1));
            set(*headPage(k), "heads[0].movementSize", QVariant::fromValue(QVector2D(50.0f + float(k), 60.0f)));
            // The property is called heads[0] on every head page, yet the write must land in the
            // head that the page stands for. On the third page of Quad, x = 52 has to arrive in
            // heads[2].
            EXPECT_EQ(edited().heads[std::size_t(k)].movementSize.x, 50.0f + float(k));
        }
    }
}

// Raising the count appends copies of the last head, and lowering it drops heads from the end; the
// pages follow in the same step, without leaving the printer page.
TEST_F(CustomSettingWizardsTest, TheHeadCountAddsAndRemovesHeadPagesAndHeads)
{
    struct Case {
        const char* templateName;
        int count;
        std::vector<std::string> pages;
        // The x of each head's movement size: which template head it was copied from.
        std::vector<float> movementX;
    };
    // Duo holds x = 100 and 101, so going to 4 copies the second head twice: 100, 101, 101, 101.
    // Quad cut to 3 keeps 100, 101, 102. Cut to 1, its page keeps the name "Head#1" rather than
    // becoming "Head" as with a template of one head.
    const Case cases[] = {
        {"Duo", 4, {"Source template", "Printer", "Bed", "Head#1", "Head#2", "Head#3", "Head#4", "Parameter Overrides"},
         {100, 101, 101, 101}},
        {"Quad", 1, {"Source template", "Printer", "Bed", "Head#1", "Parameter Overrides"}, {100}},
        {"Quad", 3, {"Source template", "Printer", "Bed", "Head#1", "Head#2", "Head#3", "Parameter Overrides"},
         {100, 101, 102}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.templateName) + " to " + std::to_string(test.count));
        start(AppSettingType::Printer);
        chooseTemplate(test.templateName);
        next();
        setHeadCount(test.count);
        // The head pages were added here without pressing Next, so their models still need
        // testers.
        testModels();
        EXPECT_EQ(pageNames(), test.pages);
        EXPECT_EQ(mWizard->activePageIndex(), 1);
        std::vector<float> x;
        for (const auto& head : edited().heads)
            x.push_back(head.movementSize.x);
        EXPECT_EQ(x, test.movementX);
        // Every head page shows its head after the change.
        for (int k = 0; k < test.count; ++k) {
            goToPage(3 + k);
            EXPECT_EQ(valueOf(*headPage(k), "heads[0].movementSize").value<QVector2D>().x(), test.movementX[k]);
        }
    }

    // A head count equal to the number of head pages changes nothing, whatever the printer holds.
    start(AppSettingType::Printer);
    chooseTemplate("Duo");
    next();
    // Puts three heads behind two head pages on purpose. Asking for 2 must compare with the number
    // of pages and do nothing; a comparison with the printer's heads would cut the third one off.
    edited().heads.resize(3);
    printerPage().onHeadCountChanged(QVariant(2));
    EXPECT_EQ(pageNames(), TwoHeadPages);
    EXPECT_EQ(edited().heads.size(), 3u);
}

TEST_F(CustomSettingWizardsTest, TheNameIsTheTemplatesProductNameMadeFree)
{
    start(AppSettingType::Printer);
    chooseTemplate("Duo");
    next();
    EXPECT_EQ(valueOf(printerPage(), "NameEdit").toString(), QStringLiteral("Duo"));

    // Takes the name "Quad" while the wizard is already open. The suggestion must therefore look
    // at the store when the template is taken, not when the wizard starts.
    Printer taken(1);
    taken.setProductName("Quad");
    mSettings.addSetting(AppSettingType::Printer, taken, mSettings.printers, "Quad", app::SettingImportOptions::Replace,
                         false);
    back();
    chooseTemplate("Quad");
    next();
    const QString name = valueOf(printerPage(), "NameEdit").toString();
    EXPECT_NE(name, QStringLiteral("Quad"));
    // Just the beginning of the suggested name is checked, so the way it is made unique can change
    // without breaking this test.
    EXPECT_TRUE(name.startsWith(QStringLiteral("Quad"))) << name.toStdString();

    // A name in use is refused while typing, with the reason shown.
    auto* edit = printerPage().getProperty(QStringLiteral("NameEdit"));
    // "Existing" is the printer from SetUp. "Mine" below is free and so gets through the same
    // field.
    EXPECT_FALSE(printerPage().nameAccepted(QStringLiteral("Existing")));
    edit->setValue(QStringLiteral("Mine"));
    EXPECT_EQ(valueOf(printerPage(), "NameEdit").toString(), QStringLiteral("Mine"));
}

TEST_F(CustomSettingWizardsTest, TheBedAndHeadPagesStartAtTheGenericTemplatesAndShowTheModelColour)
{
    start(AppSettingType::Printer);
    chooseTemplate("Duo");
    next();
    set(printerPage(), "productName", QStringLiteral("Workshop"));
    next();
    auto& bed = *page<app::PrinterWizardBedPageModel>(app::WizardPageType_PrinterWizardBedPage);
    EXPECT_EQ(bed.bedCombo()->currentText(), QStringLiteral("Generic"));
    EXPECT_EQ(edited().bed.material(), "Steel");
    // The name is made from the printer's product name, "Workshop", plus " Bed". That is why it
    // was set on the printer page before moving on.
    EXPECT_EQ(valueOf(bed, "productName").toString(), QStringLiteral("Workshop Bed"));
    EXPECT_EQ(edited().bed.productName(), "Workshop Bed");
    EXPECT_NE(bed.getProperty(QStringLiteral("modelColor")), nullptr);
    // The page shows a selection of the bed's properties: the model colour is among them, the
    // standby temperature is not.
    EXPECT_EQ(bed.getProperty(QStringLiteral("standByTemperature")), nullptr);

    // Another bed template is copied into the printer; the product name follows the printer's.
    bed.bedCombo()->setCurrentText(QStringLiteral("Glass plate"));
    EXPECT_EQ(edited().bed.material(), "Glass");
    set(bed, "productName", QStringLiteral("Edited"));
    // Leaving the page and entering it again derives the product name anew, so the typed "Edited"
    // gives way to "Workshop Bed". The chosen bed template is kept, because no other printer
    // template was chosen in between.
    back();
    next();
    EXPECT_EQ(bed.bedCombo()->currentText(), QStringLiteral("Glass plate")) << "no new template: the choice stays";
    EXPECT_EQ(edited().bed.productName(), "Workshop Bed");

    next();
    app::PrinterWizardHeadPageModel& head = *headPage(0);
    EXPECT_EQ(head.extruderSelector()->currentText(), QStringLiteral("Generic"));
    // The extruder's name comes from the printer's product name in the same way, without a head
    // number.
    EXPECT_EQ(edited().heads[0].extruder.productName(), "Workshop Extruder");
    EXPECT_NE(head.getProperty(QStringLiteral("modelColor")), nullptr);
    EXPECT_EQ(head.getProperty(QStringLiteral("transmissionNominator")), nullptr);
    // Choosing another extruder template copies it into the head at once, which the nozzle
    // changing to 0.8 shows.
    head.extruderSelector()->setCurrentText(QStringLiteral("Volcano"));
    EXPECT_FLOAT_EQ(edited().heads[0].extruder.nozzleDiameter, 0.8f);
}

TEST_F(CustomSettingWizardsTest, BackAndNextKeepEveryEditUntilAnotherTemplateIsChosen)
{
    start(AppSettingType::Printer);
    chooseTemplate("Duo");
    next();
    set(printerPage(), "NameEdit", QStringLiteral("My printer"));
    set(printerPage(), "buildVolume.size", QVariant::fromValue(QVector3D(300.0f, 310.0f, 320.0f)));
    next();
    auto& bed = *page<app::PrinterWizardBedPageModel>(app::WizardPageType_PrinterWizardBedPage);
    bed.bedCombo()->setCurrentText(QStringLiteral("Glass plate"));
    // Two steps from the bed page at index 2 lead to index 4, the second head, whose extruder is
    // changed next.
    next(2);
    headPage(1)->extruderSelector()->setCurrentText(QStringLiteral("Volcano"));
    next();
    auto& overrides = *page<app::PrinterWizardOverridesPageModel>(app::WizardPageType_PrinterWizardOverridesPage);
    // The list model works on the printer's own overrides and not on a copy, so the entry pushed
    // into the printer below belongs to the list the page shows.
    EXPECT_EQ(overrides.overridesListModel()->overrides(), &edited().overrides());
    edited().overrides().push_back(
        slicer::SlicerParamsOverride(slicer::LayerIndexEventCondition(3, 0), DynamicArray<TarnBinding>{}));

    // Back to the template list and forward again, page by page.
    goToPage(0);
    // Enters the printer, bed and both head pages a second time with the same template still
    // selected. None of them may reload its template values on the way.
    goToPage(5);
    EXPECT_EQ(valueOf(printerPage(), "NameEdit").toString(), QStringLiteral("My printer"));
    EXPECT_EQ(edited().buildVolume.size.x, 300.0f);
    EXPECT_EQ(bed.bedCombo()->currentText(), QStringLiteral("Glass plate"));
    EXPECT_EQ(edited().bed.material(), "Glass");
    EXPECT_EQ(headPage(1)->extruderSelector()->currentText(), QStringLiteral("Volcano"));
    EXPECT_FLOAT_EQ(edited().heads[1].extruder.nozzleDiameter, 0.8f);
    EXPECT_EQ(edited().overrides().size(), 1u);

    // Another template replaces them all.
    goToPage(0);
    chooseTemplate("Solo");
    // Solo has a single head page, so the overrides page is now at index 4 instead of 5.
    goToPage(4);
    EXPECT_EQ(valueOf(printerPage(), "NameEdit").toString(), QStringLiteral("Solo"));
    EXPECT_EQ(edited().buildVolume.size.x, 210.0f);
    EXPECT_EQ(edited().heads.size(), 1u);
    EXPECT_EQ(bed.bedCombo()->currentText(), QStringLiteral("Generic"));
    EXPECT_EQ(edited().bed.material(), "Steel");
    EXPECT_EQ(edited().overrides().size(), 0u);
    // The list model has to point at the overrides of the printer being edited now. The row count
    // is checked as well, because a correct pointer alone would not show that the old row is gone.
    EXPECT_EQ(overrides.overridesListModel()->overrides(), &edited().overrides());
    EXPECT_EQ(overrides.overridesListModel()->rowCount(), 0) << "the replaced overrides are no longer shown";
    EXPECT_EQ(mAdded, std::vector<std::string>{}) << "nothing is stored before Finish";
}

TEST_F(CustomSettingWizardsTest, FinishStoresThePrinterWithItsComponentsAndCancelStoresNothing)
{
    const std::size_t before = userEntries();
    start(AppSettingType::Printer);
    chooseTemplate("Duo");
    goToPage(5);
    // Cancel is pressed on the last page with everything filled in, the point where the most could
    // have been stored by mistake.
    mWizard->onCancelPressed();
    EXPECT_EQ(userEntries(), before);
    EXPECT_TRUE(mAdded.empty());

    start(AppSettingType::Printer);
    chooseTemplate("Duo");
    next();
    set(printerPage(), "NameEdit", QStringLiteral("Two heads"));
    goToPage(5);
    const std::string templateId = mSettings.printerTemplates.getSettingByName("Duo").id();
    mWizard->onOKPressed();
    // The last page reports whether Finish went through; it stays false when storing is refused,
    // as the next test checks.
    EXPECT_TRUE(mWizard->pages().back()->okAccepted());
    ASSERT_TRUE(mSettings.printers.hasSetting("Two heads"));
    const Printer& stored = mSettings.printers.getSettingByName("Two heads");
    // The id is the template's id with a fixed marker appended, which links the stored printer to
    // its source and lets isWizardCreatedSetting recognise it.
    EXPECT_EQ(stored.id(), templateId + "[created with wizard]");
    EXPECT_TRUE(mSettings.isWizardCreatedSetting(AppSettingType::Printer, "Two heads"));
    EXPECT_EQ(stored.heads.size(), 2u);
    EXPECT_EQ(mSettings.actSetting(AppSettingType::Printer), "Two heads");
    // Beds and extruders are stored under their instance ids, while the printer is stored under
    // the typed name.
    EXPECT_TRUE(mSettings.beds.hasSetting(stored.bed.instanceId()));
    EXPECT_TRUE(mSettings.extruders.hasSetting(stored.heads[0].extruder.instanceId()));
    EXPECT_EQ(stored.heads[1].filament.productName(), "PLA") << "the heads take the active filament";
    // One bed, one extruder shared by the equal heads, the printer: all in the one Finish.
    EXPECT_EQ(userEntries(), before + 3);
    ASSERT_EQ(mAdded.size(), 3u);
    // The components are reported before the printer that uses them, so the printer has to be the
    // last entry.
    EXPECT_EQ(mAdded.back(), "Printer:Two heads");
}

TEST_F(CustomSettingWizardsTest, AFinishThatCannotStoreKeepsTheWizardOpenAndChangesNothing)
{
    // The two functions capture by reference and run inside the loop, when the wizard has been
    // started; they must not outlive this test's locals.
    struct Case {
        const char* what;
        // Makes the Finish fail, and undoes that.
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    Printer taken(1);
    taken.setProductName("Taken");
    const Case cases[] = {
        {"no active filament for the heads",
         [&] { mSettings.deleteSetting(AppSettingType::Filament, "PLA"); },
         [&] { addActiveFilament(); }},
        {"the name was taken meanwhile",
         [&] {
             // The name is read when the case runs, because it is not known beforehand: the first
             // case has already stored a printer as "Duo", so this run suggests another name.
             const std::string typed = valueOf(printerPage(), "NameEdit").toString().toStdString();
             mSettings.addSetting(AppSettingType::Printer, taken, mSettings.printers, typed,
                                  app::SettingImportOptions::Replace, false);
         },
         [&] { set(printerPage(), "NameEdit", QStringLiteral("Duo mine")); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        start(AppSettingType::Printer);
        chooseTemplate("Duo");
        goToPage(5);
        // Spoiled on the last page, after every Next has gone through, so that Finish is the step
        // that must notice.
        test.spoil();
        // Counted after spoiling, because spoiling itself adds or removes an entry. The list of
        // added names is cleared for the same reason.
        const std::size_t before = userEntries();
        mAdded.clear();
        auto& overrides = *page<app::PrinterWizardOverridesPageModel>(app::WizardPageType_PrinterWizardOverridesPage);
        mWizard->onOKPressed();
        EXPECT_FALSE(overrides.okAccepted()) << "the wizard stays open";
        EXPECT_FALSE(overrides.refusalText().isEmpty());
        EXPECT_EQ(userEntries(), before);
        EXPECT_TRUE(mAdded.empty());
        // A refused Finish must leave the edited printer's id without the marker. If it stayed,
        // the retry would append it twice and the id check at the end of the loop would fail.
        EXPECT_FALSE(app::AppSettings::isWizardCreatedId(edited().id())) << "a later Finish marks it once";

        // Mended, the same Finish goes through.
        test.mend();
        // Pressed again on the same wizard without going back, so the refusal must be decided
        // afresh and its text cleared.
        mWizard->onOKPressed();
        EXPECT_TRUE(overrides.okAccepted());
        EXPECT_TRUE(overrides.refusalText().isEmpty());
        // The name differs per case, the suggested one first and "Duo mine" second, so it is read
        // from the active printer, which Finish sets.
        const std::string stored = mSettings.actSetting(AppSettingType::Printer);
        EXPECT_NE(stored, "Existing");
        EXPECT_EQ(mSettings.printers.getSettingByName(stored).id(),
                  mSettings.printerTemplates.getSettingByName("Duo").id() + "[created with wizard]");
    }
}

TEST_F(CustomSettingWizardsTest, TheStartWizardCommandShowsTheWizardOfThePagesType)
{
    struct Case {
        AppSettingType type;
        std::string title;
        std::vector<int> pages;
    };
    // The page types are given as numbers, so the test also pins the enumerators' values. Bed has
    // no wizard: the command still reaches the host, with an empty title and no pages.
    const Case cases[] = {
        {AppSettingType::Printer, "Add printer wizard", {4, 5, 6, 7, 8}},
        {AppSettingType::Filament, "Add filament wizard", {9, 10, 11}},
        {AppSettingType::Bed, "", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(app::AppSettings::settingTypeName(test.type));
        std::vector<app::WizardShowParams> shown;
        app::SettingsPageHost host;
        // Records what would be shown and returns at once, so no window opens.
        host.runWizard = [&shown](const app::WizardShowParams& params) {
            shown.push_back(params);
            return -1;
        };
        // The same bed page class serves all three cases; the type argument alone decides which
        // wizard is started.
        app::SettingsPage<slicer::Bed<float>> page(host, mSettings, customWizardDictionary(), test.type, mSettings.beds,
                                                   true);
        page.onClicked_startWizard();
        EXPECT_TRUE(shown.empty()) << "the wizard opens once the click's handler has returned";
        // The command only queues the wizard, and this delivers it. Without running the event loop
        // the list would stay empty.
        QCoreApplication::processEvents();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, test.title);
        std::vector<int> types;
        for (const app::WizardPageData& description : shown[0].pages) {
            types.push_back(static_cast<int>(description.pageType));
            EXPECT_TRUE(description.useNameValidation);
            EXPECT_TRUE(description.showAddOverrideButton);
        }
        EXPECT_EQ(types, test.pages);
    }
}

TEST_F(CustomSettingWizardsTest, PagesWithoutTheirWizardsOtherPagesLogAndStoreNothing)
{
    using app::WizardPageData;
    const WizardPageType alone[] = {app::WizardPageType_PrinterWizardPage2,
                                    app::WizardPageType_PrinterWizardBedPage,
                                    app::WizardPageType_PrinterWizardHeadPage,
                                    app::WizardPageType_PrinterWizardOverridesPage,
                                    app::WizardPageType_FilamentWizardPage2,
                                    app::WizardPageType_FilamentWizardOverridesPage};
    const std::size_t before = userEntries();
    // Each page is made the wizard's single page, activated and finished, so whatever it would
    // normally get from the printer, filament or template page is absent. The entry count after
    // the loop covers all six.
    for (WizardPageType type : alone) {
        SCOPED_TRACE(static_cast<int>(type));
        WizardPageData description;
        description.pageType = type;
        DynamicArray<app::WizardPageModel*> pages{mWizard->createPageModel(description)};
        ASSERT_NE(pages.front(), nullptr);
        mWizard->setPages(std::move(pages));
        mWizard->setActivePage(0, true);
        testModels();
        mWizard->onOKPressed();
    }
    EXPECT_EQ(userEntries(), before);
}

TEST_F(CustomSettingWizardsTest, TheFilamentWizardTakesTheTemplateKeepsEditsAndStoresANewFilament)
{
    start(AppSettingType::Filament);
    // The filament wizard has three fixed pages, so unlike the printer wizard its indices do not
    // depend on the template.
    ASSERT_EQ(pageNames(), (std::vector<std::string>{"Source template", "Filament", "Parameter Overrides"}));
    chooseTemplate("Silk PLA");
    next();
    auto& filament = *page<app::FilamentWizardPage2Model>(app::WizardPageType_FilamentWizardPage2);
    EXPECT_EQ(valueOf(filament, "NameEdit").toString(), QStringLiteral("Silk PLA"));
    EXPECT_EQ(valueOf(filament, "color").value<QVector3D>(), QVector3D(0.25f, 0.5f, 0.75f));
    EXPECT_FLOAT_EQ(filament.editedFilament()->density, 1.24f);
    EXPECT_EQ(filament.propertyItemListModel()->id(), "FilamentWizardPage2");

    set(filament, "NameEdit", QStringLiteral("My silk"));
    set(filament, "density", QVariant(1.3f));
    // Goes back to the template list and forward again without choosing anything, so the edited
    // name and density must both survive.
    goToPage(0);
    goToPage(2);
    EXPECT_EQ(valueOf(filament, "NameEdit").toString(), QStringLiteral("My silk"));
    EXPECT_FLOAT_EQ(filament.editedFilament()->density, 1.3f);

    goToPage(0);
    chooseTemplate("Tough PETG");
    next();
    EXPECT_EQ(valueOf(filament, "NameEdit").toString(), QStringLiteral("Tough PETG"));
    EXPECT_FLOAT_EQ(filament.editedFilament()->density, 1.27f);
    // Returning to the first template counts as choosing another one: its values are taken again
    // and the earlier edits, "My silk" and 1.3, are gone. That is why the filament is stored as
    // "Silk PLA" below.
    back();
    chooseTemplate("Silk PLA");
    goToPage(2);
    const std::string templateId = mSettings.filamentTemplates.getSettingByName("Silk PLA").id();
    EXPECT_TRUE(mAdded.empty()) << "nothing is stored before Finish";
    mWizard->onOKPressed();
    ASSERT_TRUE(mSettings.filaments.hasSetting("Silk PLA"));
    EXPECT_EQ(mSettings.filaments.getSettingByName("Silk PLA").id(), templateId + "[created with wizard]");
    EXPECT_EQ(mSettings.actSetting(AppSettingType::Filament), "Silk PLA");

    // A second run suggests a free name and stores a second entry.
    start(AppSettingType::Filament);
    chooseTemplate("Silk PLA");
    goToPage(2);
    // Reads the filament page from the new page list, since the reference taken above belongs to
    // the first run.
    const QString second = valueOf(*mWizard->pages()[1], "NameEdit").toString();
    EXPECT_NE(second, QStringLiteral("Silk PLA"));
    mWizard->onOKPressed();
    EXPECT_TRUE(mSettings.filaments.hasSetting(second.toStdString()));
    // Two runs give exactly two entries in order, so the filament wizard stores nothing besides
    // the filament itself.
    EXPECT_EQ(mAdded, (std::vector<std::string>{"Filament:Silk PLA", "Filament:" + second.toStdString()}));
}

} // namespace
} // namespace tarn::test
