// The strategy wizard's three pages over the program's strategy registry: the choices of the
// "Features" page and how they follow each other, the feature groups of the second page, the
// empty third page, the tooltip panel, and a Finish that makes and changes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>

#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/ParamsQuantity.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/TooltipHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/StrategyWizardCustomData.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage1Model.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage2Model.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage3Model.h"

namespace tarn::test {
namespace {

using app::PropertyItem;
using app::WizardPageType;

// Built on the first call and shared by all tests of this program, because it is filled from the
// complete default setup. The object is created with new and not deleted, so no destructor runs at
// exit while something may still refer to it.
app::SlicerParameterDictionary& strategyWizardDictionary()
{
    static app::SlicerParameterDictionary* shared = [] {
        auto* result = new app::SlicerParameterDictionary;
        // Static, so that the base parameters handed to init() below live as long as the
        // dictionary built from them.
        static app::SlicerSettingParams strategy;
        // The defaults have to be in place before init(), which is given the base parameters of
        // this handler.
        app::SlicerDefaultSetup().apply(strategy.paramsHandler);
        result->init(strategy.paramsHandler.baseParameters());
        return result;
    }();
    return *shared;
}

std::vector<std::string> viewNames(const app::PropertyItemListModel& model)
{
    // The names keep the order of the list, so a comparison with an expected vector checks the
    // order of the items as well as their texts.
    std::vector<std::string> names;
    for (PropertyItem* item : model.items())
        names.push_back(item->viewName().toStdString());
    return names;
}

// The three pages made by the wizard, as the application shows them.
class StrategyWizardPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The wizard gets its host here, before makePages() asks it for page models. The host
        // holds plain pointers to members of this fixture and to the shared dictionary, and owns
        // none of them.
        mWizard = std::make_unique<app::SettingsWizard>(nullptr, mSettings, strategyWizardDictionary());
        app::StrategyWizardHost host;
        host.strategies = &mServices.sequenceIdHandler();
        host.tooltips = &mTooltips;
        host.overridesContext.dictionary = &strategyWizardDictionary();
        mWizard->setStrategyWizardHost(host);
    }

    // Kept apart from SetUp() so that a test can first change the registry the pages start from,
    // as the test with the taken name does. Each test calls it before it uses features, groups or
    // tweaks.
    void makePages()
    {
        DynamicArray<app::WizardPageModel*> pages;
        // The order of the types is the order of the pages: index 0 is the features page, 1 the
        // feature groups, 2 the tweaking page. The casts below and the activePageIndex() checks of
        // the tests depend on it.
        for (WizardPageType type : {WizardPageType::WizardPageType_StrategyWizardPage1,
                                    WizardPageType::WizardPageType_StrategyWizardPage2,
                                    WizardPageType::WizardPageType_StrategyWizardPage3}) {
            app::WizardPageData description;
            description.pageType = type;
            pages.push_back(mWizard->createPageModel(description));
        }
        mWizard->setPages(std::move(pages));
        mWizard->setActivePage(0, true);
        // The pages are read back from the wizard. qobject_cast gives null for a page of another
        // class, so the three assertions also check that each page type produced its own model.
        features = qobject_cast<app::StrategyWizardPage1Model*>(mWizard->pages()[0]);
        groups = qobject_cast<app::StrategyWizardPage2Model*>(mWizard->pages()[1]);
        tweaks = qobject_cast<app::StrategyWizardPage3Model*>(mWizard->pages()[2]);
        ASSERT_NE(features, nullptr);
        ASSERT_NE(groups, nullptr);
        ASSERT_NE(tweaks, nullptr);
    }

    // Looks on the features page only; items of the second page are read through groups. The name
    // has to exist, because enabled(), label() and choose() use the result at once; a wrong name
    // is reported with its text.
    PropertyItem* item(const char* name) const
    {
        PropertyItem* found = features->getProperty(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool enabled(const char* name) const { return item(name)->enabled(); }
    std::string label(const char* name) const { return item(name)->viewName().toStdString(); }
    // Picks an entry by its displayed text, not by its index or enum value. The named item has to
    // be a ChoicesPropertyItem, since the result of the cast is used directly.
    void choose(const char* name, const char* text) const
    {
        dynamic_cast<app::ChoicesPropertyItem*>(item(name))->setCurrentText(QString::fromLatin1(text));
    }

    app::ApplicationServices mServices;
    app::AppSettings mSettings;
    app::TooltipHandler mTooltips;
    // Declared after the services, settings and tooltips it works with. Members are destroyed in
    // reverse order, so the wizard goes first and does not outlive what its host points to.
    std::unique_ptr<app::SettingsWizard> mWizard;
    // These three are null until makePages() has run. They are views of pages held in the wizard's
    // list, and the fixture does not delete them.
    app::StrategyWizardPage1Model* features = nullptr;
    app::StrategyWizardPage2Model* groups = nullptr;
    app::StrategyWizardPage3Model* tweaks = nullptr;
};

TEST_F(StrategyWizardPagesTest, TheFeaturesPageStartsWithItsCategoriesNameAndFollowingStates)
{
    makePages();
    EXPECT_EQ(features->strategyNameEditValue(), QStringLiteral("Custom Strategy"));
    // All three pages have to report the same custom data, so that the later pages work on the
    // strategy that is named on the first one.
    EXPECT_EQ(groups->customDataVariant(), features->customDataVariant());
    EXPECT_EQ(tweaks->customDataVariant(), features->customDataVariant());
    EXPECT_EQ(viewNames(*features->propertyItemListModel()),
              (std::vector<std::string>{"Quality", "Strength", "Speed", "Extra", "Support"}));
    // The second category of the lower list has no title, hence the empty name.
    EXPECT_EQ(viewNames(*features->lowerListModel()), (std::vector<std::string>{"Multi-head", ""}));
    // The priming mode starts at "None", so the items that belong to the pillar and to the ooze
    // shield all start disabled.
    EXPECT_FALSE(enabled("PillarLoops"));
    EXPECT_FALSE(enabled("OozeShieldLoops"));
    EXPECT_FALSE(enabled("OozeShieldType"));
    // This label is not fixed: it is put together from the chosen adhesion type and "head", and
    // the page starts with "Skirt".
    EXPECT_EQ(label("AdhesionHead"), "Skirt head");
    EXPECT_EQ(label("WallThickness"), "Wall thickness");
    EXPECT_TRUE(enabled("InfillDensity"));
    auto* infill = dynamic_cast<app::ChoicesPropertyItem*>(item("InfillType"));
    EXPECT_EQ(infill->currentText(), QStringLiteral("Circles"));
    EXPECT_EQ(infill->enumListModel()->rowCount(), 2);
    EXPECT_EQ(dynamic_cast<app::ChoicesPropertyItem*>(item("SupportHead"))->enumListModel()->rowCount(), 11);
    EXPECT_DOUBLE_EQ(item("SupportWall")->value().toDouble(), 100.0);

    // The travel row: five bindings with their checkbox on, then the note; no binding to add.
    ASSERT_EQ(features->travelListModel()->container().size(), 1u);
    // front() relies on the size assertion just before it: the travel list holds exactly one
    // category, whose inner list has the rows.
    app::CategoryPropertyItem* travel = features->travelListModel()->container().front();
    EXPECT_EQ(travel->viewName(), QStringLiteral("Travel"));
    EXPECT_FALSE(travel->addBindingEnabled());
    const auto& rows = travel->propertyItemListModel()->items();
    ASSERT_EQ(rows.size(), 6u);
    // Stops before index 5, which is the note and has no entry compared here. The first five rows
    // have to come in the order of TravelTargets, each with its checkbox on.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i]->name().toStdString(), app::StrategyWizardPage1Model::TravelTargets[i]);
        EXPECT_EQ(features->travelListModel()->enabledCheckedState(rows[i]),
                  app::EnabledCheckboxType::EnabledCheckboxType_Checked);
    }
    EXPECT_EQ(rows[5]->name(), QStringLiteral("TravelNote"));

    // Every list model of the pages holds up to the model checks.
    std::vector<QAbstractItemModel*> models = {features->propertyItemListModel(), features->lowerListModel(),
                                               features->travelListModel(), groups->propertyItemListModel(),
                                               tweaks->overridesListModel(), travel->propertyItemListModel()};
    // Each category has a list model of its own, which is added next to the outer lists; items
    // that are not categories are skipped by the cast. The inner list of the travel category is
    // already in the vector.
    for (app::PropertyItemListModel* list : {features->propertyItemListModel(), features->lowerListModel(),
                                             groups->propertyItemListModel()})
        for (PropertyItem* category : list->items())
            if (auto* inner = qobject_cast<app::CategoryPropertyItem*>(category))
                models.push_back(inner->propertyItemListModel());
    // The tester runs its checks in its constructor, so a short-lived object per model is enough.
    // With Fatal the first inconsistency ends the whole test program instead of being counted as a
    // failed expectation.
    for (QAbstractItemModel* model : models)
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

TEST_F(StrategyWizardPagesTest, ANameTheProjectAlreadyHasIsMadeUnique)
{
    // The name is taken before makePages(), so that the page meets the conflict when it chooses
    // its starting name. The assertion makes sure the entry really exists; otherwise the checks
    // below would prove nothing.
    ASSERT_NE(mServices.sequenceIdHandler().addStrategy("Custom Strategy", app::SequenceIdHandler::EntryType::Custom,
                                                        app::SequenceIdHandler::StrategyType::Expert),
              nullptr);
    makePages();
    const QString name = features->strategyNameEditValue();
    // The exact replacement is left open: it only has to be non-empty and different from the taken
    // name.
    EXPECT_FALSE(name.isEmpty());
    EXPECT_NE(name, QStringLiteral("Custom Strategy"));
    // Typed names go through the strategy name check: empty and taken names are refused.
    app::EditableTextPropertyItem* edit = features->customData()->strategyNameEdit();
    // The signal returns the answer of the connected slot. Without a connected slot it would
    // return false, which the two refusals could not tell from a real check; the accepted name at
    // the end shows that a check is connected.
    EXPECT_FALSE(Q_EMIT edit->validateRequest(QVariant(QString())));
    EXPECT_FALSE(Q_EMIT edit->validateRequest(QVariant(QStringLiteral("Custom Strategy"))));
    EXPECT_TRUE(Q_EMIT edit->validateRequest(QVariant(QStringLiteral("My new strategy"))));
}

TEST_F(StrategyWizardPagesTest, PrimingVaseAndAdhesionChoicesSetTheDependentItems)
{
    makePages();
    struct PrimingCase {
        const char* mode;
        bool draftShield;
        bool pillarLoops;
        bool oozeItems;
    };
    // The state carries over from row to row, so the order matters. Rows two to four keep the mode
    // at "Ooze shield" while the draft shield goes off, on and off: the ooze items have to follow
    // the draft shield alone, without a change of the mode.
    const PrimingCase priming[] = {
        {"Pillar", false, true, false},     {"Ooze shield", false, false, true}, {"Ooze shield", true, false, false},
        {"Ooze shield", false, false, true}, {"None", false, false, false},     {"None", true, false, false},
    };
    for (const PrimingCase& c : priming) {
        SCOPED_TRACE(std::string(c.mode) + (c.draftShield ? " with draft shield" : ""));
        item("DraftShield")->setValue(QVariant(c.draftShield));
        choose("PrimingMode", c.mode);
        EXPECT_EQ(enabled("PillarLoops"), c.pillarLoops);
        EXPECT_EQ(enabled("OozeShieldLoops"), c.oozeItems);
        EXPECT_EQ(enabled("OozeShieldType"), c.oozeItems);
    }

    // Going through both values twice shows that the label and the infill item also come back when
    // the vase is switched off, and that a second change works like the first.
    for (const bool vase : {true, false, true, false}) {
        item("Vase")->setValue(QVariant(vase));
        EXPECT_EQ(label("WallThickness"), vase ? "Bottom thickness" : "Wall thickness");
        EXPECT_EQ(enabled("InfillDensity"), !vase);
    }

    struct AdhesionCase {
        const char* type;
        const char* label;
    };
    // The page starts with "Skirt", so the list begins with another type and ends with "Skirt".
    // That way each step is a real change of the choice, including the return to the default.
    for (const AdhesionCase& c : {AdhesionCase{"None", "None head"}, AdhesionCase{"Brim", "Brim head"},
                                  AdhesionCase{"Raft", "Raft head"}, AdhesionCase{"Skirt", "Skirt head"}}) {
        choose("Adhesion", c.type);
        EXPECT_EQ(label("AdhesionHead"), c.label) << c.type;
    }
}

TEST_F(StrategyWizardPagesTest, ResetReturnsTheChoicesToTheirDefaultsButKeepsTheName)
{
    makePages();
    features->customData()->strategyNameEdit()->setValue(QVariant(QStringLiteral("Kept name")));
    choose("InfillType", "Diagonal");
    item("SupportQuality")->setValue(QVariant(140.0));
    item("DraftShield")->setValue(QVariant(true));
    choose("PrimingMode", "Pillar");
    item("Vase")->setValue(QVariant(true));
    choose("Adhesion", "Brim");
    // Makes sure the reaction is active before the reset; otherwise the later check that it is off
    // would pass without any reset. It also shows that the draft shield, which is on here, does
    // not disable the pillar loops.
    ASSERT_TRUE(enabled("PillarLoops"));

    // The reset is an item like the others and is triggered by setting its value to true.
    item("Reset")->setValue(QVariant(true));
    EXPECT_EQ(dynamic_cast<app::ChoicesPropertyItem*>(item("InfillType"))->currentText(), QStringLiteral("Circles"));
    EXPECT_DOUBLE_EQ(item("SupportQuality")->value().toDouble(), 100.0);
    EXPECT_FALSE(item("DraftShield")->value().toBool());
    EXPECT_EQ(dynamic_cast<app::ChoicesPropertyItem*>(item("PrimingMode"))->currentText(), QStringLiteral("None"));
    // The reactions followed the reset values.
    EXPECT_FALSE(enabled("PillarLoops"));
    EXPECT_EQ(label("WallThickness"), "Wall thickness");
    EXPECT_TRUE(enabled("InfillDensity"));
    EXPECT_EQ(label("AdhesionHead"), "Skirt head");
    // The name is the one value that differs from its start and has to survive: "Kept name" was
    // set before the reset.
    EXPECT_EQ(features->strategyNameEditValue(), QStringLiteral("Kept name"));
}

TEST_F(StrategyWizardPagesTest, SetAllSetsEveryGroupAndTheTooltipPanelFollowsThePages)
{
    makePages();
    // Hovering a row of the features page shows its tooltip; leaving empties the panel.
    features->itemHoverChanged(QVariant::fromValue<QObject*>(item("Adhesion")), true);
    // The panel belongs to the fixture and is reached through the host, so the text is read from
    // mTooltips and not from the page.
    EXPECT_EQ(mTooltips.tooltip(), QStringLiteral("Select adhesion type"));
    features->itemHoverChanged(QVariant::fromValue<QObject*>(item("Adhesion")), false);
    EXPECT_EQ(mTooltips.tooltip(), QString());

    mWizard->onNextPressed();
    ASSERT_EQ(mWizard->activePageIndex(), 1);
    // Nothing is hovered here: entering the second page is enough to put its note into the panel.
    EXPECT_EQ(mTooltips.tooltip(), app::StrategyWizardPage2Model::expertNote());
    EXPECT_TRUE(mTooltips.tooltip().contains(QStringLiteral("<li>Modifier</li>")));

    // Reads the current value on each call, so the same helper serves before and after a change.
    // It works for the feature groups and for the item that sets them all.
    const auto quantity = [this](const char* name) {
        return dynamic_cast<app::EnumChoicesPropertyItem*>(groups->getProperty(QString::fromLatin1(name)))
            ->valueAsEnum<app::ParamsQuantity>();
    };
    auto* all = dynamic_cast<app::ChoicesPropertyItem*>(groups->getProperty(QStringLiteral("ParametersQuantity")));
    ASSERT_NE(all, nullptr);
    // One choice in this item is passed on to every entry of FeatureGroups, which the loop below
    // checks group by group.
    all->setCurrentText(QStringLiteral("Expert"));
    for (const char* group : app::StrategyWizardPage2Model::FeatureGroups)
        EXPECT_EQ(quantity(group), app::ParamsQuantity::Expert) << group;
    dynamic_cast<app::ChoicesPropertyItem*>(groups->getProperty(QStringLiteral("Fan")))
        ->setCurrentText(QStringLiteral("Basic"));
    // The link goes one way: changing "Fan" alone leaves "Wall" and the item for all groups at
    // Expert, although the groups now differ.
    EXPECT_EQ(quantity("Fan"), app::ParamsQuantity::Basic);
    EXPECT_EQ(quantity("Wall"), app::ParamsQuantity::Expert);
    EXPECT_EQ(quantity("ParametersQuantity"), app::ParamsQuantity::Expert);

    // Back clears the note; coming again shows it; Next clears it before the last page.
    mWizard->onBackPressed();
    EXPECT_EQ(mTooltips.tooltip(), QString());
    mWizard->onNextPressed();
    EXPECT_EQ(mTooltips.tooltip(), app::StrategyWizardPage2Model::expertNote());
    mWizard->onNextPressed();
    EXPECT_EQ(mTooltips.tooltip(), QString());
    // The values stay as the user left them while going back and forth.
    mWizard->onBackPressed();
    // Entering the page again must not apply the choice for all groups once more, which would turn
    // "Fan" back to Expert.
    EXPECT_EQ(quantity("Fan"), app::ParamsQuantity::Basic);
}

TEST_F(StrategyWizardPagesTest, TheTweakingPageListsNothingAndFinishMakesNoStrategy)
{
    makePages();
    // Both states are taken before the walk through the pages, so the comparison at the end covers
    // page changes as well as Finish.
    const std::size_t strategies = mServices.sequenceIdHandler().strategies().size();
    const auto settings = mSettings.slicerSettings.settingNames();
    mWizard->onNextPressed();
    mWizard->onNextPressed();
    ASSERT_EQ(mWizard->activePageIndex(), 2);
    EXPECT_EQ(tweaks->overridesListModel()->rowCount(), 0);
    // Leaving the last page and entering it again must not fill the list either.
    mWizard->onBackPressed();
    mWizard->onNextPressed();
    EXPECT_EQ(tweaks->overridesListModel()->rowCount(), 0);
    mWizard->onOKPressed();
    EXPECT_EQ(mServices.sequenceIdHandler().strategies().size(), strategies);
    EXPECT_EQ(mSettings.slicerSettings.settingNames(), settings);
}

} // namespace
} // namespace tarn::test
