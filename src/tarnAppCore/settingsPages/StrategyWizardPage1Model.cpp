/*
 * Builds the first strategy wizard page from three lists, the upper items, the travel overrides
 * and the lower multi-head items, with the strategy name kept apart in mCustomData. The
 * constructor's order matters: the models are created, buildItems fills them, connectReactions
 * links the items, and then the reactions run once. Rows are addressed by their name strings
 * through getProperty, which searches the three lists, so a reaction need not know where a row
 * sits. A name changed in buildItems has to be changed in the reactions too. Hovering in any of
 * the lists ends in itemHoverChanged.
 */
#include "tarnAppCore/settingsPages/StrategyWizardPage1Model.h"

#include <string>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/AdhesionType.h"
#include "slicer/parameters/FillType.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/StrategyNameValidator.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/qmlModels/SlicerModeHandler.h"
#include "tarnAppCore/qmlModels/TooltipHandler.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/StrategyWizardCustomData.h"

namespace tarn::app {

namespace {

// Override-priority evaluation off, categories open.
constexpr int TravelListFlags = Overrides::NoPriorityWarnings | Overrides::OpenCategories;

// Returns the pointer it was given, so that it can wrap a new expression and keep the item's own
// type. Without a tooltip the view name serves: the row "Bridge" shows "Bridge" as its tooltip.
template <typename Item>
Item* described(Item* item, const char* name, const char* viewName, const char* category,
                const char* toolTip = nullptr)
{
    item->setName(QString::fromLatin1(name));
    item->setViewName(QString::fromLatin1(viewName));
    item->setToolTip(QString::fromLatin1(toolTip != nullptr ? toolTip : viewName));
    item->setCategory(QString::fromLatin1(category));
    return item;
}

// Value and default are both set to off, so the row starts in the state that a reset brings back.
BoolPropertyItem* toggle(const char* name, const char* viewName, const char* category)
{
    auto* item = described(new BoolPropertyItem(nullptr), name, viewName, category);
    item->initBindingSource();
    item->setDefaultValue(QVariant(false));
    item->setValue(QVariant(false));
    return item;
}

// Starts at one loop, which is also the value a reset returns to.
IntPropertyItem* count(const char* name, const char* viewName, const char* category)
{
    auto* item = described(new IntPropertyItem(nullptr), name, viewName, category);
    item->initBindingSource();
    item->setDefaultValue(QVariant(1));
    item->setValue(QVariant(1));
    return item;
}

// The default is the index 0, so the order of the texts matters: the first one is what the row
// starts with and what a reset chooses. Texts that a reaction compares, such as those of
// "PrimingMode", must stay the same in both places.
ChoicesPropertyItem* choices(const char* name, const char* viewName, const char* category,
                             const DynamicArray<std::string>& texts)
{
    auto* item = described(new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false), name,
                           viewName, category);
    item->setEnumStrings(texts);
    item->setCurrentIndex(0);
    item->setDefaultValue(QVariant(0));
    return item;
}

// A percentage in whole steps from 50 to 150 that starts in the middle, at 100.
DecimalSliderPropertyItem* supportSlider(const char* name, const char* viewName)
{
    auto* item = described(new DecimalSliderPropertyItem(nullptr), name, viewName, "Support");
    item->initBindingSource();
    item->setMinValue(QVariant(50.0));
    item->setMaxValue(QVariant(150.0));
    item->setStepSmall(1.0);
    item->setDecimalPlaces(0);
    item->setParameterUnit(slicer::SlicerParameterUnit::percent);
    item->setDefaultValue(QVariant(100.0));
    item->setValue(QVariant(100.0));
    return item;
}

// The extra first entry shifts the indexes: without it index 0 is "Head#1" and the list has 10
// entries, with it index 0 is "Same as Object", "Head#1" is index 1 and there are 11. Code that
// turns an index into a head has to know which list it came from.
DynamicArray<std::string> headNames(bool sameAsObject)
{
    DynamicArray<std::string> names;
    if (sameAsObject)
        names.push_back("Same as Object");
    for (int head = 1; head <= 10; ++head)
        names.push_back("Head#" + std::to_string(head));
    return names;
}

// The index is the place in the combo box, the value is the number of the enum. The two may
// differ, which is why the selection is made by value and not by index.
EnumInternalData fillEntry(int index, slicer::FillType type)
{
    EnumInternalData entry;
    entry.index = index;
    entry.value = static_cast<int>(type);
    entry.viewName = QString::fromLatin1(enumName(type));
    return entry;
}

} // namespace

// buildTravel makes one binding for each of these paths, in this order.
const char* const StrategyWizardPage1Model::TravelTargets[5] = {
    "travelParameters.travel.travelDrawParam.speed",
    "travelParameters.nonCrossingFarTravel.threshold",
    "travelParameters.nonCrossingFarTravel.travel.travelDrawParam.speed",
    "travelParameters.crossingFarTravel.threshold",
    "travelParameters.crossingFarTravel.travel.travelDrawParam.speed",
};

StrategyWizardPage1Model::StrategyWizardPage1Model(QObject& parent, SettingsWizard& wizard)
    : WizardPageModel(&parent, wizard, WizardPageType_StrategyWizardPage1)
{
    const StrategyWizardHost& host = wizard.strategyWizardHost();
    auto* name = wizard.createNameEdit(QStringLiteral("StrategyName"), QStringLiteral("Strategy name"));
    name->setToolTip(QStringLiteral("Name of the created strategy"));
    QString initial = QStringLiteral("Custom Strategy");
    // With a registry the validator is connected before the first value is set, and the proposed
    // name is passed through resolvedName. Without one there is nothing to compare with, so
    // validation is switched off and the proposal stays "Custom Strategy".
    if (host.strategies != nullptr) {
        mNameValidator = new StrategyNameValidator(*this, *host.strategies);
        connect(name, &EditableTextPropertyItem::validateRequest, mNameValidator, &NameValidatorBase::onValidateName);
        initial = mNameValidator->resolvedName(initial);
    } else {
        name->setNeedsValidation(false);
    }
    // The proposal is the default as well, so resetting the name item brings it back.
    name->setDefaultValue(QVariant(initial));
    name->setValue(QVariant(initial));
    mCustomData = new StrategyWizardCustomData(*this);
    mCustomData->setStrategyNameEdit(name);

    mLowerModel = new PropertyItemListModel(this, "StrategyWizardPage1Model.lower");
    mTravelModel = new OverridesListModel(this, TravelListFlags, host.overridesContext);
    // Needs mLowerModel and mTravelModel from above, and must come before connectReactions, which
    // skips names it cannot find without a word.
    buildItems();
    connectReactions();
    propertyItemListModel()->setNotifyItemHover(true);
    mLowerModel->setNotifyItemHover(true);
    mTravelModel->setNotifyItemHover(true);
    connect(propertyItemListModel(), &PropertyItemListModel::itemHoverChanged, this,
            &StrategyWizardPage1Model::itemHoverChanged);
    connect(mLowerModel, &PropertyItemListModel::itemHoverChanged, this, &StrategyWizardPage1Model::itemHoverChanged);
    connect(mTravelModel, &OverridesListModel::itemHoverChanged, this, &StrategyWizardPage1Model::itemHoverChanged);
    // The rows inside the categories report their hovering too.
    for (PropertyItemListModel* model : {propertyItemListModel(), mLowerModel})
        for (PropertyItem* item : model->items())
            if (auto* category = qobject_cast<CategoryPropertyItem*>(item); category != nullptr
                                                                           && category->propertyItemListModel() != nullptr) {
                // Each category has a list of its own, so connecting only the outer lists would
                // leave the tooltip panel without the rows inside. The categories have to exist by
                // now, which is why this follows buildItems.
                category->propertyItemListModel()->setNotifyItemHover(true);
                connect(category->propertyItemListModel(), &PropertyItemListModel::itemHoverChanged, this,
                        &StrategyWizardPage1Model::itemHoverChanged);
            }

    // The items got their first values before the reactions were connected, so the dependent rows
    // are brought in line by hand. With priming mode "None" this disables the pillar and ooze
    // shield rows, and the adhesion head row takes its caption from the adhesion type.
    onMultiHeadPrimingModeChanged();
    onAdhesionChanged();
    onMultiHeadPrimingModeChanged();
    onVaseChanged();
}

// Both models are children of this page, and QObject deletes children only in its own destructor,
// after the members of this class, mOverrides among them, are gone. Hence the explicit deletes;
// the pointers are cleared because getProperty tests them for null.
StrategyWizardPage1Model::~StrategyWizardPage1Model()
{
    // The list models go before the overrides they show.
    delete mTravelModel;
    mTravelModel = nullptr;
    delete mLowerModel;
    mLowerModel = nullptr;
}

void StrategyWizardPage1Model::buildItems()
{
    EasySettingParams easy;
    DynamicArray<PropertyItem*> upper = SlicerModeHandler::createEasyParameterItems(easy, easy);
    // The names used below must exist among the easy items, as the results are used directly.
    const auto byName = [&upper](const char* name) { return SlicerModeHandler::getProperty(upper, name); };
    byName("LayerThicknessRange")->setCategory(QStringLiteral("Quality"));
    byName("WallThickness")->setCategory(QStringLiteral("Strength"));
    byName("InfillDensity")->setCategory(QStringLiteral("Strength"));
    byName("Speed")->setCategory(QStringLiteral("Speed"));
    for (const char* extra : {"Adhesion", "Ironing", "Vase"})
        byName(extra)->setCategory(QStringLiteral("Extra"));
    // The infill type sits with the strength items, after the infill density.
    auto* infill = described(new EnumChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly),
                             "InfillType", "Infill type", "Strength");
    infill->initBindingSource<slicer::FillType>(slicer::FillType::SmartParallel);
    // The combo box offers just these two fill types, so the value selected next has to be one of
    // them.
    infill->setEnumData({fillEntry(0, slicer::FillType::Circles), fillEntry(1, slicer::FillType::Diagonal)});
    infill->setCurrentIndexByValue(static_cast<int>(slicer::FillType::Circles));
    infill->setDefaultValue(QVariant(static_cast<int>(slicer::FillType::Circles)));
    // Position 3 relies on the infill density being the third easy item: with layer thickness,
    // wall thickness and infill density at 0 to 2, the type lands at 3 and the speed moves to 4.
    // Another order of the easy items needs another position.
    upper.insert(upper.begin() + 3, infill);

    upper.push_back(toggle("DraftShield", "Draft shield", "Extra"));
    upper.push_back(toggle("Contraction", "Contraction", "Extra"));
    upper.push_back(toggle("Bridge", "Bridge", "Extra"));
    upper.push_back(choices("DrawingOrder", "Drawing Order", "Extra", {"Perimeter first", "Loop first"}));
    upper.push_back(supportSlider("SupportQuality", "Support Quality"));
    upper.push_back(supportSlider("SupportDensity", "Support Density"));
    upper.push_back(supportSlider("SupportInterfaceDistance", "Support Interface Distance"));
    upper.push_back(supportSlider("SupportWall", "Support Wall"));
    for (PropertyItem* item : upper)
        propertyItemListModel()->appendItem(item);
    propertyItemListModel()->createItems(false, false);

    auto* note = described(new TextPropertyItem(nullptr), "TravelNote", "Note", "Travel", "");
    note->setToolTip(QString());
    note->initBinding<std::string>();
    const QVariant noteText(QStringLiteral("Retract and Z-Hop are located<br>in Filament settings"));
    note->setDefaultValue(noteText);
    note->setValue(noteText);
    buildTravel(note);

    DynamicArray<PropertyItem*> lower;
    lower.push_back(choices("PrimingMode", "Priming mode", "Multi-head", {"None", "Pillar", "Ooze shield"}));
    lower.push_back(count("PillarLoops", "Pillar loops", "Multi-head"));
    lower.push_back(count("OozeShieldLoops", "Ooze shield loops", "Multi-head"));
    lower.push_back(choices("OozeShieldType", "Ooze shield type", "Multi-head", {"Cylinder", "Bell"}));
    lower.push_back(choices("AdhesionHead", "Adhesion head", "Multi-head", headNames(false)));
    lower.push_back(choices("SupportHead", "Support head", "Multi-head", headNames(true)));
    lower.push_back(choices("SupportHeadUsage", "Support head usage", "Multi-head", {"Full Support", "Touch Only"}));
    lower.push_back(choices("HeterogenousMode", "Heterogenous mode", "Multi-head",
                            {"None", "Infill with selected head", "Everything but Perimeter with selected head"}));
    lower.push_back(choices("HeterogenousHead", "Heterogenous head", "Multi-head", headNames(false)));
    auto* spacer = new VerticalSpacerPropertyItem(nullptr, true, 24);
    spacer->setName(QStringLiteral("ResetSpacer"));
    lower.push_back(spacer);
    lower.push_back(SlicerModeHandler::createResetButton("Reset"));
    for (PropertyItem* item : lower)
        mLowerModel->appendItem(item);
    mLowerModel->createItems(false, false);
}

// Turns one override with the condition TrueCondition into the "Travel" category and puts the note
// under its rows. It takes over the note: the note ends up as a child of the category or is
// deleted.
void StrategyWizardPage1Model::buildTravel(PropertyItem* note)
{
    DynamicArray<TarnBinding> bindings;
    const auto speed = tarnValueHelpers::getStateValue("printer.xyMaxSpeed", 1.0f, 0.0f);
    for (const char* target : TravelTargets)
        bindings.push_back(tarnValueHelpers::createTargeted(target, speed));
    slicer::SlicerParamsOverride travel(slicer::TrueCondition(), bindings);
    travel.setProtected(true);
    // The list shows the override held in this member, so it is stored before init and has to
    // outlive the model.
    mOverrides.push_back(std::move(travel));
    const QString empty;
    mTravelModel->init(mOverrides, &empty, &empty);

    // The category is recognised by its caption. If none bears it, the first category is taken, so
    // a changed caption does not lose the travel rows.
    CategoryPropertyItem* category = nullptr;
    for (CategoryPropertyItem* row : mTravelModel->container())
        if (row->viewName() == QStringLiteral("Always evaluated"))
            category = row;
    if (category == nullptr && !mTravelModel->container().empty())
        category = mTravelModel->container().front();
    if (category == nullptr) {
        // Nothing owns the note yet, so it would leak if it were not deleted here.
        delete note;
        return;
    }
    category->setName(QStringLiteral("Travel"));
    category->setViewName(QStringLiteral("Travel"));
    category->setAddBindingEnabled(false);
    PropertyItemListModel& rows = *category->propertyItemListModel();
    // Runs before the note is added, so only the binding rows get their checkbox ticked.
    for (int row = 0; row < rows.rowCount(); ++row)
        rows.setData(rows.index(row), QVariant::fromValue(EnabledCheckboxType::EnabledCheckboxType_Checked),
                     PropertyItemListModel::EnabledCheckboxRole);
    // This list is only a carrier and ends with the function. The note therefore gets the category
    // as its parent, which keeps it alive and deletes it together with the category.
    PropertyItemListModel noteList(nullptr, "StrategyWizardPage1Model.travelNote");
    noteList.appendItem(note);
    note->setParent(category);
    rows.appendFromListModel(noteList);
}

void StrategyWizardPage1Model::connectReactions()
{
    // Finds the row in whichever list it is and calls the reaction on each value change; a missing
    // row is left unconnected.
    const auto on = [this](const char* name, void (StrategyWizardPage1Model::*reaction)()) {
        if (PropertyItem* item = getProperty(QString::fromLatin1(name)))
            connect(item, &PropertyItem::valueChanged, this, reaction);
    };
    on("Adhesion", &StrategyWizardPage1Model::onAdhesionChanged);
    on("Vase", &StrategyWizardPage1Model::onVaseChanged);
    on("DraftShield", &StrategyWizardPage1Model::onDraftShieldCheckedChanged);
    on("PrimingMode", &StrategyWizardPage1Model::onMultiHeadPrimingModeChanged);
    // The button has no value of interest; its change signal serves as the click.
    if (PropertyItem* reset = getProperty(QStringLiteral("Reset")))
        connect(reset, &PropertyItem::valueChanged, this, [this] { resetPropertyValues(); });
}

QVariant StrategyWizardPage1Model::customDataVariant() const
{
    return QVariant::fromValue<QObject*>(mCustomData);
}

QString StrategyWizardPage1Model::strategyNameEditValue() const
{
    // Gives an empty text while there is no name item.
    EditableTextPropertyItem* name = mCustomData != nullptr ? mCustomData->strategyNameEdit() : nullptr;
    return name != nullptr ? name->value().toString() : QString();
}

QVariant StrategyWizardPage1Model::travelListModelVariant() const
{
    return QVariant::fromValue<QObject*>(mTravelModel);
}

QVariant StrategyWizardPage1Model::lowerListModelVariant() const
{
    return QVariant::fromValue<QObject*>(mLowerModel);
}

// The first hit wins, in the order upper, travel, lower. A name used in two lists would hide the
// later row, so names have to be unique across the page.
PropertyItem* StrategyWizardPage1Model::getProperty(const QString& name) const
{
    if (PropertyItem* item = WizardPageModel::getProperty(name))
        return item;
    if (PropertyItem* item = mTravelModel != nullptr ? mTravelModel->getProperty(name) : nullptr)
        return item;
    return mLowerModel != nullptr ? mLowerModel->findPropertyItem(name) : nullptr;
}

// The flattened lists include the rows inside the categories. Action items are left out, since the
// reset button's own valueChanged leads back to this method. The strategy name is in none of the
// lists and keeps its text.
void StrategyWizardPage1Model::resetPropertyValues()
{
    for (PropertyItemListModel* model : {propertyItemListModel(), mLowerModel})
        for (PropertyItem* item : model->flattenedPropertyItems())
            if (item->type() != PropertyItemType::Action)
                item->resetValue();
    mTravelModel->resetPropertyValues();
}

void StrategyWizardPage1Model::onAdhesionChanged()
{
    auto* adhesion = dynamic_cast<EnumChoicesPropertyItem*>(getProperty(QStringLiteral("Adhesion")));
    PropertyItem* head = getProperty(QStringLiteral("AdhesionHead"));
    if (adhesion == nullptr || head == nullptr)
        return;
    // Only the caption changes, while the name stays "AdhesionHead", so the row is still found
    // next time. A type whose enum name is "Brim" would give "Brim head".
    head->setViewName(QString::fromLatin1(enumName(adhesion->valueAsEnum<slicer::AdhesionType>()))
                      + QStringLiteral(" head"));
}

void StrategyWizardPage1Model::onVaseChanged()
{
    PropertyItem* vase = getProperty(QStringLiteral("Vase"));
    if (vase == nullptr)
        return;
    // In vase mode the wall thickness row is captioned as the bottom thickness and the infill
    // density is disabled. Its value is not touched, so it is there again when the mode is
    // switched off.
    const bool on = vase->value().toBool();
    if (PropertyItem* wall = getProperty(QStringLiteral("WallThickness")))
        wall->setViewName(on ? QStringLiteral("Bottom thickness") : QStringLiteral("Wall thickness"));
    if (PropertyItem* infill = getProperty(QStringLiteral("InfillDensity")))
        infill->setEnabled(!on);
}

void StrategyWizardPage1Model::onDraftShieldCheckedChanged()
{
    // The draft shield decides over the ooze shield rows, so the shared rule is evaluated again.
    onMultiHeadPrimingModeChanged();
}

void StrategyWizardPage1Model::onMultiHeadPrimingModeChanged()
{
    auto* priming = dynamic_cast<ChoicesPropertyItem*>(getProperty(QStringLiteral("PrimingMode")));
    PropertyItem* draftShield = getProperty(QStringLiteral("DraftShield"));
    if (priming == nullptr || draftShield == nullptr)
        return;
    // The mode is compared by its text, which must match the choices given to "PrimingMode" in
    // buildItems. "Pillar" enables the pillar loops whatever the draft shield is. "Ooze shield"
    // enables the loops and the type of the ooze shield only while the draft shield is off; with
    // it on, all three rows are disabled, as they are for "None".
    const QString mode = priming->currentText();
    const bool shield = draftShield->value().toBool();
    if (PropertyItem* pillar = getProperty(QStringLiteral("PillarLoops")))
        pillar->setEnabled(mode == QStringLiteral("Pillar"));
    const bool ooze = mode == QStringLiteral("Ooze shield") && !shield;
    for (const char* name : {"OozeShieldLoops", "OozeShieldType"})
        if (PropertyItem* item = getProperty(QString::fromLatin1(name)))
            item->setEnabled(ooze);
}

void StrategyWizardPage1Model::itemHoverChanged(QVariant item, bool hovered)
{
    TooltipHandler* tooltips = wizard().strategyWizardHost().tooltips;
    if (tooltips == nullptr)
        return;
    // The row arrives as a QObject in a variant. When the pointer leaves, or the object is no
    // property item, the tooltip text is cleared.
    auto* hoveredItem = qobject_cast<PropertyItem*>(item.value<QObject*>());
    tooltips->setTooltip(hovered && hoveredItem != nullptr ? hoveredItem->toolTip() : QString());
}

} // namespace tarn::app
