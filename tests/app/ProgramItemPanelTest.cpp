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
#include "app/ApplicationView.h"
#include "app/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "slicer/parameters/DrawingGroup.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ColorPropertyItem.h"
#include "tarnAppCore/propertyItems/DrawingOrderPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/FontPropertyItem.h"
#include "tarnAppCore/propertyItems/ImagePropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/RaftEditorPropertyItem.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"

namespace tarn::app {
namespace {

using windowtest::clickItem;
using windowtest::itemVisible;

void typeInto(ApplicationView& view, const char* text)
{
    for (const char* character = text; *character != '\0'; ++character)
        QTest::keyClick(&view, *character);
}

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
    ItemPanel(ApplicationView& view, const DynamicArray<PropertyItem*>& items) : mModel(nullptr, "itemPanel")
    {
        mModel.createItems(items, false, false);
        QFile file(QStringLiteral(TARN_TEST_DATA_DIR "/items/ItemPanel.qml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        mContext = new QQmlContext(view.engine()->rootContext());
        // Read as if it lay beside the parameter rows, which it uses.
        QQmlComponent component(view.engine());
        component.setData(file.readAll(), QUrl(QStringLiteral("qrc:/SlicerParams/ItemPanelOfTheTest.qml")));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        mPanel = qobject_cast<QQuickItem*>(component.create(mContext));
        if (mPanel == nullptr)
            return;
        mPanel->setProperty("model", QVariant::fromValue(static_cast<QObject*>(&mModel)));
        mPanel->setParentItem(view.rootObject());
    }
    ~ItemPanel()
    {
        delete mPanel;
        delete mContext;
    }
    ItemPanel(const ItemPanel&) = delete;
    ItemPanel& operator=(const ItemPanel&) = delete;

    QQuickItem* panel() const { return mPanel; }
    PropertyItemListModel& model() { return mModel; }

private:
    PropertyItemListModel mModel;
    QQmlContext* mContext = nullptr;
    QQuickItem* mPanel = nullptr;
};

// Every kind of simple item, a drawing order and a category in one panel, each row used once as a
// person does: typed into, clicked, toggled, chosen from, a colour picked in the colour dialog and
// accepted, a category closed; every bound value changes as its kind says.
TEST(ProgramWindow, EveryItemKindOfThePanelTakesItsInput)
{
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
        QImage picture;
    } seen;
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            auto* toggle = named(new BoolPropertyItem(nullptr), "Ironing", "Ironing", "Simple");
            auto* action = named(new ActionPropertyItem(nullptr), "Reset", "Reset", "Simple");
            auto* colour = named(new ColorPropertyItem(nullptr), "Colour", "Colour", "Simple");
            auto* name = named(new EditableTextPropertyItem(nullptr), "Name", "Name", "Texts");
            name->setValue(QStringLiteral("Part"));
            auto* guarded = named(new EditableTextPropertyItem(nullptr), "Guarded", "Refused name", "Texts");
            guarded->setValue(QStringLiteral("kept"));
            guarded->setNeedsValidation(true);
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
            groups.push_back(slicer::DrawingGroup{"Perimeter"});
            groups.push_back(slicer::DrawingGroup{"Loop", "Skirt"});
            order->valueBinding().setSourceValue(groups);
            order->emitValueChanged();
            QSignalSpy presses(action, &PropertyItem::valueChanged);

            ItemPanel panel(view, {toggle, action, colour, name, guarded, secret, link, font, image, spacer, order});
            seen.panelShown = panel.panel() != nullptr;
            if (!seen.panelShown) {
                windowtest::quitProgram();
                return;
            }
            QTest::qWait(500);
            seen.linkShown = itemVisible(view, QStringLiteral("textBox_Help"));

            // Type, then Enter.
            clickItem(view, QStringLiteral("editBox_Name"));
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
            seen.passwordMasked = secretBox != nullptr &&
                                  secretBox->property("displayText").toString() != QStringLiteral("phrase");
            // Click, toggle.
            clickItem(view, QStringLiteral("button_Reset"));
            clickItem(view, QStringLiteral("button_Reset"));
            clickItem(view, QStringLiteral("switch_Ironing"));
            // Choose a picture and a font family.
            clickItem(view, QStringLiteral("imagePicker_Shape.image2"));
            seen.image = image->value().toInt();
            clickItem(view, QStringLiteral("fontPicker_Font"));
            QTest::qWait(300);
            QTest::keyClick(&view, Qt::Key_Down);
            QTest::keyClick(&view, Qt::Key_Return);
            QTest::qWait(200);
            seen.font = font->value().toString();
            QTest::qWait(300);
            seen.picture = view.grabWindow();
            test::saveScreenshot(seen.picture, "items/every-item.png");

            // Pick a colour in the colour dialog and accept it.
            QTimer::singleShot(800, &app, [&seen] {
                auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr)
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (auto* found = qobject_cast<QColorDialog*>(widget); found != nullptr && found->isVisible())
                            dialog = found;
                seen.dialogSeen = dialog != nullptr;
                if (dialog == nullptr)
                    return;
                dialog->setCurrentColor(QColor(200, 40, 30));
                if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
            clickItem(view, QStringLiteral("colorPicker_Colour"));
            test::waitFor([&seen] { return seen.dialogSeen; }, 5000);
            QTest::qWait(500);
            seen.colour = colour->value().value<QColor>();

            // Close a category.
            clickItem(view, QStringLiteral("category_Simple_category_title"));
            QTest::qWait(200);
            seen.categoryClosed = !itemVisible(view, QStringLiteral("switch_Ironing"));
            seen.toggled = toggle->value().toBool();
            seen.presses = presses.count();
            windowtest::quitProgram();
        });
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(seen.panelShown);
    EXPECT_EQ(seen.typed, QStringLiteral("Part 2"));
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
    EXPECT_GT(test::distinctColours(seen.picture), 8);
}

// The raft editor in a panel: its table's headers and one control per cell; a width typed into a
// cell changes the table, and a reset restores the default table.
TEST(ProgramWindow, TheRaftEditorShowsItsTable)
{
    struct {
        bool panelShown = false;
        bool cellShown = false;
        float typed = -1.0f;
        bool resetAllowed = false;
        float afterReset = -1.0f;
        QImage picture;
    } seen;
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            auto* raft = named(new RaftEditorPropertyItem(nullptr), "Raft", "Raft", "Raft");
            RaftEditorTableViewModel& table = *raft->raftEditorTableViewModel();
            auto* width = table.data(table.index(1, 0), RaftEditorTableViewModel::TableItemRole).value<PropertyItem*>();
            ItemPanel panel(view, {raft});
            seen.panelShown = panel.panel() != nullptr;
            if (!seen.panelShown) {
                windowtest::quitProgram();
                return;
            }
            QTest::qWait(500);
            seen.cellShown = itemVisible(view, QStringLiteral("raftCell_1_0"));
            clickItem(view, QStringLiteral("raftCell_1_0"));
            QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
            typeInto(view, "0.6");
            QTest::keyClick(&view, Qt::Key_Return);
            QTest::qWait(300);
            seen.typed = width->value().toFloat();
            seen.resetAllowed = raft->resetAllowed();
            seen.picture = view.grabWindow();
            test::saveScreenshot(seen.picture, "items/raft-editor.png");
            raft->resetValue();
            seen.afterReset = width->value().toFloat();
            windowtest::quitProgram();
        });
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(seen.panelShown);
    EXPECT_TRUE(seen.cellShown);
    EXPECT_NEAR(seen.typed, 0.6f, 1e-6f);
    EXPECT_TRUE(seen.resetAllowed);
    EXPECT_FLOAT_EQ(seen.afterReset, 0.0f);
    EXPECT_GT(test::distinctColours(seen.picture), 6);
}

} // namespace
} // namespace tarn::app
