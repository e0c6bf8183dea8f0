// The G-code page's ribbon: its groups and entries, their binding to the G-code handler, and the
// printer list that follows the trays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>

#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"
#include "tarnAppCore/qmlModels/RibbonEntries.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonModelDataProvider.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

// The icon is an SVG document that draws something (the window tests render them).
bool drawsSomething(const QString& path)
{
    // A file that can't be opened counts as drawing nothing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // Only the text is checked, and it has to begin with the svg tag itself; an XML declaration or
    // a blank line in front would fail.
    return text.startsWith("<svg") && (text.contains("<path") || text.contains("<rect") || text.contains("<circle"));
}

// Builds the G-code page's ribbon over real services with one named tray. The handler is passed to
// the data provider through a static call, so it isn't tied to this ribbon and has to be set and
// cleared around each test.
class GCodeRibbonTest : public testing::Test {
protected:
    GCodeRibbonTest()
    {
        // Must come first, as the default printer named on the next line is among the objects it
        // creates.
        services.prepareProject().createDefaultObjects();
        services.prepareProject().defaultPrinter()->setName("Tray A");
        // Set before the entries are built, because they take their starting values from this
        // handler.
        RibbonModelDataProvider::setGCodeHandler(&handler());
        ribbon.buildEntries();
    }
    ~GCodeRibbonTest() override
    {
        // The handler belongs to the services, which are destroyed after this body. Without the
        // reset the provider would keep a pointer to it into the next test.
        RibbonModelDataProvider::setGCodeHandler(nullptr);
        services.projectHandler().clear();
    }

    GCodeHandler& handler() { return services.gcodeProject().handler(); }
    RibbonGroupModel* group(const char* category) { return ribbon.ribbonGroupModelByCategory(QString::fromLatin1(category)); }
    // A missing group gives the same empty list as an empty group, so a test that expects no names
    // has to check separately that the group exists.
    std::vector<std::string> names(const char* category)
    {
        std::vector<std::string> out;
        if (RibbonGroupModel* found = group(category))
            for (MenuItem* item : found->items())
                out.push_back(ribbonItemOf(item)->name().toStdString());
        return out;
    }

    // Declared first and so destroyed last: the ribbon and its entries go before the handler and
    // the trays they refer to.
    ApplicationServices services;
    QObject page;
    PopupMenuModel popup{nullptr};
    RibbonModel ribbon{page, popup, PageType::GCode, nullptr};
};

TEST_F(GCodeRibbonTest, GroupsAndEntriesStandInTheirOrder)
{
    QAbstractItemModelTester tester(&ribbon, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const char* categories[] = {"Display", "Info Panels", "Coloring", "Printers"};
    // A group's place in the array is the model index expected of it, from 0 for Display to 3 for
    // Printers.
    for (int index = 0; index < 4; ++index) {
        RibbonGroupModel* found = group(categories[index]);
        // Stops the test on a missing group, since the checks further down dereference the groups
        // without asking again.
        ASSERT_NE(found, nullptr) << categories[index];
        EXPECT_EQ(found->modelIndex(), index);
    }
    EXPECT_EQ(ribbon.rowCount(), 4);
    EXPECT_EQ(names("Display"), (std::vector<std::string>{"GCodeDisplayType", "GCodeOutlines", "GCodeRoundness", "GCodeContour",
                                                          "GCodeShowTravels"}));
    EXPECT_EQ(names("Info Panels"), (std::vector<std::string>{"GCodeShowLegend", "GCodeShowText", "GCodeShowExtruderStatistics",
                                                              "GCodeShowStatistics", "GCodeShowLayerPauses"}));
    EXPECT_EQ(names("Coloring"), (std::vector<std::string>{"GCodeColorsSegmentType", "GCodeColorsExtrusionWidth",
                                                           "GCodeColorsExtrusionThickness", "GCodeColorsSpeed",
                                                           "GCodeColorsExtrusionRate", "GCodeColorsFan",
                                                           "GCodeColorsTemperature", "GCodeColorsHead"}));
    EXPECT_TRUE(names("Printers").empty()) << "filled when the ribbon is first shown";
    EXPECT_EQ(group("Display")->menuType(), MenuType_RibbonCheckboxGroup);
    EXPECT_EQ(group("Info Panels")->menuType(), MenuType_RibbonCheckboxGroup);
    EXPECT_EQ(group("Coloring")->menuType(), MenuType_RibbonGroup);
    EXPECT_EQ(group("Printers")->menuType(), MenuType_RibbonGroup);

    // Exactly the handler's colouring is checked; every icon draws.
    int checked = 0;
    // The colourings exclude one another, so the sum over the group must be exactly 1. The first
    // entry, GCodeColorsSegmentType, is the one checked at the start.
    for (MenuItem* item : group("Coloring")->items())
        checked += qobject_cast<MenuCheckboxItem*>(item)->checked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(qobject_cast<MenuCheckboxItem*>(group("Coloring")->items().front())->checked());
    // The printer group is still empty here and adds no icons to this loop, so the printer icon is
    // checked by name below.
    for (const char* category : categories)
        for (MenuItem* item : group(category)->items()) {
            // An entry's icon path is relative to the qml folder, so the test puts that folder in
            // front to find the file on disk.
            const QString path = QStringLiteral(TARN_TEST_DATA_DIR "/../../qml/") + item->icon();
            ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
            EXPECT_TRUE(drawsSomething(path)) << path.toStdString();
        }
    // The icons the roundness and contour steps switch to as well.
    for (const char* icon : {"rounded_gcode_1", "rounded_gcode_2", "rounded_gcode_3", "gcode_contour_line",
                             "gcode_contour_bevel", "printer"})
        EXPECT_TRUE(drawsSomething(QStringLiteral(TARN_TEST_DATA_DIR "/../../qml/svg/") + QString::fromLatin1(icon) +
                                   QStringLiteral(".svg")))
            << icon;

    // Only the G-code page has entries that follow its state.
    DynamicArray<MenuItem*> rows = ribbon.items();
    // False reports that nothing was updated, so the rows passed in for another page are left as
    // they are.
    EXPECT_FALSE(RibbonModelDataProvider::updateItems(rows, PageType::Design, page, popup));
    // A page value the provider has no entries for gives an empty list.
    EXPECT_TRUE(RibbonModelDataProvider::generateItems(static_cast<PageType::Type>(7), page, popup).empty());
}

TEST_F(GCodeRibbonTest, EntriesDriveTheHandlerAndShowItsValues)
{
    // The lookup gives a general menu item and the cast checks its kind. A missing entry and one
    // of the wrong kind both end as null, which the assertion below catches for the four together.
    auto* travels = qobject_cast<RibbonCheckbox*>(ribbon.findItemByName(QStringLiteral("GCodeShowTravels")));
    auto* legend = qobject_cast<RibbonCheckbox*>(ribbon.findItemByName(QStringLiteral("GCodeShowLegend")));
    auto* outlines = qobject_cast<RibbonCheckbox*>(ribbon.findItemByName(QStringLiteral("GCodeOutlines")));
    auto* roundness = qobject_cast<RibbonButton*>(ribbon.findItemByName(QStringLiteral("GCodeRoundness")));
    ASSERT_TRUE(travels && legend && outlines && roundness);
    EXPECT_TRUE(travels->checked());
    EXPECT_TRUE(legend->checked());
    EXPECT_FALSE(outlines->checked());

    // Travels and legend go from on to off and outlines from off to on, so writing to the handler
    // is checked in both directions.
    travels->toggleChecked();
    EXPECT_FALSE(handler().showTravels());
    legend->toggleChecked();
    EXPECT_FALSE(handler().showLegend());
    outlines->toggleChecked();
    EXPECT_TRUE(handler().showOutlines());
    // Roundness is a button, not a check box: a click moves the handler on to its next value, here
    // 0.3.
    roundness->click(QPointF());
    EXPECT_FLOAT_EQ(handler().gcodeRoundness(), 0.3f);

    // A check box built from a changed handler shows the handler's value.
    RibbonModel second(page, popup, PageType::GCode, nullptr);
    // The second ribbon shares nothing with the first entries but the handler, page and popup, so
    // the changed values can only have come from the handler.
    second.buildEntries();
    EXPECT_FALSE(qobject_cast<RibbonCheckbox*>(second.findItemByName(QStringLiteral("GCodeShowTravels")))->checked());
    EXPECT_TRUE(qobject_cast<RibbonCheckbox*>(second.findItemByName(QStringLiteral("GCodeOutlines")))->checked());
}

TEST_F(GCodeRibbonTest, ThePrinterListFollowsTheTrays)
{
    // The tray is renamed after it was created, and the list is brought up to date by the explicit
    // updateItems call that follows.
    PrinterObject* second = services.prepareProject().createNewTray(false, false, false);
    second->setName("Tray B");
    ribbon.updateItems();
    // An entry's name is a fixed prefix plus the tray's name; the text shown, viewName, is the
    // tray's name alone.
    EXPECT_EQ(names("Printers"), (std::vector<std::string>{"GCodePrinterItem_Tray A", "GCodePrinterItem_Tray B"}));
    // Holds the item pointers, so the comparison below fails if the entries were rebuilt, even
    // with the same names.
    const DynamicArray<MenuItem*> kept = group("Printers")->items();
    ribbon.updateItems();
    EXPECT_EQ(group("Printers")->items(), kept) << "nothing changed, nothing rebuilt";

    // Watches the group while a third tray forces a rebuild. Checking the active printer's entry
    // again must not look like a choice made by the user.
    QSignalSpy choices(group("Printers"), &MenuGroupModel::checkedRadioButtonChanged);
    PrinterObject* third = services.prepareProject().createNewTray(false, false, false);
    third->setName("Tray C");
    ribbon.updateItems();
    EXPECT_EQ(names("Printers").size(), 3u);
    EXPECT_EQ(choices.count(), 0) << "a rebuilt list announces no choice";
    // This may be null, in which case no entry may be checked; otherwise exactly one is, and it
    // carries the active printer's name.
    const PrinterObject* active = handler().printerHandler().activePreparePrinter();
    int checked = 0;
    for (MenuItem* item : group("Printers")->items()) {
        const bool on = qobject_cast<MenuCheckboxItem*>(item)->checked();
        checked += on ? 1 : 0;
        if (on && active != nullptr)
            EXPECT_EQ(item->viewName().toStdString(), active->name());
        EXPECT_EQ(item->tooltip(), QStringLiteral("Click to make this printer active"));
        EXPECT_EQ(item->icon(), QStringLiteral("svg/printer.svg"));
    }
    EXPECT_EQ(checked, active != nullptr ? 1 : 0);

    // A renamed tray is listed by its new name, though the count stays.
    second->setName("Tray B2");
    ribbon.updateItems();
    EXPECT_EQ(names("Printers"),
              (std::vector<std::string>{"GCodePrinterItem_Tray A", "GCodePrinterItem_Tray B2", "GCodePrinterItem_Tray C"}));
}

} // namespace
} // namespace tarn::app
