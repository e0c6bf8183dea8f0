/*
 * Builds a panel with one row for each of many property item kinds inside the running program
 * window, drives the rows with synthetic mouse and key events, and checks that the bound items
 * took the values. The panel's QML is read from the test data folder and hung into the live view,
 * so the rows are found by object names made from the item names. Each test does its work inside
 * runSteps, notes what it saw in a local struct, and asserts on that struct afterwards. Rows can
 * be clicked only once frames have passed since the panel was added, and a field must be clicked
 * before text is typed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/ColorPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/DrawingOrderPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/FontPropertyItem.h"
#include "tarnAppCore/propertyItems/HeightRangePropertyItem.h"
#include "tarnAppCore/propertyItems/ImagePropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/RaftEditorPropertyItem.h"
#include "tarnAppCore/propertyItems/ScalarRangePropertyItem.h"
#include "tarnAppCore/propertyItems/ScalarRangeSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/TextChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"
#include "tarnAppCore/propertyItems/Vector2PropertyItem.h"
#include "tarnAppCore/propertyItems/Vector3PropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"

namespace tarn::app {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;
using windowtest::clickItem;
using windowtest::itemVisible;

// The keys go to the view, not to a field, so they land in whatever item has the focus; click the
// field first. The text must be a null-terminated string of plain single-byte characters, since
// each byte becomes one key click.
void typeInto(ApplicationView& view, const char* text)
{
    for (const char* character = text; *character != '\0'; ++character)
        QTest::keyClick(&view, *character);
}

// Hands back the same pointer with its concrete type, so a new item can be named in one expression
// and still take the setters of its own kind. The name ends up in the object names the tests look
// for: "Name" gives "editBox_Name", and the category "Simple" gives
// "category_Simple_category_title".
template <typename Item>
Item* named(Item* item, const char* name, const char* viewName, const char* category)
{
    item->setName(QString::fromLatin1(name));
    item->setViewName(QString::fromLatin1(viewName));
    item->setCategory(QString::fromLatin1(category));
    return item;
}

// The panel of the test, over the program's window: its rows are a grouped property item list.
class ItemPanel {
public:
    // The second list, when given, is shown beside the first.
    ItemPanel(ApplicationView& view, const DynamicArray<PropertyItem*>& items,
              const DynamicArray<PropertyItem*>& secondItems = {})
        : mModel(nullptr, "itemPanel"), mSecondModel(nullptr, "itemPanelSecond")
    {
        mModel.createItems(items, false, false);
        mSecondModel.createItems(secondItems, false, false);
        QFile file(QStringLiteral(TARN_TEST_DATA_DIR "/items/ItemPanel.qml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // A child of the view's root context, so the panel's QML sees the context properties the
        // program has set there. It has no QObject parent and is deleted by the destructor.
        mContext = new QQmlContext(view.engine()->rootContext());
        // Read as if it lay beside the parameter rows, which it uses.
        QQmlComponent component(view.engine());
        component.setData(file.readAll(), QUrl(QStringLiteral("qrc:/SlicerParams/ItemPanelOfTheTest.qml")));
        // Expectations do not end the constructor. On a QML error the text is reported here,
        // creation then yields null, and panel() tells the caller.
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        mPanel = qobject_cast<QQuickItem*>(component.create(mContext));
        if (mPanel == nullptr)
            return;
        // The model is stored as a plain QObject pointer because a QVariant keeps the static type
        // it is given. The panel exists before it gets its models, so its bindings first run
        // without them.
        mPanel->setProperty("model", QVariant::fromValue(static_cast<QObject*>(&mModel)));
        mPanel->setProperty("secondModel", QVariant::fromValue(static_cast<QObject*>(&mSecondModel)));
        // Only the visual parent is set, which is what makes the panel part of the drawn scene. It
        // does not pass ownership, so the panel must still be deleted by hand.
        mPanel->setParentItem(view.rootObject());
    }
    ~ItemPanel()
    {
        // The panel goes before its context, because objects made in a context must not outlive
        // it. The two models are members and are destroyed after this body, so the panel never
        // reads a dead model.
        delete mPanel;
        delete mContext;
    }
    // A copy would delete the same panel and context twice, and the QML side holds the addresses
    // of this object's models.
    ItemPanel(const ItemPanel&) = delete;
    ItemPanel& operator=(const ItemPanel&) = delete;

    // Null when the QML could not be loaded or its root is not a visual item; callers check this
    // before they look for rows.
    QQuickItem* panel() const { return mPanel; }
    PropertyItemListModel& model() { return mModel; }

private:
    PropertyItemListModel mModel;
    PropertyItemListModel mSecondModel;
    QQmlContext* mContext = nullptr;
    QQuickItem* mPanel = nullptr;
};

// The rows of the number and choice kinds, shown beside the others (their input is driven by the
// number and choice rows' own window tests).
DynamicArray<PropertyItem*> numberAndChoiceRows()
{
    DynamicArray<PropertyItem*> rows;
    auto* height = named(new DecimalPropertyItem(nullptr), "Height", "Layer height", "Numbers");
    height->setParameterUnit(slicer::SlicerParameterUnit::mm);
    height->setValue(QVariant(0.2F));
    rows.push_back(height);
    auto* walls = named(new IntPropertyItem(nullptr), "Walls", "Wall count", "Numbers");
    walls->setValue(QVariant(3));
    rows.push_back(walls);
    auto* speed = named(new DecimalSliderPropertyItem(nullptr), "Speed", "Speed", "Numbers");
    speed->setMinValue(QVariant(50.0F));
    speed->setMaxValue(QVariant(150.0F));
    speed->setValue(QVariant(100.0F));
    rows.push_back(speed);
    rows.push_back(named(new Vector2PropertyItem(nullptr), "Shift", "Shift", "Numbers"));
    rows.push_back(named(new Vector3PropertyItem(nullptr), "Offset", "Offset", "Numbers"));
    auto* widths = named(new ScalarRangePropertyItem(nullptr), "Widths", "Width range", "Numbers");
    // Both ends of a range travel as one QVector2D, here 0.4 and 0.6.
    widths->setValue(QVariant(QVector2D(0.4F, 0.6F)));
    rows.push_back(widths);
    auto* heights = named(new HeightRangePropertyItem(nullptr), "Heights", "Height range", "Numbers");
    heights->setValue(QVariant(QVector2D(1.0F, 5.0F)));
    rows.push_back(heights);
    auto* infill = named(new ScalarRangeSliderPropertyItem(nullptr), "Infill", "Infill density", "Numbers");
    // Each end of the range has its own bound: both may run from 0 to 100, and the value 20 to 40
    // lies within.
    infill->setMinValue(QVariant(QVector2D(0, 0)));
    infill->setMaxValue(QVariant(QVector2D(100, 100)));
    infill->setValue(QVariant(QVector2D(20, 40)));
    rows.push_back(infill);
    auto* fill = named(new EnumChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly), "Fill",
                       "Fill pattern", "Choices");
    // The item class is not a template, so the enum type is passed to this call.
    fill->initBindingSource<slicer::FillType>(slicer::FillType::Lines);
    rows.push_back(fill);
    auto* profile = named(new TextChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TitleCombo), "Profile",
                          "Profile", "Choices");
    profile->setEnumStrings(DynamicArray<std::string>{"Fine", "Draft"});
    // An index into the strings just set, so 0 stands for "Fine".
    profile->setCurrentIndex(0);
    rows.push_back(profile);
    auto* colours = named(new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextAndColor, false),
                          "Filament", "Filament", "Choices");
    // The range includes both ends: 0 to 1 gives two entries, which the next lines index as 0 and
    // 1 and give a name and a colour.
    DynamicArray<EnumInternalData> entries = EnumListModel::createEnumDataNumberRange(0, 1);
    entries[0].viewName = "Red";
    entries[0].color = QColor("#d23c3c");
    entries[1].viewName = "Blue";
    entries[1].color = QColor("#4363d8");
    colours->setEnumData(entries);
    colours->setCurrentIndex(1);
    rows.push_back(colours);
    return rows;
}

// The colour dialog on screen, or null.
QColorDialog* shownColourDialog()
{
    // The cast yields null both when there is no modal widget and when the modal one is of another
    // kind, and the search then goes on below.
    if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
        return dialog;
    // Covers a dialog that is shown without being the active modal widget. Hidden dialogs can
    // still be among the top level widgets, hence the visibility test; without it a closed dialog
    // would count as shown.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QColorDialog*>(widget); found != nullptr && found->isVisible())
            return found;
    return nullptr;
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ProgramWindowItemPanel : public test::ProgramWindowTest {};

// Every item kind in one panel of categories; the simple kinds' rows, a drawing order and a
// category are each used once as a person does: typed into, clicked, toggled, chosen from, a colour
// picked in the colour dialog and accepted, a category closed; every bound value changes as its
// kind says.
TEST_F(ProgramWindowItemPanel, EveryItemKindOfThePanelTakesItsInput)
{
    // The starting values differ from the expected results, for example -1 where the picked image
    // should be 2, so a step that was never reached fails its check instead of passing by chance.
    struct {
        bool panelShown = false;
        QString typed;
        QString refusedKept;
        int presses = 0;
        bool toggled = false;
        int image = -1;
        QString font;
        QColor colour;
        bool dialogSeen = false;
        bool categoryClosed = false;
        bool linkShown = false;
        bool passwordMasked = false;
        int orderChanges = -1;
        bool orderAnnouncedInvalid = false;
        std::size_t groups = 0;
        QImage picture;
    } seen;
    // A return in this lambda leaves only the steps. The assertions below still run, and
    // panelShown stops them when there was no panel.
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        auto* toggle = named(new BoolPropertyItem(nullptr), "Ironing", "Ironing", "Simple");
        auto* action = named(new ActionPropertyItem(nullptr), "Reset", "Reset", "Simple");
        auto* colour = named(new ColorPropertyItem(nullptr), "Colour", "Colour", "Simple");
        auto* name = named(new EditableTextPropertyItem(nullptr), "Name", "Name", "Texts");
        name->setValue(QStringLiteral("Bracket"));
        auto* guarded = named(new EditableTextPropertyItem(nullptr), "Guarded", "Refused name", "Texts");
        guarded->setValue(QStringLiteral("kept"));
        guarded->setNeedsValidation(true);
        // The lambda's return value is the answer to the emitted request. "kept/x" contains a
        // slash, so the answer is false and the item keeps "kept".
        QObject::connect(guarded, &EditableTextPropertyItem::validateRequest, guarded,
                         [](QVariant text) { return !text.toString().contains(QLatin1Char('/')); });
        auto* secret = named(new EditableTextPropertyItem(nullptr), "Secret", "Password", "Texts");
        secret->setIsPassword(true);
        secret->setValue(QStringLiteral("phrase"));
        auto* link = named(new TextPropertyItem(nullptr), "Help", "Help", "Texts");
        link->setValue(QStringLiteral("https://example.org/help"));
        auto* font = named(new FontPropertyItem(nullptr), "Font", "Font", "Pickers");
        font->setValue(QStringLiteral("DejaVu Sans"));
        font->setDefaultTextValue(QStringLiteral("Sample text"));
        auto* image = named(new ImagePropertyItem(nullptr), "Shape", "Shape", "Pickers");
        image->setImagesPath(QStringLiteral(":/svg/projectionToolAssets/"));
        auto* spacer = named(new VerticalSpacerPropertyItem(nullptr, true, 12), "Gap", "", "Pickers");
        auto* order = named(new DrawingOrderPropertyItem(nullptr), "DrawingOrder", "Drawing order", "Order");
        DynamicArray<slicer::DrawingGroup> groups;
        // The position in this list and the shown title form the row names used for the drag: the
        // single name at 0 becomes "Perimeter_0", and the pair at 1 becomes "Drawing group_1".
        groups.push_back(slicer::DrawingGroup{"Perimeter"});
        groups.push_back(slicer::DrawingGroup{"Loop", "Skirt"});
        order->valueBinding().setSourceValue(groups);
        // Sent before the spy on the order item exists, so it is not counted in the single change
        // expected from the drag.
        order->emitValueChanged();
        // An action item announces a press through valueChanged, so the two clicks on its button
        // must give a count of 2.
        QSignalSpy presses(action, &PropertyItem::valueChanged);

        // The design page (the fixture's): the prepare page's strategy panel has rows of the same
        // names. Room for every row.
        resizeWindow(1280, 900);
        ItemPanel panel(view, {toggle, action, colour, name, guarded, secret, link, font, image, spacer, order},
                        numberAndChoiceRows());
        seen.panelShown = panel.panel() != nullptr;
        if (!seen.panelShown)
            return;
        // The rows are laid out for the frames after the panel came.
        waitFrames(scene());
        seen.linkShown = itemVisible(view, QStringLiteral("textBox_Help"));

        // Type, then Enter.
        clickItem(view, QStringLiteral("editBox_Name"));
        // The click puts the cursor where the mouse hit the text. End moves it behind the last
        // letter, so "Bracket" and " 2" make "Bracket 2".
        QTest::keyClick(&view, Qt::Key_End);
        typeInto(view, " 2");
        QTest::keyClick(&view, Qt::Key_Return);
        seen.typed = name->text();
        // A refused text keeps the value.
        clickItem(view, QStringLiteral("editBox_Guarded"));
        QTest::keyClick(&view, Qt::Key_End);
        typeInto(view, "/x");
        QTest::keyClick(&view, Qt::Key_Return);
        seen.refusedKept = guarded->text();
        QQuickItem* secretBox = view.findQmlItem(QStringLiteral("editBox_Secret"), nullptr);
        // displayText is what the field draws, so it must differ from the stored phrase. A missing
        // field leaves the result false.
        seen.passwordMasked =
            secretBox != nullptr && secretBox->property("displayText").toString() != QStringLiteral("phrase");
        // Click, toggle.
        clickItem(view, QStringLiteral("button_Reset"));
        clickItem(view, QStringLiteral("button_Reset"));
        clickItem(view, QStringLiteral("switch_Ironing"));
        // Choose a picture and a font family from the opened list.
        clickItem(view, QStringLiteral("imagePicker_Shape.image2"));
        // The item's value is the index of the picture, counted from 0, so clicking "image2" gives
        // 2.
        seen.image = image->value().toInt();
        QQuickItem* fontPicker = view.findQmlItem(QStringLiteral("fontPicker_Font"), nullptr);
        // When the picker is missing the list is null and never counts as open, so the wait below
        // runs into its timeout and nothing is dereferenced.
        QObject* fontList = fontPicker != nullptr ? fontPicker->property("popup").value<QObject*>() : nullptr;
        const auto fontListOpen = [fontList] { return fontList != nullptr && fontList->property("opened").toBool(); };
        clickItem(view, QStringLiteral("fontPicker_Font"));
        // The arrow key must reach the list, so it is sent only after the list reports itself
        // open.
        waitUntil(fontListOpen, 5000);
        // Moves on from the current family. The installed fonts vary between machines, so the
        // check asks only for a non-empty name other than "DejaVu Sans".
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_Return);
        // A list that is still open could take the mouse input meant for the rows in the next
        // steps.
        waitUntil([&] { return !fontListOpen(); }, 5000);
        seen.font = font->value().toString();

        // Drag the first drawing-order row onto the drawing group: it joins the group, and the
        // new order is written once.
        QSignalSpy orderChanges(order, &PropertyItem::valueChanged);
        QQuickItem* from = view.findQmlItem(QStringLiteral("drawingOrderRow_Perimeter_0"), nullptr);
        QQuickItem* onto = view.findQmlItem(QStringLiteral("drawingOrderRow_Drawing group_1"), nullptr);
        if (from != nullptr && onto != nullptr) {
            // Mouse events need window coordinates, so the middle of each row is mapped to the
            // scene. Both points are taken before the drag, while the rows still stand in their
            // places.
            const QPoint start = from->mapToScene(QPointF(from->width() / 2, from->height() / 2)).toPoint();
            const QPoint end = onto->mapToScene(QPointF(onto->width() / 2, onto->height() / 2)).toPoint();
            test::windowtest::drag(scene(), start, end, Qt::LeftButton, 12);
        }
        seen.orderChanges = orderChanges.count();
        // The signal carries an invalid QVariant, not the new order. Whoever listens has to read
        // the groups from the value binding, as the next line does: the two groups have become
        // one.
        seen.orderAnnouncedInvalid = !orderChanges.isEmpty() && !orderChanges.front().at(0).isValid();
        seen.groups = order->valueBinding().sourceValue().as<DynamicArray<slicer::DrawingGroup>>().size();

        // Pick a colour in the colour dialog and accept it, once the dialog shows.
        QTimer answer;
        // A modal dialog can run its own event loop inside the click that opens it, so code after
        // the click might not run until the dialog closes. The timer is therefore started before
        // the click and looks for the dialog on every tick.
        QObject::connect(&answer, &QTimer::timeout, &answer, [&seen, &answer] {
            QColorDialog* dialog = shownColourDialog();
            if (dialog == nullptr)
                return;
            // Stopped before the dialog is answered, so a tick that arrives while OK is being
            // clicked cannot answer a second time.
            answer.stop();
            seen.dialogSeen = true;
            dialog->setCurrentColor(QColor(200, 40, 30));
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        answer.start(10);
        clickItem(view, QStringLiteral("colorPicker_Colour"));
        // Having no dialog on screen is also true before it opens, so the wait asks that it was
        // seen and is gone again.
        waitUntil([&seen] { return seen.dialogSeen && shownColourDialog() == nullptr; }, 10000);
        // Needed when the dialog never came and the wait timed out; otherwise the timer would keep
        // ticking through the later steps.
        answer.stop();
        // Lets the row redraw with the picked colour before the picture is taken.
        waitFrames(scene());
        seen.colour = colour->value().value<QColor>();
        seen.picture = view.grabWindow();
        test::saveScreenshot(seen.picture, "items/every-item.png");

        // Close a category.
        clickItem(view, QStringLiteral("category_Simple_category_title"));
        waitUntil([&] { return !itemVisible(view, QStringLiteral("switch_Ironing")); }, 5000);
        // The state is asked again because the result of the wait is not used; after a timeout the
        // switch is still visible and this stays false.
        seen.categoryClosed = !itemVisible(view, QStringLiteral("switch_Ironing"));
        // Read only after the category was closed, so it also shows that hiding the row leaves its
        // value alone.
        seen.toggled = toggle->value().toBool();
        seen.presses = presses.count();
    });
    ASSERT_TRUE(seen.panelShown);
    EXPECT_EQ(seen.typed, QStringLiteral("Bracket 2"));
    EXPECT_EQ(seen.refusedKept, QStringLiteral("kept")) << "a refused text is not stored";
    EXPECT_TRUE(seen.passwordMasked);
    EXPECT_TRUE(seen.linkShown);
    EXPECT_EQ(seen.presses, 2) << "every press is announced";
    EXPECT_EQ(seen.image, 2);
    EXPECT_FALSE(seen.font.isEmpty());
    EXPECT_NE(seen.font, QStringLiteral("DejaVu Sans")) << "another family was chosen";
    EXPECT_TRUE(seen.dialogSeen);
    EXPECT_EQ(seen.colour, QColor(200, 40, 30));
    EXPECT_TRUE(seen.categoryClosed);
    EXPECT_TRUE(seen.toggled);
    EXPECT_EQ(seen.orderChanges, 1) << "a drop that changes the order is written once";
    EXPECT_TRUE(seen.orderAnnouncedInvalid);
    EXPECT_EQ(seen.groups, 1u) << "Perimeter joined the drawing group";
    // A window that drew nothing would hold only a few colours; the rows with their pictures and
    // swatches bring more than 8.
    EXPECT_GT(test::distinctColours(seen.picture), 8);
}

// The raft editor in a panel: its table's headers and one control per cell; a width typed into a
// cell changes the table, and a reset restores the default table.
TEST_F(ProgramWindowItemPanel, TheRaftEditorShowsItsTable)
{
    // afterReset starts at -1 because the default width is 0; a start of 0 would pass even if the
    // reset never ran.
    struct {
        bool panelShown = false;
        bool cellShown = false;
        float typed = -1.0f;
        bool resetAllowed = false;
        float afterReset = -1.0f;
        QImage picture;
    } seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        auto* raft = named(new RaftEditorPropertyItem(nullptr), "Raft", "Raft", "Raft");
        RaftEditorTableViewModel& table = *raft->raftEditorTableViewModel();
        // A table cell is itself a property item, handed out through the model's role. Row 1,
        // column 0 is the cell drawn as "raftCell_1_0". The pointer is read again after the reset,
        // so the test relies on the table keeping its cell items.
        auto* width = table.data(table.index(1, 0), RaftEditorTableViewModel::TableItemRole).value<PropertyItem*>();
        ItemPanel panel(view, {raft});
        seen.panelShown = panel.panel() != nullptr;
        if (!seen.panelShown)
            return;
        waitFrames(scene());
        seen.cellShown = itemVisible(view, QStringLiteral("raftCell_1_0"));
        typeIntoField(QStringLiteral("raftCell_1_0"), QStringLiteral("0.6"));
        seen.typed = width->value().toFloat();
        // Asked while the cell holds 0.6 and so differs from the default table; after the reset
        // the answer would say nothing about the typed value.
        seen.resetAllowed = raft->resetAllowed();
        // Taken before the reset, so the picture shows the typed width.
        seen.picture = view.grabWindow();
        test::saveScreenshot(seen.picture, "items/raft-editor.png");
        // Called on the item directly, not through a button of the panel; the cell must go from
        // 0.6 back to 0.
        raft->resetValue();
        seen.afterReset = width->value().toFloat();
    });
    ASSERT_TRUE(seen.panelShown);
    EXPECT_TRUE(seen.cellShown);
    EXPECT_NEAR(seen.typed, 0.6f, 1e-6f);
    EXPECT_TRUE(seen.resetAllowed);
    EXPECT_FLOAT_EQ(seen.afterReset, 0.0f);
    EXPECT_GT(test::distinctColours(seen.picture), 6);
}

} // namespace
} // namespace tarn::app
