// The application, keyboard and slicer pages of the settings dialog over small stores: the items
// and what they write, the shortcuts and their reset, the profile selector and its guard.
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/KeyInputPropertyItem.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/GeneralSettingsPageModel.h"
#include "tarnAppCore/settingsPages/KeyboardSettingsPageModel.h"
#include "tarnAppCore/settingsPages/SlicerSettingsPageModel.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/ComboTabItem.h"
#include "tarnAppCore/qmlModels/SlicerModeHandler.h"
#include "tarnAppCore/qmlModels/StrategiesComboTabModel.h"
#include "tarnAppCore/qmlModels/StrategySummaryModel.h"

namespace tarn::test {
namespace {

using app::AppSettingType;
using app::PropertyItem;

// One dictionary shared by the tests of this suite, built on first use. It is not initialised
// here, because the pages under test only need one to be handed to them. The statistics test,
// which reads real parameters, fills a dictionary of its own.
app::SlicerParameterDictionary& ownPagesDictionary()
{
    static app::SlicerParameterDictionary dictionary;
    return dictionary;
}

// Writes each top-level item as its shown name and the number of items that flattening it alone
// returns, such as "Rendering:3". One comparison then checks the order, the names and the sizes of
// the categories.
std::vector<std::string> categoriesOf(const app::PropertyItemListModel& model)
{
    std::vector<std::string> names;
    for (PropertyItem* item : model.items())
        names.push_back(item->viewName().toStdString() + ":" + std::to_string(model.flattenPropertyItems({item}).size()));
    return names;
}

// Gives null when the page has no item of that name, so a test that casts the result checks the
// cast pointer before using it.
PropertyItem* pageItem(const app::SettingsPageModel& page, const char* name)
{
    return page.findPropertyItemByName(QString::fromLatin1(name));
}

// The callbacks made by host() capture this fixture, so a page must not outlive it. A local page
// ends with the test body, and the pages of the derived fixture are members destroyed before the
// ones declared here.
class OwnSettingsPagesTest : public ::testing::Test {
protected:
    // Replaces the application around the page with recorders: messages, write-back requests and
    // resets are noted in the fields below, and each question is answered with mAnswer.
    app::SettingsPageHost host()
    {
        app::SettingsPageHost result;
        result.showMessage = [this](const QString& title, const QString& text, const QStringList&, const QString&) {
            mMessages.push_back((title + ": " + text).toStdString());
            return mAnswer;
        };
        // Stores the name of the profile that is active at the moment of the call, not the one
        // active afterwards. This lets a test prove that the write-back came before the switch.
        result.actualizeSettings = [this] { mActualized.push_back(mSettings.actSetting(AppSettingType::Slicer)); };
        result.resetAllSettings = [this] { ++mResetAll; };
        return result;
    }

    app::AppSettings mSettings;
    std::vector<std::string> mMessages;
    std::vector<std::string> mActualized;
    int mResetAll = 0;
    // The index of the button that showMessage reports as pressed. 0 is the first button, and a
    // test changes it before the call that asks.
    int mAnswer = 0;
};

TEST_F(OwnSettingsPagesTest, TheGeneralPageWritesThePreferencesAndTheSettersGoThroughIt)
{
    // Set before the page exists, so the 7 read from the item further down proves that the page
    // loads stored values and does not start from a default.
    mSettings.generalSettings.setMaxAsynchronousProcesses(7);
    auto page = std::make_unique<app::GeneralSettingsPageModel>(host(), mSettings, ownPagesDictionary());
    EXPECT_EQ(mSettings.generalSettings.page(), page.get());
    page->initProperties(0);
    page->updateItemsFromSetting(std::string());
    // Attached once the items are filled. From here on, a change that breaks the item model's
    // contract ends the test run at once instead of being recorded as a failure.
    QAbstractItemModelTester tester(page->propertyItemListModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(categoriesOf(*page->propertyItemListModel()),
              (std::vector<std::string>{"Application:5", "Asynchronous Layer Sequences:3", "Rendering:3"}));
    const auto last = page->propertyItemListModel()->flattenPropertyItems({page->propertyItemListModel()->items()[0]});
    EXPECT_EQ(last.back()->name().toStdString(), "StartOnPrepare");

    // The limits of the sequences item hold, and an item writes its preference.
    auto* sequences = qobject_cast<app::NumericPropertyItem*>(pageItem(*page, "MaxAsynchronousProcesses"));
    ASSERT_NE(sequences, nullptr);
    EXPECT_EQ(sequences->value().toInt(), 7);
    // The item limits typed values to 1 to 100 before it stores them: "500" becomes 100, "0"
    // becomes 1, and "12" lies inside the range and passes unchanged.
    for (const auto& [typed, stored] : std::vector<std::pair<const char*, int>>{{"500", 100}, {"0", 1}, {"12", 12}}) {
        sequences->validateAndUpdateFromDisplayValue(QString::fromLatin1(typed), 0);
        EXPECT_EQ(mSettings.generalSettings.maxAsynchronousProcesses(), stored) << typed;
    }
    // The setters reach the field through the page's item, which shows the value.
    mSettings.generalSettings.setUIScale(1.5f);
    EXPECT_FLOAT_EQ(mSettings.generalSettings.uiScale(), 1.5f);
    auto* scale = qobject_cast<app::DecimalSliderPropertyItem*>(pageItem(*page, "UIScale"));
    ASSERT_NE(scale, nullptr);
    EXPECT_FLOAT_EQ(scale->value().toFloat(), 1.5f);
    // The slider does not report itself as updating live, and its small step is a quarter, so 1.5
    // is one of the values it can reach by stepping.
    EXPECT_FALSE(scale->liveUpdate());
    EXPECT_DOUBLE_EQ(scale->stepSmall(), 0.25);
    mSettings.generalSettings.setCameraControlMode(app::CameraControlMode::Direct);
    EXPECT_EQ(mSettings.generalSettings.cameraControlMode(), app::CameraControlMode::Direct);
    // The item holds the enum as a plain integer, and Direct is the entry with the value 0.
    EXPECT_EQ(pageItem(*page, "CameraControlMode")->value().toInt(), 0);
    pageItem(*page, "UseHQGCodeShaders")->setValue(QVariant(false));
    EXPECT_FALSE(mSettings.generalSettings.useHQGCodeShaders());

    // The reset asks the application; the page leaves the settings when it goes.
    page->onResetToDefaultPressed();
    EXPECT_EQ(mResetAll, 1);
    // Destroying the page must clear the pointer the settings hold to it. The setter below would
    // otherwise go through an item that no longer exists; with no page it writes the field
    // directly.
    page.reset();
    EXPECT_EQ(mSettings.generalSettings.page(), nullptr);
    mSettings.generalSettings.setUIScale(2.0f);
    EXPECT_FLOAT_EQ(mSettings.generalSettings.uiScale(), 2.0f);
}

TEST_F(OwnSettingsPagesTest, TheKeyboardPageShowsTheCategorisedActionsAndResetsThem)
{
    // The default shortcuts go into the settings first and from there into the handler, so the
    // page and the handler start from the same bindings.
    mSettings.keyboardSettings.settings = app::KeyboardHandler::createDefaultSettings();
    app::KeyboardHandler keyboard;
    keyboard.setSettings(mSettings.keyboardSettings);
    app::KeyboardSettingsPageModel page(host(), mSettings, ownPagesDictionary(), keyboard);
    page.initProperties(0);
    page.updateAllItems();
    QAbstractItemModelTester tester(page.propertyItemListModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(categoriesOf(*page.propertyItemListModel()),
              (std::vector<std::string>{"General:13", "File operations:6", "Transformation:4"}));
    // The Escape action exists in the handler, as the lookup further down shows, but the page
    // offers no item for it, so its key cannot be changed here.
    EXPECT_EQ(page.findPropertyItemByName(QStringLiteral("Escape")), nullptr);
    PropertyItem* copy = page.findPropertyItemByName(QStringLiteral("Copy"));
    ASSERT_NE(copy, nullptr);
    // Copy is listed with its key for information only: the item is disabled but still shows the
    // shortcut.
    EXPECT_FALSE(copy->enabled());
    EXPECT_EQ(copy->value().toString().toStdString(), "Control+C");

    // The item of a key; none for a free key or a key of an action without item.
    const app::TarnAction* fit = keyboard.action(app::TarnActionType::FitSelectionToScreen);
    ASSERT_TRUE(fit != nullptr && !fit->keys.empty());
    app::KeyInputPropertyItem* fitItem = page.itemForKey(fit->keys.front());
    ASSERT_NE(fitItem, nullptr);
    EXPECT_EQ(fitItem->actionType(), app::TarnActionType::FitSelectionToScreen);
    // A key with two modifiers that the default shortcuts leave unbound, built from its encoded
    // form as the lookup expects it.
    app::TarnKeyboardKey free;
    free.encodedKey = app::TarnKeyboardKey::getKeyEventAsUInt64(Qt::Key_F12, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(page.itemForKey(free), nullptr);
    const app::TarnAction* escape = keyboard.action(app::TarnActionType::Escape);
    ASSERT_TRUE(escape != nullptr && !escape->keys.empty());
    EXPECT_EQ(page.itemForKey(escape->keys.front()), nullptr);

    // The key moved to another action, then everything reset.
    auto* move = static_cast<app::KeyInputPropertyItem*>(page.findPropertyItemByName(QStringLiteral("Select Move Tool")));
    // The static cast keeps a null pointer null, so checking after the cast still catches a
    // missing item.
    ASSERT_NE(move, nullptr);
    // As the key input item moves a taken key: away from its action first.
    const app::TarnKeyboardKey taken = fit->keys.front();
    // The key is released before it is bound again, so at no point do two actions hold it. That is
    // why the key was copied by value above: this call takes it away from the action it was read
    // from.
    keyboard.unboundKey(taken);
    keyboard.boundKeyToAction(app::TarnActionType::SelectMoveTool, taken);
    page.updateAllItems();
    EXPECT_EQ(page.itemForKey(taken), move);
    EXPECT_TRUE(move->isKeyModified());
    page.onResetToDefaultPressed();
    // The cast relies on the flattened list of this page holding key input items and nothing else.
    for (PropertyItem* item : page.propertyItemListModel()->flattenedPropertyItems())
        EXPECT_FALSE(static_cast<app::KeyInputPropertyItem*>(item)->isKeyModified()) << item->name().toStdString();
    // Compares with the pointer fetched before the reset. The same item object must answer for the
    // key again, so the reset has to update the items in place.
    EXPECT_EQ(page.itemForKey(taken), fitItem);
}

// Adds a slicer page over two profiles, Alpha and Beta, with Alpha active and selected when a test
// starts.
class SlicerPageTest : public OwnSettingsPagesTest {
protected:
    void SetUp() override
    {
        for (const char* name : {"Alpha", "Beta"}) {
            app::SlicerSettingParams strategy;
            mSettings.slicerSettings.addSetting(name, strategy, app::SettingImportOptions::Replace);
        }
        mSettings.slicerSettings.setActSetting("Alpha");
        // The editor comes before the page, which takes it by reference and shows it as its
        // overrides list.
        mEditor = std::make_unique<app::OverridesListModel>(nullptr, 0, app::OverridesEditorContext{});
        mPage = std::make_unique<app::SlicerSettingsPageModel>(host(), mSettings, ownPagesDictionary(), *mEditor);
        mTester = std::make_unique<QAbstractItemModelTester>(mPage.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        mPage->initProperties(0);
        mPage->setSelectedItem(std::string("Alpha"));
        // Selecting the first profile may already have asked for a write-back. Clearing the record
        // leaves each test with the requests it causes itself.
        mActualized.clear();
    }

    app::ChoicesPropertyItem& selector() const { return *mPage->actSettingCombo(); }

    // Reads the rows of the selector's list model in order, so a comparison checks the sorting as
    // well as the names.
    std::vector<std::string> choices() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < selector().enumListModel()->rowCount(); ++row)
            names.push_back(selector().enumListModel()->itemByIndex(row)->viewName.toStdString());
        return names;
    }

    // The order of these three matters. Members are destroyed in reverse, so the model tester goes
    // before the page it watches, and the page before the editor it refers to.
    std::unique_ptr<app::OverridesListModel> mEditor;
    std::unique_ptr<app::SlicerSettingsPageModel> mPage;
    std::unique_ptr<QAbstractItemModelTester> mTester;
};

TEST_F(SlicerPageTest, TheSelectorWritesTheLiveEditorBackBeforeAnotherProfileBecomesActive)
{
    EXPECT_EQ(mPage->overridesListModel(), mEditor.get());
    EXPECT_EQ(choices(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(selector().currentText().toStdString(), "Alpha");

    // The active profile again: nothing written, nothing changed.
    QSignalSpy changes(mPage.get(), &app::SettingsPageModel::editedSettingNameChanged);
    // The guard under test: choosing the profile that is already active must not ask for a
    // write-back or announce a change.
    selector().setCurrentText(std::string("Alpha"));
    EXPECT_TRUE(mActualized.empty());
    EXPECT_EQ(changes.count(), 0);

    // Another profile: the live state goes into Alpha while Alpha is still active.
    selector().setCurrentText(std::string("Beta"));
    // The recorded name is the profile active during the callback. "Beta" here would mean that the
    // switch came first and that Alpha's live edits had been written into the wrong profile.
    EXPECT_EQ(mActualized, (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(mSettings.actSetting(AppSettingType::Slicer), "Beta");
    EXPECT_EQ(mPage->editedSettingName(), "Beta");

    // Choosing in the list activates as well, and the selector follows.
    mPage->setSelectedItem(std::string("Alpha"));
    EXPECT_EQ(selector().currentText().toStdString(), "Alpha");
    // The second entry is Beta: leaving it through the list writes the live state back just as
    // leaving Alpha through the selector did.
    EXPECT_EQ(mActualized, (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(SlicerPageTest, RenamesAddsAndRemovalsReachTheSelectorAtOnce)
{
    // Accepting the name renames the edited profile, so Alpha disappears from the list and Gamma
    // takes its place after Beta.
    ASSERT_TRUE(mPage->validateSettingNameEditBox(QStringLiteral("Gamma")));
    EXPECT_EQ(choices(), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(selector().currentText().toStdString(), "Gamma");
    mPage->onClicked_duplicateSetting();
    // The page picks the name of the copy itself, so the test reads it back instead of assuming
    // how it is formed.
    const std::string copy = mPage->editedSettingName();
    EXPECT_EQ(choices().size(), 3u);
    EXPECT_EQ(selector().currentText().toStdString(), copy);
    mPage->onClicked_deleteSetting();
    EXPECT_FALSE(mSettings.slicerSettings.hasSetting(copy));
    EXPECT_EQ(choices().size(), 2u);
}

// A name that is taken is refused in a message that quotes it as written (the message shows
// markup), and the setting keeps its name.
TEST_F(SlicerPageTest, ARefusedNameIsQuotedAsWritten)
{
    const std::string taken = "<font size=7>Taken";
    mSettings.addSetting(AppSettingType::Slicer, mSettings.slicerSettings.getSettingByName("Beta"),
                         mSettings.slicerSettings, taken, app::SettingImportOptions::Replace, true);
    const std::string before = mPage->editedSettingName();
    EXPECT_FALSE(mPage->validateSettingNameEditBox(QString::fromStdString(taken)));
    // Pending events are run before counting, so a message that the page posts to the event loop
    // instead of showing directly is seen too.
    QCoreApplication::processEvents();
    ASSERT_EQ(mMessages.size(), 1u);
    // Quotes and angle brackets must arrive as entities. The next check makes sure that the raw
    // name does not appear as well, since the message would treat it as formatting.
    EXPECT_NE(mMessages[0].find("&quot;&lt;font size=7&gt;Taken&quot;"), std::string::npos) << mMessages[0];
    EXPECT_EQ(mMessages[0].find(taken), std::string::npos) << mMessages[0];
    EXPECT_EQ(mPage->editedSettingName(), before);
}

TEST_F(SlicerPageTest, TheResetAsksAndAFactoryStrategyThatCannotBeReadIsShown)
{
    app::SlicerSettingParams& alpha = mSettings.slicerSettings.getSettingByName("Alpha");
    mAnswer = 1; // "No"
    mPage->onResetToDefaultPressed();
    // The one message is the question itself. Answering 1 ends the reset there, so no second
    // message follows.
    EXPECT_EQ(mMessages.size(), 1u);
    mAnswer = 0;
    mPage->onResetToDefaultPressed();
    // The store has no archive here, so the factory strategy cannot be read: shown, nothing changed.
    ASSERT_EQ(mMessages.size(), 3u);
    EXPECT_NE(mMessages[2].find("cannot be reset"), std::string::npos) << mMessages[2];
    // Compares addresses: the failed reset must leave the stored object in place, not swap it for
    // a new one of the same name.
    EXPECT_EQ(&mSettings.slicerSettings.getSettingByName("Alpha"), &alpha);
    EXPECT_EQ(mSettings.slicerSettings.settingNames().size(), 2u);
}

TEST_F(SlicerPageTest, TheLockedProfileIsUnlockedByItsIconInsteadOfOpeningTheDialog)
{
    std::vector<std::string> opened;
    mPage->showSettingsDialog = [&opened](AppSettingType, const std::string& name) { opened.push_back(name); };
    mPage->onClicked_GoToSlicerSettings();
    EXPECT_EQ(opened, (std::vector<std::string>{"Alpha"}));
    QSignalSpy lock(mPage.get(), &app::SlicerSettingsPageModel::actSettingLockedChanged);
    // Set twice on purpose. The second call changes nothing, so the signal is expected once.
    mPage->setActSettingLocked(true);
    mPage->setActSettingLocked(true);
    EXPECT_EQ(lock.count(), 1);
    // The same click that opened the dialog above now unlocks the profile: the count of opened
    // dialogs stays at 1, and the settings gain an unlocked profile that becomes the selected one.
    mPage->onClicked_GoToSlicerSettings();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(mPage->actSettingLocked());
    EXPECT_TRUE(mSettings.slicerSettings.hasSetting(app::AppSettings::UnlockedProjectEmbeddedSettingName));
    EXPECT_EQ(selector().currentText().toStdString(), app::AppSettings::UnlockedProjectEmbeddedSettingName);
}

// The page's own strategy tabs choose whose statistics it shows, and an edit reported by the
// overrides editor computes them anew.
TEST_F(SlicerPageTest, TheTabsChooseTheStatisticsAndEditsRecomputeThem)
{
    slicer::installAreaProcessingTypes();
    // This strategy, the dictionary and the services are locals that the summary model is given
    // pointers or references to, while the page that will own that model is a member and lives
    // longer. The reset of the page at the end of the test settles this.
    app::SlicerSettingParams strategy;
    app::SlicerDefaultSetup().apply(strategy.paramsHandler);
    app::SlicerParameterDictionary dictionary;
    dictionary.init(strategy.paramsHandler.baseParameters());
    mSettings.printers.addSetting("Printer", slicer::FdmPrinter<float>(1), app::SettingImportOptions::Replace);
    mSettings.printers.setActSetting("Printer");
    app::ApplicationServices services;
    services.setWorkingStrategy(&strategy);
    services.projectHandler().newProject("Statistics");
    app::SequenceIdHandler& registry = services.sequenceIdHandler();
    // The registry has to know the strategies before the panels and the tabs are built on it.
    registry.discoverStrategies(strategy);
    app::SlicerModeHandler panels(nullptr, strategy, registry);
    panels.discoverStrategies(strategy);

    QObject owner;
    auto tabs = std::make_unique<app::StrategiesComboTabModel>(owner, registry, services, false);
    // Detached from its QObject parent, so that the unique pointer moved into the page below is
    // the only owner.
    tabs->setParent(nullptr);
    tabs->onStrategiesChanged(registry.strategyList());
    // The raw pointer is taken before the move, which leaves the unique pointer empty.
    app::StrategiesComboTabModel* strip = tabs.get();
    mPage->setStrategyModels(std::move(tabs),
                             std::make_unique<app::StrategySummaryModel>(
                                 panels, registry,
                                 app::StrategyStatsSources{&mSettings, &services.prepareProject(), &strategy, &dictionary},
                                 nullptr));
    app::StrategySummaryModel* summary = mPage->strategySummaryModel();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(mPage->strategiesComboTabModelVariant().value<QObject*>(), strip);
    EXPECT_EQ(mPage->strategySummaryModelVariant().value<QObject*>(), summary);

    // The tab is looked up by name because its position depends on the order in which the
    // strategies were discovered. If it is missing, the index stays -1 and the assertion stops the
    // test before the click.
    int fine = -1;
    for (std::size_t i = 0; i < strip->tabs().size(); ++i)
        if (strip->tabs()[i]->name() == QStringLiteral("Fine"))
            fine = static_cast<int>(i);
    ASSERT_GE(fine, 0);
    strip->onTabClicked(fine, false);
    EXPECT_EQ(summary->selectedTabName(), QStringLiteral("Fine"));
    EXPECT_TRUE(summary->statistics().startsWith(QStringLiteral("<b>Base Parameters</b>")))
        << summary->statistics().toStdString();
    EXPECT_EQ(registry.currentStrategy(), "Easy") << "the page's tabs choose no strategy for the objects";

    // The nozzle temperature changed and the editor reporting an edit: the text follows.
    summary->setActive(true);
    // The spy starts after the activation, so a recomputation caused by becoming active is not
    // counted with the one caused by the edit.
    QSignalSpy changed(summary, &app::StrategySummaryModel::statisticsChanged);
    // Written straight into the parameters, which notifies nobody. The editor's signal on the next
    // line is what tells the summary to compute again.
    strategy.paramsHandler.baseParameters().segmentParams.temperature = 213.0f;
    mEditor->bindingsChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(summary->statistics().contains(QStringLiteral("213"))) << summary->statistics().toStdString();
    // Destroys the page together with the tabs and the summary it took over, while the strategy,
    // registry and services they use are still alive.
    mPage.reset();
}

} // namespace
} // namespace tarn::test
