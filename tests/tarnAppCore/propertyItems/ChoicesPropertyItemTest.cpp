/*
 * Drives choice items through their public calls and reads back what one selection shows in three
 * forms: a row, a text and a value. An item starts with no entries, so a test first fills its list
 * through initBindingSource, setEnumStrings or setEnumData and then selects by row, text or value.
 * A selection goes out through valueChanged and, where a target is bound, into the bound field;
 * updateSourceValue brings a changed field back. Row and value are different numbers for several
 * enums, so expectations on currentIndex and on value can't be swapped.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "PropertyItemsTestSupport.h"
#include "render/scene/cameras/CameraControlMode.h"
#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/areas/GapAreaProcessor.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/machine/Bed.h"
#include "slicer/parameters/AdhesionType.h"
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/AvoidanceConditionType.h"
#include "slicer/parameters/CollisionEvaderStrategy.h"
#include "slicer/parameters/ContourFlags.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/SlicerValues.h"
#include "slicer/parameters/TravelConditionType.h"
#include "slicer/paths/PolyId.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/ParamsQuantity.h"
#include "tarnAppCore/propertyItems/TextChoicesPropertyItem.h"
#include "tarnAppCore/qmlModels/ObjectColorDisplayMode.h"

namespace tarn::app {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// A setting with an enum field.
struct Adhesive {
    // Brim has the value 1. The test with a default that has no entry relies on this start value
    // to see that nothing was written.
    slicer::AdhesionType adhesion = slicer::AdhesionType::Brim;
    TARN_PROPERTIES(Adhesive, TARN_PROP(adhesion))
};

// Reduces an enum's entry list to text and value pairs, so that one comparison covers texts,
// values and order. On the way it checks that the entries are numbered from 0 without gaps and
// that none is hidden, which the pairs alone would not show.
template <NamedEnum E>
Entries entriesOf()
{
    Entries result;
    int row = 0;
    for (const EnumInternalData& entry : EnumListModel::createEnumDataFromEnum<E>()) {
        EXPECT_EQ(entry.index, row++);
        EXPECT_FALSE(entry.hidden);
        result.emplace_back(entry.viewName.toStdString(), entry.value);
    }
    return result;
}

// The entries the choice items show for the program's enums, in this order.
TEST(EnumChoices, TheEntryListsOfTheEnums)
{
    using namespace slicer;
    EXPECT_EQ(entriesOf<_3d::CameraControlMode>(), (Entries{{"Direct", 0}, {"Smooth", 1}}));
    EXPECT_EQ(entriesOf<ParamsQuantity>(), (Entries{{"None", 0}, {"Basic", 1}, {"Advanced", 2}, {"Expert", 3}}));
    // The blank at the end of "Head coloring " belongs to the text.
    // MissingEntriesFallBackToTheFirstRow selects this entry with and without it.
    EXPECT_EQ(entriesOf<ObjectColorDisplayMode>(),
              (Entries{{"Design coloring", 0}, {"Strategy coloring", 1}, {"Head coloring ", 2}}));
    // The order is that of the list and not of the numbers: Skirt stands in row 1 with the value
    // 2, Brim in row 2 with the value 1. Code that took a row for a value would swap the two.
    EXPECT_EQ(entriesOf<AdhesionType>(), (Entries{{"None", 0}, {"Skirt", 2}, {"Brim", 1}, {"Raft", 3}}));
    EXPECT_EQ(entriesOf<Bed<float>::BedForm>(), (Entries{{"Rect", 0}, {"Circle", 1}, {"Hexa", 2}}));
    EXPECT_EQ(entriesOf<DrawingOrder>(), (Entries{{"Optimizable", 3}, {"Fixed", 0}, {"FreelyRevertible", 1},
                                                  {"FixedReverted", 2}, {"Circulatable", 4}}));
    EXPECT_EQ(entriesOf<CollisionEvaderStrategy>(), (Entries{{"Straight", 0}, {"Detourer", 1}, {"ContourFollower", 2},
                                                             {"IslandHopper", 3}, {"OptimalEvader", 4}}));
    const char* fills[] = {"None", "Lines", "Diagonal", "Parallel", "SmartParallel", "ReinforcedParallel", "Grid",
                           "Cross", "Triangles", "Hexagon", "TruncatedOctahedron", "ZigZag", "FastHoneyComb",
                           "HoneyComb", "DoubleHoneyComb", "Circles", "Star", "Spherical", "Octogon", "Westvale",
                           "Smart", "Web", "Gyroid", "Bridge", "OnePerimeter", "Loops", "Concentric",
                           "InnerConcentric", "OuterConcentric", "Meander"};
    // The fills are numbered 0 to 29 without a gap, so a name's place in the array is its value. A
    // new fill needs both its name in the array and a higher loop bound, since the bound must not
    // pass the array's 30 names.
    Entries fillEntries;
    for (int value = 0; value < 30; ++value)
        fillEntries.emplace_back(fills[value], value);
    EXPECT_EQ(entriesOf<FillType>(), fillEntries);
    EXPECT_EQ(entriesOf<GenerationAddress<float>::AddressType>(),
              (Entries{{"None", 0}, {"Min", 1}, {"Value", 2}, {"Max", 3}}));
    // Min and Bottom share the value 0, in rows 0 and 3, which ASharedValueEndsWithTheFirstEntry
    // builds on. The later entries combine earlier ones: MaxBottomFirstLayer is 32 + 8 + 1 = 41
    // and ExplicitSequence is 64 + 32 = 96.
    EXPECT_EQ(entriesOf<ThicknessCalculationMode>(),
              (Entries{{"Min", 0}, {"Max", 1}, {"Top", 2}, {"Bottom", 0}, {"Thickness", 4}, {"First", 8}, {"All", 16},
                       {"Layer", 32}, {"Target", 64}, {"ExplicitSequence", 96}, {"MaxBottomFirstLayer", 41},
                       {"MinTopFirstLayer", 42}, {"FirstLayer", 40}}));
    EXPECT_EQ(entriesOf<AddressReference>(),
              (Entries{{"Top", 0}, {"Middle", 1}, {"Bottom", 2}, {"Layer", 3}, {"Absolute", 4}}));
    // Several names stand for one number here: four entries have the value 0. The combined entries
    // add up their parts, as in Partial = 4 + 8 = 12 and Full = 1 + 2 = 3.
    EXPECT_EQ(entriesOf<HeightRange<float>::ContainmentType>(),
              (Entries{{"BottomIncluded", 1}, {"BottomExcluded", 0}, {"TopIncluded", 2}, {"TopExcluded", 0},
                       {"BottomFullContainment", 0}, {"BottomPartialContainment", 4}, {"TopFullContainment", 0},
                       {"TopPartialContainment", 8}, {"Regular", 2}, {"Inverted", 1}, {"Partial", 12}, {"Full", 3}}));
    EXPECT_EQ(entriesOf<AreaProcessor<float>::ProcessorTiming>(),
              (Entries{{"OnContours", 0}, {"BeforePathFinding", 1}, {"AfterPathFinding", 2}}));
    EXPECT_EQ(entriesOf<GapAreaProcessor<float>::GapPosition>(),
              (Entries{{"Backward", 0}, {"Center", 1}, {"Forward", 2}}));
    EXPECT_EQ(entriesOf<ContourFlags>(), (Entries{{"All", 7}, {"Bottom", 4}, {"Top", 1}, {"Middle", 2}, {"None", 0}}));
    EXPECT_EQ(entriesOf<ContourSummaryOperation>(), (Entries{{"Intersection", 1}, {"Union", 0}}));
    EXPECT_EQ(entriesOf<PolyId::Role>(), (Entries{{"Contour", 1}, {"InnerContour", 2}, {"OuterContour", 0}}));
    EXPECT_EQ(entriesOf<TravelConditionType>(), (Entries{{"Always", 0}, {"ShorterThanThreshold", 1},
                                                         {"LongerThanThreshold", 2}, {"Never", 3}}));
    EXPECT_EQ(entriesOf<AvoidanceConditionType>(), (Entries{{"Avoiding", 1}, {"NotAvoiding", 2},
                                                            {"PerimeterCrossing", 4}, {"NotPerimeterCrossing", 8},
                                                            {"DontCare", 15}}));
    EXPECT_EQ(entriesOf<FunctionAreaProcessor<float>::Combine>(), (Entries{{"Add", 0}, {"Factor", 1}, {"OverWrite", 2}}));
    EXPECT_EQ(entriesOf<FunctionAreaProcessor<float>::Target>(),
              (Entries{{"Height", 1}, {"Position", 0}, {"Thickness", 3}, {"Width", 2}}));
    const Entries areas = entriesOf<AreaType>();
    // Stops the test on a wrong size, because areas[17] below would otherwise read outside a
    // shorter list. Of the 19 entries, the first and the last two are compared.
    ASSERT_EQ(areas.size(), 19u);
    EXPECT_EQ(areas.front(), (std::pair<std::string, int>{"Travel", 0}));
    EXPECT_EQ(areas[17], (std::pair<std::string, int>{"BladeWall", 17}));
    EXPECT_EQ(areas.back(), (std::pair<std::string, int>{"Unknown", 18}));
}

// Signals of one selection, in the order they come.
struct SelectionLog {
    // The index and text handlers read the item when the signal arrives, so the log shows the
    // state a listener would find then, even in nested signals. The handlers capture this log by
    // address and have no receiver object that would end the connections, so the log must stay in
    // place for as long as the item can signal.
    explicit SelectionLog(ChoicesPropertyItem& item)
    {
        QObject::connect(&item, &PropertyItem::valueChanged, [this](const QVariant& v) {
            events.push_back("value " + v.toString().toStdString());
        });
        QObject::connect(&item, &ChoicesPropertyItem::currentIndexChanged, [this, &item] {
            events.push_back("index " + std::to_string(item.currentIndex()));
        });
        QObject::connect(&item, &ChoicesPropertyItem::currentTextChanged, [this, &item] {
            events.push_back("text " + item.currentText().toStdString());
        });
    }
    std::vector<std::string> events;
};

// Picking an entry whose value an earlier entry shares ends with the earlier one selected: the item
// follows its own valueChanged.
TEST(EnumChoices, ASharedValueEndsWithTheFirstEntry)
{
    EnumChoicesPropertyItem item(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    // Starting on Max, row 1, makes the later move to row 0 a real change. The log is connected
    // after the binding, so it holds none of the binding's own signals.
    item.initBindingSource<slicer::ThicknessCalculationMode>(slicer::ThicknessCalculationMode::Max);
    SelectionLog log(item);
    // Row 3 is "Bottom" with the value 0. Looking up 0 stops at row 0, "Min".
    item.setCurrentIndex(3);
    // The re-selection by value runs inside the first selection's valueChanged, so each signal
    // comes twice and the second round already sees the first entry.
    EXPECT_EQ(log.events, (std::vector<std::string>{"value 0", "index 0", "text Min", "value 0", "index 0",
                                                    "text Min"}));
    EXPECT_EQ(item.currentIndex(), 0);
    EXPECT_EQ(item.currentText(), "Min");
    // Bottom and Min have the same number, so this check can't tell which of the two rows won; the
    // index and text above do.
    EXPECT_EQ(item.valueAsEnum<slicer::ThicknessCalculationMode>(), slicer::ThicknessCalculationMode::Min);
}

// Binding an enum type selects the default's entry and writes it through; a default no entry has
// leaves the selection cleared and still becomes the default.
TEST(EnumChoices, InitBindingSourceSelectsAndWritesTheDefault)
{
    EnumChoicesPropertyItem fill(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    // An item has neither a source nor a prototype until initBindingSource supplies the enum type.
    EXPECT_EQ(fill.valueBinding().source(), nullptr);
    EXPECT_EQ(fill.constValuePrototype(), nullptr);
    fill.initBindingSource<slicer::FillType>(slicer::FillType::Gyroid);
    // FillType's rows and values agree, so 22 is both the row and the value of "Gyroid".
    EXPECT_EQ(fill.currentIndex(), 22);
    EXPECT_EQ(fill.currentText(), "Gyroid");
    EXPECT_EQ(fill.value(), QVariant(22));
    // The variant holds a plain int. The enum type is kept in the default value and the prototype,
    // which are read below.
    EXPECT_EQ(fill.value().userType(), QMetaType::Int);
    EXPECT_EQ(fill.valueAsEnum<slicer::FillType>(), slicer::FillType::Gyroid);
    EXPECT_EQ(fill.defaultTarnValue()->value().as<slicer::FillType>(), slicer::FillType::Gyroid);
    ASSERT_NE(fill.constValuePrototype(), nullptr);
    EXPECT_TRUE(fill.constValuePrototype()->value().holds<slicer::FillType>());
    // Reading with another enum type throws instead of converting the number.
    EXPECT_THROW(fill.valueAsEnum<slicer::AdhesionType>(), std::bad_any_cast);

    // An enum whose kind the plain conversion does not know resets to its default entry.
    test::LogLines log;
    EnumChoicesPropertyItem order(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    order.initBindingSource<slicer::DrawingOrder>(slicer::DrawingOrder::Fixed);
    // The default is kept as a value and not as a row: 0 means "Fixed", which stands in row 1,
    // while row 0 is "Optimizable" with the value 3.
    EXPECT_EQ(order.defaultValue(), QVariant(0));
    order.setCurrentText(QStringLiteral("Circulatable"));
    EXPECT_EQ(order.value(), QVariant(4));
    order.resetValue();
    EXPECT_EQ(order.currentText(), "Fixed");
    EXPECT_EQ(order.valueAsEnum<slicer::DrawingOrder>(), slicer::DrawingOrder::Fixed);
    // The log has been open since before the item was made, so binding, selecting and resetting
    // all ran without a message.
    EXPECT_TRUE(log.lines().empty());

    Adhesive bound;
    EnumChoicesPropertyItem missing(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    // The target is set before the enum type is bound, so a write made by initBindingSource would
    // show up in bound.adhesion.
    missing.valueBinding().setTarget(TarnValue<Adhesive>(&bound, "adhesion"));
    // The adhesion entries have the values 0 to 3, so 9 matches none of them.
    missing.initBindingSource<slicer::AdhesionType>(static_cast<slicer::AdhesionType>(9));
    EXPECT_EQ(missing.currentIndex(), -1);
    EXPECT_EQ(bound.adhesion, slicer::AdhesionType::Brim) << "nothing written";
    // The value and the selection differ here: the value is 1, from Brim, while no row is
    // selected.
    EXPECT_EQ(missing.value(), QVariant(1)) << "the source took the target's value";
    EXPECT_EQ(static_cast<int>(missing.defaultTarnValue()->value().as<slicer::AdhesionType>()), 9);
    // A cleared selection does not block later ones: choosing a listed text writes through to the
    // target again.
    missing.setCurrentText(std::string("Raft"));
    EXPECT_EQ(bound.adhesion, slicer::AdhesionType::Raft);
    EnumChoicesPropertyItem none(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    // An item whose enum type was never bound has nothing to convert and throws runtime_error,
    // unlike the bad_any_cast for a wrong enum type above.
    EXPECT_THROW(none.valueAsEnum<slicer::AdhesionType>(), std::runtime_error);
}

// Rows, texts and values that the list lacks log a failed check and select row 0; -1 clears.
TEST(Choices, MissingEntriesFallBackToTheFirstRow)
{
    test::LogLines log;
    ChoicesPropertyItem item(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    item.setEnumStrings(DynamicArray<std::string>{"a", "b", "c"});
    item.setCurrentIndex(5);
    EXPECT_EQ(item.currentIndex(), 0);
    item.setCurrentIndex(2);
    // The spies start after row 2 is selected, so their counts cover the clearing call alone.
    QSignalSpy indices(&item, &ChoicesPropertyItem::currentIndexChanged);
    QSignalSpy values(&item, &PropertyItem::valueChanged);
    item.setCurrentIndex(-1);
    EXPECT_EQ(item.currentIndex(), -1);
    EXPECT_EQ(indices.count() + values.count(), 0);
    EXPECT_EQ(item.value(), QVariant(2)) << "the value is untouched";
    // Clearing left the index at -1, so the fallback to row 0 is a visible change here. The two
    // calls after it also miss, by value, and the selection ends on row 0.
    item.setCurrentText(QStringLiteral("zz"));
    item.setCurrentIndexByValue(7);
    item.setValue(QVariant(8));
    // The list is compared whole and in order, so it also shows that setCurrentIndex(-1) logged
    // nothing: -1 is a request to clear and not a missing row.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "error: Assertion failed [enumData] : EnumData not found using index: 5",
                               "error: Assertion failed [enumData] : EnumData not found. Name: zz",
                               "error: Assertion failed [enumData] : EnumData not found using value: 7",
                               "error: Assertion failed [enumData] : EnumData not found by value: 8"}));
    EXPECT_EQ(item.currentIndex(), 0);

    ChoicesPropertyItem empty(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    // The fallback needs a row 0. With no entries the index stays at -1 and the text stays empty.
    empty.setCurrentIndex(1);
    EXPECT_EQ(empty.currentIndex(), -1) << "no row 0 either";
    EXPECT_TRUE(empty.currentText().isEmpty());

    EnumChoicesPropertyItem colours(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    colours.initBindingSource<ObjectColorDisplayMode>(ObjectColorDisplayMode::StrategyColors);
    // Texts are compared without trimming, so this one matches no entry and falls back to row 0.
    colours.setCurrentText(QStringLiteral("Head coloring"));
    EXPECT_EQ(colours.currentIndex(), 0) << "the name ends with a blank";
    colours.setCurrentText(QStringLiteral("Head coloring "));
    EXPECT_EQ(colours.currentIndex(), 2);
}

// New texts keep the current row's number; new entries clear it.
TEST(Choices, ReplacingTheList)
{
    ChoicesPropertyItem item(nullptr, UIComboBoxType::ComboBoxType_TextAndColor, true);
    EXPECT_EQ(item.comboType(), 1);
    EXPECT_TRUE(item.canAddChoice());
    // The spy is set before the first list, so the count of 2 below stands for the two lists with
    // entries; the empty one adds nothing.
    QSignalSpy lists(&item, &ChoicesPropertyItem::enumListModelChanged);
    item.setEnumStrings(DynamicArray<std::string>{"one", "two"});
    item.setCurrentIndex(1);
    // The selection stays on row 1 while its text goes from "two" to "y".
    item.setEnumStrings(DynamicArray<std::string>{"x", "y", "z"});
    EXPECT_EQ(item.currentIndex(), 1);
    EXPECT_EQ(item.currentText(), "y");
    item.setEnumStrings(DynamicArray<std::string>{});
    EXPECT_EQ(lists.count(), 2) << "an empty list is ignored";
    QSignalSpy indices(&item, &ChoicesPropertyItem::currentIndexChanged);
    // The new entries do have a row 1, yet the selection is cleared, and without an index signal.
    // That differs from setEnumStrings above, which keeps the row.
    item.setEnumData(EnumListModel::createEnumDataNumberRange(1, 3));
    EXPECT_EQ(item.currentIndex(), -1);
    EXPECT_TRUE(item.currentText().isEmpty());
    EXPECT_EQ(indices.count(), 0);
    QSignalSpy adds(&item, &ChoicesPropertyItem::addChoice);
    item.onAddChoiceClicked();
    EXPECT_EQ(adds.count(), 1);
}

// A list whose current row got another text (a renamed setting at the same place) tells the views
// that show the current text; one whose current row kept its text does not.
TEST(Choices, ARenamedCurrentRowSignalsItsText)
{
    ChoicesPropertyItem item(nullptr, UIComboBoxType::ComboBoxType_TitleCombo, false);
    item.setEnumStrings(DynamicArray<std::string>{"FDM Default", "FDM Default (1)"});
    item.setCurrentText(QStringLiteral("FDM Default (1)"));
    // Watching starts after the selection, so the first signal counted comes from the replaced
    // list.
    QSignalSpy texts(&item, &ChoicesPropertyItem::currentTextChanged);
    item.setEnumStrings(DynamicArray<std::string>{"FDM Default", "Mine"});
    EXPECT_EQ(item.currentText(), "Mine");
    EXPECT_EQ(texts.count(), 1);
    // Choosing the renamed row again changes nothing.
    item.setCurrentText(QStringLiteral("Mine"));
    EXPECT_EQ(texts.count(), 1);
    // Row 0 changes from "FDM Default" to "Another" and a third row is added, but row 1 still
    // reads "Mine", and that is what decides about the signal.
    item.setEnumStrings(DynamicArray<std::string>{"Another", "Mine", "Third"});
    EXPECT_EQ(texts.count(), 1) << "the current row kept its text";
}

// A value is looked up by its number; a text that is no number looks for 0. Validation takes rows.
TEST(Choices, ValuesAndValidation)
{
    ChoicesPropertyItem item(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    // The range includes both ends: rows 0, 1 and 2 have the values 0, 1 and 2.
    DynamicArray<EnumInternalData> entries = EnumListModel::createEnumDataNumberRange(0, 2);
    item.setEnumData(entries);
    item.setValue(QVariant(QStringLiteral("2")));
    EXPECT_EQ(item.currentIndex(), 2);
    // The text converts to 0, and an entry with the value 0 exists, so the lookup finds row 0 by
    // its value.
    item.setValue(QVariant(QStringLiteral("abc")));
    EXPECT_EQ(item.currentIndex(), 0);
    EXPECT_TRUE(item.validateValue(QVariant(2)));
    // Three entries make 2 the last valid row and 3 the first one outside.
    EXPECT_FALSE(item.validateValue(QVariant(3)));
    test::LogLines log;
    // Validation is stricter than setValue: a text is refused even when it reads as a valid
    // number, while setValue took "2" above.
    EXPECT_FALSE(item.validateValue(QVariant(QStringLiteral("1"))));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"error: Value can not be converted to Enum Property"});
}

// A text choice writes and follows the entry's text.
TEST(TextChoices, TheBoundValueIsTheText)
{
    test::Bound bound;
    TextChoicesPropertyItem item(nullptr, UIComboBoxType::ComboBoxType_TitleCombo);
    EXPECT_EQ(item.type(), PropertyItemType::StringChoices);
    // Selections are written to the field named "label", so bound has to outlive the item;
    // declaring it first ensures that.
    item.valueBinding().setTarget(TarnValue<test::Bound>(&bound, "label"));
    item.setEnumStrings(DynamicArray<std::string>{"Fine", "Draft", "Grüße"});
    item.setCurrentIndex(2);
    EXPECT_EQ(bound.label, "Grüße");
    // The literal holds UTF-8 bytes, so it is decoded as such before it is compared with the
    // item's text.
    EXPECT_EQ(item.value(), QVariant(QString::fromUtf8("Grüße")));
    bound.label = "Draft";
    // The field was changed behind the item's back; this call pulls the new text in and moves the
    // selection.
    item.updateSourceValue(false);
    EXPECT_EQ(item.currentIndex(), 1) << "follows the pulled text";
    bound.label = "gone";
    // A pulled text that has no entry clears the selection, whereas setCurrentText with an unknown
    // text falls back to row 0.
    item.updateSourceValue(false);
    EXPECT_EQ(item.currentIndex(), -1);
}

} // namespace
} // namespace tarn::app
