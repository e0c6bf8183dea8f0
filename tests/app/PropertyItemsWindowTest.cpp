/*
 * Drives the rows of a property panel with real key, mouse and wheel events in the program window
 * and checks both sides: what the item stores and what the control shows. One application and its
 * window serve the whole suite, while each test gets a new panel and new items with the same
 * starting values. Input goes to the window at points looked up by object name, and the helpers
 * wait for frames afterwards, because a position or text read too early may belong to the layout
 * before the input. The expected numbers follow from the limits, steps and units set in the row
 * struct, so a change there has to be matched in the tests.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QQuickItem>
#include <QTest>
#include <QVector2D>
#include <QVector3D>
#include <QWheelEvent>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/PropertyItemPanel.h"
#include "app/QTarnApplication.h"
#include "app/QmlWarningWatch.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "render/support/ScreenshotCheck.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/ScalarRangePropertyItem.h"
#include "tarnAppCore/propertyItems/ScalarRangeSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/TextChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/Vector3PropertyItem.h"

namespace tarn::app {
namespace {

using slicer::SlicerParameterUnit;

// The numeric and choice rows of the test panel, one per kind, with the items behind them.
struct NumberAndChoiceRows {
    // The starting values are chosen for the tests: each input they give has to change something,
    // or has to meet a limit set here.
    explicit NumberAndChoiceRows(QObject& owner)
        : height(&owner), count(&owner), speed(&owner), widths(&owner), offset(&owner), infill(&owner),
          fill(&owner, UIComboBoxType::ComboBoxType_TextOnly),
          profile(&owner, UIComboBoxType::ComboBoxType_TitleCombo),
          colour(&owner, UIComboBoxType::ComboBoxType_TextAndColor, false), diameter(&owner)
    {
        height.setName("Layer.height");
        height.setViewName("Layer height");
        height.setParameterUnit(SlicerParameterUnit::mm);
        height.setMinValue(QVariant(0.05F));
        height.setMaxValue(QVariant(1.2F));
        // The small step belongs to the arrow keys, the plain wheel and the spin box's buttons,
        // the large one to Page Up, Page Down and anything turned or pressed with Shift. The step
        // chain in the typing test is worked out from these two and the limits 0.05 and 1.2.
        height.setStepSmall(0.05);
        height.setStepLarge(0.5);
        height.setDefaultValue(QVariant(0.2F));
        height.setValue(QVariant(0.2F));

        count.setName("Walls");
        count.setViewName("Wall count");
        count.setMinValue(QVariant(0));
        count.setMaxValue(QVariant(20));
        count.setValue(QVariant(2));

        speed.setName("Speed");
        speed.setViewName("Speed");
        speed.setParameterUnit(SlicerParameterUnit::percent);
        // The range is 100 wide, so a fraction of the track reads directly as percent above 50:
        // three quarters is about 125.
        speed.setMinValue(QVariant(50.0F));
        speed.setMaxValue(QVariant(150.0F));
        speed.setStepSmall(1);
        speed.setDecimalPlaces(0);
        speed.setValue(QVariant(100.0F));

        widths.setName("Width.range");
        widths.setViewName("Width range");
        widths.setParameterUnit(SlicerParameterUnit::mm);
        widths.setValue(QVariant(QVector2D(0.4F, 0.6F)));

        offset.setName("Offset");
        offset.setViewName("Offset");
        // The unit is that of the display only: the field takes centimetres and the item stores
        // millimetres. No value is set here, and the test expects the components it does not type
        // into to be 0.
        offset.setParameterUnit(SlicerParameterUnit::cm);

        infill.setName("Infill.range");
        infill.setViewName("Infill density");
        // Limits and value are pairs, one number for each handle: the lower handle starts at 20
        // and the upper at 40, both between 0 and 100.
        infill.setMinValue(QVariant(QVector2D(0, 0)));
        infill.setMaxValue(QVariant(QVector2D(100, 100)));
        infill.setDecimalPlaces(0);
        infill.setParameterUnit(SlicerParameterUnit::None);
        infill.setValue(QVariant(QVector2D(20, 40)));

        fill.setName("Fill");
        fill.setViewName("Fill pattern");
        // Binds the item to an enum, so its entries come from FillType and its value can be read
        // back with valueAsEnum.
        fill.initBindingSource<slicer::FillType>(slicer::FillType::Lines);

        profile.setName("Profile");
        profile.setViewName("Profile");
        profile.setEnumStrings(DynamicArray<std::string>{"Fine", "Draft", "Vase"});
        profile.setCurrentIndex(0);

        colour.setName("Colour");
        colour.setViewName("Colour");
        // Both ends count, so 0 to 2 gives the three entries that are named and coloured below.
        DynamicArray<EnumInternalData> colours = EnumListModel::createEnumDataNumberRange(0, 2);
        colours[0].viewName = "Red";
        colours[0].color = QColor("#d23c3c");
        colours[1].viewName = "Green";
        colours[1].color = QColor("#3cb44b");
        colours[2].viewName = "Blue";
        colours[2].color = QColor("#4363d8");
        colour.setEnumData(colours);
        // Starts on Green, so that picking entry 0 later is a real change.
        colour.setCurrentIndex(1);

        diameter.setName("Filament.diameter");
        diameter.setViewName("Filament diameter");
        diameter.setParameterUnit(SlicerParameterUnit::mm);
        diameter.setValue(QVariant(1.75F));
        // Makes this the one read-only row; its value is set first and has to survive every input.
        diameter.setEditable(false);
    }
    QList<PropertyItem*> items()
    {
        // The order here is the order of the rows in the panel. The pointers lead into this
        // struct, so it must outlive the panel's use of them.
        return {&height, &count, &speed, &widths, &offset, &infill, &fill, &profile, &colour, &diameter};
    }

    DecimalPropertyItem height;
    IntPropertyItem count;
    DecimalSliderPropertyItem speed;
    ScalarRangePropertyItem widths;
    Vector3PropertyItem offset;
    ScalarRangeSliderPropertyItem infill;
    EnumChoicesPropertyItem fill;
    TextChoicesPropertyItem profile;
    ChoicesPropertyItem colour;
    DecimalPropertyItem diameter;
};

// The program window with the test panel over it.
class PropertyItemsWindow : public testing::Test {
protected:
    // Runs once for the suite. The watch for QML warnings goes in before the application is made,
    // and the wizard runner is replaced before the first SetUp shows the window.
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        test::installQmlWarningWatch();
        app = new TarnApplication(test::testApplication());
        // Showing the window runs the start-up's end: this suite's tests are not about the first
        // start's wizards, which would wait for answers.
        app->setWizardRunner([](const WizardShowParams&) { return -1; });
    }
    // The application goes after the last test, when TearDown has already removed the panel that
    // lies over its window.
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    void SetUp() override
    {
        ApplicationView& view = *app->view();
        // The QML is loaded by the first test only; later tests find the view ready and use the
        // same window again.
        if (view.status() != QQuickView::Ready)
            view.setSource(QUrl(QStringLiteral("qrc:///main.qml")));
        ASSERT_EQ(view.status(), QQuickView::Ready);
        // A fixed size keeps the layout, and with it the pictures, the same from test to test,
        // even if a test before changed the window.
        view.resize(1280, 800);
        view.show();
        // An assertion that fails in here skips the test's body, but TearDown still runs, so it
        // has to cope with a panel or rows that were not made yet.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        panel = std::make_unique<test::PropertyItemPanel>(view);
        ASSERT_TRUE(panel->ready());
        rows = std::make_unique<NumberAndChoiceRows>(owner);
        panel->setRows(rows->items());
        ASSERT_TRUE(panel->waitUntilShown()) << "the panel's rows show";
    }
    void TearDown() override
    {
        // The panel goes before the items, because its rows point to them. The locale is put back
        // for the tests that follow, also when the German pass ended early on a failed assertion.
        panel.reset();
        rows.reset();
        QLocale::setDefault(QLocale::c());
    }

    ApplicationView& view() { return *app->view(); }
    QString fieldText(const QString& field)
    {
        // A missing field gives a text of its own, so a comparison fails with a readable reason
        // and a missing field is not taken for an empty one.
        QQuickItem* item = panel->find(field);
        return item != nullptr ? item->property("text").toString() : QStringLiteral("<no field>");
    }
    // The fractions choose the point inside the item: 0.75 and 0.5 is three quarters along and
    // half way down. A missing item is a fatal failure, but it ends only this helper, and the
    // calling test goes on.
    void click(const QString& name, double fx = 0.5, double fy = 0.5, Qt::KeyboardModifiers modifiers = {})
    {
        const QPoint point = panel->pointIn(name, fx, fy);
        ASSERT_NE(point, QPoint(-1, -1)) << name.toStdString();
        QTest::mouseClick(&view(), Qt::LeftButton, modifiers, point);
        // What the click changed is laid out and drawn (in the second frame from now: the first may
        // have been laid out before the click).
        EXPECT_TRUE(test::windowtest::waitForFrames(view(), 2)) << "the window draws after the click on " << name.toStdString();
    }
    // Clicks into the field, which selects its text, and types over it once the field has the
    // keyboard focus (on a busy machine the click may come before the panel's last layout: it is
    // given again).
    void typeInto(const QString& field, const QString& text)
    {
        const auto focused = [&] {
            QQuickItem* item = panel->find(field);
            return item != nullptr && item->hasActiveFocus();
        };
        // A field that has the focus already is not clicked. Otherwise there are up to three
        // clicks, each with 15 seconds for the focus to come, so a field that refuses it costs 45
        // seconds before the check below fails.
        for (int attempt = 0; attempt < 3 && !focused(); ++attempt) {
            click(field);
            test::waitFor(focused, 15000);
        }
        EXPECT_TRUE(focused()) << field.toStdString() << " takes the keyboard focus";
        // Selects the whole text explicitly, since a field that already had the focus got no click
        // and its text may be unselected; without this the new text would be added to the old one.
        QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
        typeText(text);
    }
    // One key click per character, as a person types.
    void typeText(const QString& text)
    {
        // The key click takes a Latin-1 character, so the texts must stay within that set; those
        // used here are plain ASCII.
        for (const QChar character : text)
            QTest::keyClick(&view(), character.toLatin1());
    }
    void wheel(const QString& name, int steps, Qt::KeyboardModifiers modifiers = {})
    {
        const QPointF point = panel->pointIn(name);
        // Qt counts wheel turns in eighths of a degree and one notch is 15 degrees, hence 120 for
        // each step. A negative count turns towards the user: -1 gives -120 and lowers the value.
        QWheelEvent event(point, QPointF(view().mapToGlobal(point.toPoint())), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        // The event is handled before this call returns, so the stored value can be read at once;
        // the frames are for what is drawn.
        QCoreApplication::sendEvent(&view(), &event);
        EXPECT_TRUE(test::windowtest::waitForFrames(view(), 2)) << "the window draws after the wheel on " << name.toStdString();
    }
    float height() const { return rows->height.value().toFloat(); }

    static TarnApplication* app;
    // Declared before the rows and the panel, so it is destroyed after them; the items are built
    // with a pointer to it.
    QObject owner;
    std::unique_ptr<NumberAndChoiceRows> rows;
    std::unique_ptr<test::PropertyItemPanel> panel;
};

TarnApplication* PropertyItemsWindow::app = nullptr;

// The control's prefix, the item's name and the part of the control make up the object name; the
// dot inside "Layer.height" belongs to the item's name.
const QString HeightField = QStringLiteral("spinBox_Layer.height.field");

// Typing into a spin box: digits and a point with Enter, the arrows with and without Shift, Page Up,
// the wheel; the item stores what the field's number means, a step stops at the limit, a typed
// number beyond it is refused with a note; a comma is refused and the field says why. The same under the German locale.
TEST_F(PropertyItemsWindow, TypingIntoASpinBoxStoresTheNumberAndRefusesAComma)
{
    // Both passes run in one test on the same items, so the second starts with what the first left
    // behind.
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German locale" : "C locale");
        if (german) {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            // The first pass ends at 0.05, so the start value is set again, after the locale has
            // changed. The field must then read "0.20" with a point, although German writes a
            // comma.
            rows->height.setValue(QVariant(0.2F));
        }
        ASSERT_EQ(fieldText(HeightField), "0.20");
        typeInto(HeightField, "0.35");
        QTest::keyClick(&view(), Qt::Key_Return);
        EXPECT_FLOAT_EQ(height(), 0.35F);
        EXPECT_EQ(fieldText(HeightField), "0.35");

        // From here each step builds on the one before: 0.35 + 0.05 = 0.40, with Shift + 0.5 =
        // 0.90, then down to 0.85.
        QTest::keyClick(&view(), Qt::Key_Up);
        EXPECT_FLOAT_EQ(height(), 0.40F);
        QTest::keyClick(&view(), Qt::Key_Up, Qt::ShiftModifier);
        EXPECT_FLOAT_EQ(height(), 0.90F);
        QTest::keyClick(&view(), Qt::Key_Down);
        EXPECT_FLOAT_EQ(height(), 0.85F);
        QTest::keyClick(&view(), Qt::Key_PageUp);
        // 0.85 + 0.5 would be 1.35, so the step ends at the limit 1.2. Page Down then counts from
        // the limit and gives 0.70, not 0.85.
        EXPECT_FLOAT_EQ(height(), 1.2F) << "limited to the upper limit";
        EXPECT_EQ(fieldText(HeightField), "1.20");
        QTest::keyClick(&view(), Qt::Key_PageDown);
        EXPECT_FLOAT_EQ(height(), 0.70F);
        wheel(HeightField, 1);
        EXPECT_FLOAT_EQ(height(), 0.75F);
        // The wheel obeys Shift as the arrows do: 0.75 - 0.5 = 0.25. The button's small step then
        // makes 0.30, the value that has to survive the refused number below.
        wheel(HeightField, -1, Qt::ShiftModifier);
        EXPECT_FLOAT_EQ(height(), 0.25F);
        click(QStringLiteral("spinBox_Layer.height.up"));
        EXPECT_FLOAT_EQ(height(), 0.30F);

        // A number beyond the limit is refused: the field shows the stored value again and says
        // which numbers it takes.
        typeInto(HeightField, "7");
        // Key_Enter is the key of the number pad and Key_Return that of the main block; the test
        // uses both, and both have to end the input.
        QTest::keyClick(&view(), Qt::Key_Enter);
        EXPECT_FLOAT_EQ(height(), 0.30F);
        EXPECT_EQ(fieldText(HeightField), "0.30");
        QQuickItem* note = view().findQmlItem(QStringLiteral("spinBox_Layer.height.hintText"), nullptr);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        // The note is put together from the item's limits and its unit, without padding zeros:
        // "1.2" here, although the field shows "1.20".
        EXPECT_EQ(note->property("text").toString(), "From 0.05 to 1.2 mm");
        // The limit itself is a valid number; only what lies beyond it is refused.
        typeInto(HeightField, "1.2");
        QTest::keyClick(&view(), Qt::Key_Enter);
        EXPECT_FLOAT_EQ(height(), 1.2F);

        // "1,5": the comma is refused, the field keeps "15" and says why.
        typeInto(HeightField, "1,5");
        // The keys arrive one at a time, so only the comma is dropped, and the digits before and
        // after it stay.
        EXPECT_EQ(fieldText(HeightField), "15");
        QQuickItem* hint = view().findQmlItem(QStringLiteral("spinBox_Layer.height.hintText"), nullptr);
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->property("text").toString(), "Use a point as the decimal separator");
        // The picture is taken in the C pass only, while the hint is still showing; Escape comes
        // after it.
        if (!german)
            EXPECT_TRUE(test::screenshotShows(panel->grab(), "items", "spinbox-refused"));
        // Escape drops the typed text and brings back the stored number. Enter was not pressed, so
        // "15" never reached the item.
        QTest::keyClick(&view(), Qt::Key_Escape);
        EXPECT_EQ(fieldText(HeightField), "1.20");
        EXPECT_FLOAT_EQ(height(), 1.2F) << "nothing was stored";

        // The open end as a word.
        typeInto(HeightField, "-inf");
        QTest::keyClick(&view(), Qt::Key_Return);
        // Unlike the 7 above, which was refused, the word is accepted and stored as the nearest
        // number allowed, the lower limit.
        EXPECT_FLOAT_EQ(height(), 0.05F);
        // Takes the focus away from the height field, so that the next pass has to click into it
        // again instead of carrying on in a field that is still active.
        click(QStringLiteral("spinBox_Walls.field"));
    }
}

// A typed value stays when the focus moves away without Enter, and is there when the panel is
// shown again.
TEST_F(PropertyItemsWindow, AValueTypedAndLeftIsKeptWhenThePanelIsShownAgain)
{
    typeInto(HeightField, "0.55");
    // No Enter was pressed: the loss of focus alone has to store the number. The same click gives
    // the wall count the focus, so the keys below go there without another click.
    click(QStringLiteral("spinBox_Walls.field"));
    EXPECT_FLOAT_EQ(height(), 0.55F);
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    typeText("7");
    // Now the wall count loses the focus in its turn, which stores the 7.
    click(HeightField);
    EXPECT_EQ(rows->count.value(), QVariant(7));
    panel->setVisible(false);
    // Lets the window draw once without the panel, so that the wait below sees it come back and
    // not the state from before.
    ASSERT_TRUE(test::windowtest::waitForFrames(view(), 2)) << "the window draws without the panel";
    panel->setVisible(true);
    ASSERT_TRUE(panel->waitUntilShown()) << "the panel shows again";
    EXPECT_EQ(fieldText(HeightField), "0.55");
    EXPECT_EQ(fieldText(QStringLiteral("spinBox_Walls.field")), "7");
    // Rebuilt rows read the items afresh.
    panel->setRows({});
    // The empty list before this removes the old rows, so the texts checked below come from new
    // controls that can know the numbers only from the items.
    panel->setRows(rows->items());
    ASSERT_TRUE(panel->waitUntilShown()) << "the rebuilt rows show";
    EXPECT_EQ(fieldText(HeightField), "0.55");
}

// A read-only field takes no key and no wheel turn.
TEST_F(PropertyItemsWindow, AReadOnlyFieldTakesNoKey)
{
    const QString field = QStringLiteral("spinBox_Filament.diameter.field");
    ASSERT_NE(panel->find(field), nullptr);
    // The row's item was made with setEditable(false), which has to reach the control as a
    // disabled field.
    EXPECT_FALSE(panel->find(field)->isEnabled());
    click(field);
    // The keys are sent directly and not through typeInto, which would click again and again for a
    // focus that must not come and then fail.
    typeText("9");
    QTest::keyClick(&view(), Qt::Key_Up);
    QTest::keyClick(&view(), Qt::Key_Return);
    // Two notches up would show as a larger number if the wheel got through.
    wheel(field, 2);
    EXPECT_EQ(rows->diameter.value(), QVariant(1.75F));
    EXPECT_EQ(fieldText(field), "1.75");
    EXPECT_FALSE(panel->find(field)->hasActiveFocus());
}

// Every numeric and choice row is used once: typed, dragged or chosen.
TEST_F(PropertyItemsWindow, EachNumericAndChoiceRowTakesItsInput)
{
    typeInto(QStringLiteral("spinBox_Walls.field"), "4");
    QTest::keyClick(&view(), Qt::Key_Return);
    EXPECT_EQ(rows->count.value(), QVariant(4));

    typeInto(QStringLiteral("spinBox_Width.range_1.field"), "0.8");
    QTest::keyClick(&view(), Qt::Key_Return);
    // The suffix _1 means the second number of the pair, so 0.4 has to stay as it was while 0.6
    // becomes 0.8.
    EXPECT_EQ(rows->widths.value(), QVariant(QVector2D(0.4F, 0.8F)));

    typeInto(QStringLiteral("spinBox_Offset_2.field"), "1.5");
    QTest::keyClick(&view(), Qt::Key_Return);
    // The suffix _2 means the third component. 1.5 cm times 10 is 15 mm, and the field goes on
    // showing centimetres.
    EXPECT_EQ(rows->offset.value(), QVariant(QVector3D(0, 0, 15))) << "typed in cm, stored in mm";
    EXPECT_EQ(fieldText(QStringLiteral("spinBox_Offset_2.field")), "1.50");

    // The slider writes its position on a click at three quarters of its track.
    click(QStringLiteral("slider_Speed.handle"), 0.75, 0.5);
    QQuickItem* slider = panel->find(QStringLiteral("slider_Speed.handle"));
    // Three quarters of 50 to 150 is 125; the bounds leave some room because the exact number
    // depends on the track's layout.
    EXPECT_GT(rows->speed.value().toFloat(), 120.0F);
    EXPECT_LT(rows->speed.value().toFloat(), 140.0F);
    // The expected text is built from the stored value and not from a fixed number: 125 without
    // decimals gives "125 %".
    EXPECT_EQ(panel->find(QStringLiteral("slider_Speed.text"))->property("text").toString(),
              QStringLiteral("%1 %").arg(rows->speed.value().toFloat(), 0, 'f', 0));
    EXPECT_FLOAT_EQ(rows->speed.value().toFloat(), slider->property("value").toFloat());
    // QML numbers are doubles, so this checks that the slider's write kept the float type of the
    // item's source.
    EXPECT_TRUE(rows->speed.valueBinding().sourceValue().holds<float>());

    // The range slider's upper handle dragged to the end of the track.
    QQuickItem* handles = panel->find(QStringLiteral("rangeSlider_Infill.range.handles"));
    ASSERT_NE(handles, nullptr);
    // The slider gives its upper handle as an object with a "handle" property, and that property
    // holds the visible knob that the mouse has to press.
    QObject* second = handles->property("second").value<QObject*>();
    ASSERT_NE(second, nullptr);
    QQuickItem* knob = second->property("handle").value<QQuickItem*>();
    ASSERT_NE(knob, nullptr);
    const QPoint upper = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2)).toPoint();
    QTest::mousePress(&view(), Qt::LeftButton, {}, upper);
    // Ten moves of 40 pixels carry the knob 400 pixels to the right, in small steps as a real drag
    // would. It starts at 40 and has to pass 90, while the lower handle stays at 20.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&view(), upper + QPoint(step * 40, 0), 10);
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, upper + QPoint(400, 0));
    EXPECT_EQ(rows->infill.value().value<QVector2D>().x(), 20.0F);
    EXPECT_GT(rows->infill.value().value<QVector2D>().y(), 90.0F);

    // Choices: open the combo and pick an entry.
    struct Choice {
        // The combo's object name, the index of the entry to pick, the item behind it and the text
        // it should then show. The item is held by its base type, as the three are of different
        // classes.
        const char* combo;
        int entry;
        ChoicesPropertyItem* item;
        const char* text;
    };
    // No entry picked here is the current one: the fill starts on Lines, the profile on entry 0
    // and the colour on entry 1.
    for (const Choice& choice : {Choice{"comboBox_Fill", 3, &rows->fill, "Parallel"},
                                 Choice{"comboBox_Profile", 2, &rows->profile, "Vase"},
                                 Choice{"comboBox_Colour", 0, &rows->colour, "Red"}}) {
        SCOPED_TRACE(choice.combo);
        click(QString::fromLatin1(choice.combo));
        // Entries are named after their combo and index, for example "comboBox_Fill.entry3".
        const QString entry = QStringLiteral("%1.entry%2").arg(QLatin1String(choice.combo)).arg(choice.entry);
        // The list has opened (and scrolled to the current entry) and is drawn.
        QQuickItem* combo = panel->find(QString::fromLatin1(choice.combo));
        ASSERT_NE(combo, nullptr);
        // The open list is not among the panel's own children, so the entry is looked up through
        // the view and the state of the list through the combo's popup.
        QObject* list = combo->property("popup").value<QObject*>();
        ASSERT_NE(list, nullptr);
        QQuickItem* row = nullptr;
        ASSERT_TRUE(test::waitFor([&] {
            row = app->view()->findQmlItem(entry, nullptr);
            // "opened" turns true only when the opening transition has ended. Until then a row may
            // exist but still be moving, and a click would miss it.
            return list->property("opened").toBool() && row != nullptr && row->isVisible() && row->height() > 0;
        }, 10000)) << "the list opens with " << entry.toStdString();
        ASSERT_TRUE(test::windowtest::waitForFrames(view(), 2));
        QTest::mouseClick(&view(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        // Waits until the list is gone, as it could otherwise cover the next combo and take its
        // click.
        ASSERT_TRUE(test::waitFor([&] { return !list->property("visible").toBool(); }, 10000)) << "the list closes on the pick";
        EXPECT_EQ(choice.item->currentText(), choice.text);
        EXPECT_EQ(choice.item->currentIndex(), choice.entry);
    }
    // The three items keep their choice in different forms: an enum value, the text of the entry
    // and, for the colour, the entry's number.
    EXPECT_EQ(rows->fill.valueAsEnum<slicer::FillType>(), slicer::FillType::Parallel);
    EXPECT_EQ(rows->profile.value(), QVariant(QStringLiteral("Vase")));
    EXPECT_EQ(rows->colour.value(), QVariant(0));
    EXPECT_TRUE(test::screenshotShows(panel->grab(), "items", "numbers-and-choices"));
}

// The rows of the plain kinds load their controls from the item's type: a switch that writes the
// bool, a colour swatch, rich text, a spacer of the item's height and a label alone.
TEST_F(PropertyItemsWindow, PlainKindsLoadTheirControls)
{
    // No value is set, so the first click has to give true and the second false.
    PropertyItem toggle(PropertyItemType::Bool, &owner);
    toggle.setName("Ironing");
    toggle.setViewName("Ironing");
    PropertyItem colour(PropertyItemType::Color, &owner);
    colour.setName("Tint");
    colour.setViewName("Tint");
    colour.setValue(QVariant(QColor("#3cb44b")));
    PropertyItem text(PropertyItemType::Text, &owner);
    text.setName("Note");
    text.setViewName("Note");
    text.setValue(QVariant(QStringLiteral("<b>bold</b> words")));
    PropertyItem spacer(PropertyItemType::VerticalSpacer, &owner);
    spacer.setName("Gap");
    spacer.setValue(QVariant(18));
    PropertyItem label(PropertyItemType::Label, &owner);
    label.setName("Heading");
    label.setViewName("A heading");
    // Replaces the ten rows from SetUp with these five.
    panel->setRows({&toggle, &colour, &text, &spacer, &label});
    ASSERT_TRUE(panel->waitUntilShown()) << "the plain rows show";

    click(QStringLiteral("switch_Ironing"));
    EXPECT_EQ(toggle.value(), QVariant(true));
    click(QStringLiteral("switch_Ironing"));
    EXPECT_EQ(toggle.value(), QVariant(false));
    QQuickItem* swatch = panel->find(QStringLiteral("colorPicker_Tint"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->property("color").value<QColor>(), QColor("#3cb44b"));
    QQuickItem* note = panel->find(QStringLiteral("textBox_Note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->property("text").toString(), "<b>bold</b> words");
    text.setValue(QVariant(QStringLiteral("changed")));
    // Read without a wait: the control is bound to the item's value and follows it within the call
    // that sets it.
    EXPECT_EQ(note->property("text").toString(), "changed");
    QQuickItem* gap = panel->find(QStringLiteral("spacer_Gap"));
    ASSERT_NE(gap, nullptr);
    // The spacer's value is its height in pixels, so the 18 set above comes back here.
    EXPECT_EQ(gap->height(), 18);
    EXPECT_NE(panel->find(QStringLiteral("paramRow_Heading.label")), nullptr);
    // A label has no control beside it, so its text is looked for in the row's own label and comes
    // from the view name, not from a value.
    EXPECT_EQ(panel->find(QStringLiteral("paramRow_Heading.label"))->property("text").toString(), "A heading");
    // A control that failed to load or a broken binding would leave a warning here, even if the
    // checks above passed.
    EXPECT_TRUE(test::qmlWarnings().empty());
}

} // namespace
} // namespace tarn::app
