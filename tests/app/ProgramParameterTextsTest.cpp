// The texts a person reads beside the parameters, in the program window: the tooltip of a field in
// % speaks in %, the area type combo of an override's condition offers no choice that means
// nothing, and the dialog that adds a filament shows its temperatures with the degree sign, not an
// entity.
#include <gtest/gtest.h>

#include <functional>

#include <QMetaObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "app/DialogWindowSupport.h"
#include "app/KeptSettings.h"
#include "app/ProgramOverridesWindowTest.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app::parametertexts {
namespace {

using test::windowtest::waitUntil;

// Limits the text lookups to the wizard's box and is the item where the walk over its texts
// starts.
const QString WizardBox = QStringLiteral("settingsWizardBox");

// What a rich text shows, as plain text.
QString shownText(const QString& richText)
{
    // Setting the text as HTML drops the tags and decodes entities, so "20 &deg;C" comes out as
    // "20 °C". An ampersand that was itself escaped, as in "&amp;deg;", stays readable as "&deg;",
    // which is what the entity check in the filament test looks for.
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

class ProgramParameterTexts : public test::ProgramOverridesWindowTest {
protected:
    // Hovers the item from outside the window's middle, as a hand comes to it, and gives the first
    // shown text that holds the words; empty when none shows.
    QString hoverText(QQuickItem* item, const QString& words)
    {
        // The pointer first rests 4 pixels inside the right edge for one frame, so that the move
        // onto the item is an entry even if the pointer was already over it.
        QTest::mouseMove(&view(), QPoint(view().width() - 4, view().height() / 2));
        test::windowtest::waitFrames(scene(), 1);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // Two moves one pixel apart, the last one exactly on the centre, so the item gets a move
        // while the pointer is already on it.
        QTest::mouseMove(&view(), centre.toPoint() + QPoint(0, 1));
        QTest::mouseMove(&view(), centre.toPoint());
        QString shown;
        // The result of the wait is not needed: after 10 seconds without a match the text is still
        // empty, and that is what the caller gets.
        waitUntil([&] {
            shown = test::windowtest::visibleTextWith(view().contentItem(), words);
            return !shown.isEmpty();
        }, 10000);
        return shown;
    }
};

TEST_F(ProgramParameterTexts, TheAreaTypesOfferNoUnknownAndTheFillDensityTooltipSpeaksInPercent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    // Taken before the test adds its override, so that the restore on the last line can put the
    // list back.
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    ASSERT_TRUE(openNewLayerRangeOverride(QStringLiteral("2"), QStringLiteral("5")));

    // The area type combo of the new override's condition: its list and what its popup offers.
    click(QStringLiteral("overrideCondition_areaTypeCheck"));
    const QString combo = QStringLiteral("comboBox_areaType");
    ASSERT_TRUE(waitShown(combo));
    // The combo hands over its property item as a plain QObject, so the cast gives null for any
    // other kind of item and the next check stops the test before it is used.
    auto* areaTypes = qobject_cast<ChoicesPropertyItem*>(shown(combo)->property("propertyItem").value<QObject*>());
    ASSERT_NE(areaTypes, nullptr);
    const EnumListModel& list = *areaTypes->enumListModel();
    int unknownRow = -1;
    QStringList offered;
    // Walks the rows of the whole list, hidden entries included. Unknown must be found among the
    // rows, yet be missing from the offered names.
    for (int row = 0; row < list.rowCount(); ++row) {
        const EnumInternalData& entry = *list.itemByIndex(row);
        if (entry.viewName == QStringLiteral("Unknown"))
            unknownRow = row;
        if (!entry.hidden)
            offered.push_back(entry.viewName);
    }
    EXPECT_FALSE(offered.contains(QStringLiteral("Unknown"))) << offered.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Perimeter")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Support interface")));
    // The item count has to agree with the entries that are not hidden, while the row count above
    // also covers the hidden ones.
    EXPECT_EQ(list.itemCount(), offered.size());
    // Greater than 0 and not just found, because the row before it is used below as the last
    // offered entry.
    ASSERT_GT(unknownRow, 0) << "the list keeps the type for the conditions that hold it";
    ASSERT_TRUE(click(combo));
    ASSERT_TRUE(waitShown(combo + QStringLiteral(".list")));
    // Scrolled to the end of the list, where Unknown stands after the types that are offered.
    QQuickItem* popupList = shown(combo + QStringLiteral(".list"));
    // A list view creates entries only near its visible part, so without the scroll a missing
    // Unknown entry would prove nothing.
    QMetaObject::invokeMethod(popupList, "positionViewAtEnd");
    // With Unknown in row 12, for instance, entry11 has to show and entry12 must not.
    const QString lastOffered = combo + QStringLiteral(".entry%1").arg(unknownRow - 1);
    // Waiting for the neighbour first shows that the end of the list is really built, which gives
    // the check for the absent entry its meaning.
    EXPECT_TRUE(waitUntil([&] { return shown(lastOffered) != nullptr; })) << "the popup shows the offered types";
    test::windowtest::waitFrames(scene());
    test::windowtest::saveScreenshot(scene(), "texts", "area-type-choices");
    EXPECT_EQ(shown(combo + QStringLiteral(".entry%1").arg(unknownRow)), nullptr) << "the popup offers Unknown";
    // Looks for the word as well as the item name, in case the entry shows under another row
    // number.
    EXPECT_TRUE(test::windowtest::visibleTextWith(popupList, QStringLiteral("Unknown")).isEmpty());
    QTest::keyClick(&view(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown(combo + QStringLiteral(".list")) == nullptr; }));
    // The second click on the check takes back the first one, so the override is applied with its
    // layer range alone.
    click(QStringLiteral("overrideCondition_areaTypeCheck"));

    // The override on 2 to 5 mm with the fill density: the tooltip of its label.
    click(QStringLiteral("overrideManagerApply"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("overrideManagerTitle")) == nullptr; }));
    // The row is named after its title, in which the typed 2 and 5 read as 2.0 mm and 5.0 mm.
    const QString row = QStringLiteral("overridesCategory_Layer from 2.0 mm to 5.0 mm");
    ASSERT_TRUE(waitShown(row + QStringLiteral("_title")));
    ASSERT_TRUE(tickInBindingManager(row, QStringLiteral("Fill density"), DensityPath));
    // A click near the left edge, away from the binding manager, closes it; the wait for its
    // filter field to go keeps it from covering the row that is hovered later.
    test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }));
    // The row's title is clicked only when the label is not shown yet, since a click on an open
    // category would fold it.
    const QString label = QStringLiteral("paramRow_") + DensityPath + QStringLiteral(".label");
    if (shownIn(row, label) == nullptr)
        click(row + QStringLiteral("_title"));
    ASSERT_TRUE(waitShownIn(row, label));
    QQuickItem* unit = shownIn(row, QStringLiteral("paramRow_") + DensityPath + QStringLiteral(".unit"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->property("text").toString(), QStringLiteral("%")) << "the field is in %";
    QQuickItem* labelItem = shownIn(row, label);
    // The hover aims at the label's centre in the scene, so the label has to be scrolled into view
    // and drawn there first.
    test::windowtest::reveal(*labelItem);
    test::windowtest::waitFrames(scene());
    // One word finds the tooltip and the whole sentence is compared afterwards, so a different
    // wording around "solid" fails with the text that was shown.
    const QString tip = shownText(hoverText(labelItem, QStringLiteral("solid")));
    test::windowtest::saveScreenshot(scene(), "texts", "fill-density-tooltip");
    EXPECT_EQ(tip, QStringLiteral("How much of the area the fill covers (100 % is solid).")) << tip.toStdString();
    // Takes the pointer off the label so that its tooltip does not stay for what follows.
    QTest::mouseMove(&view(), QPoint(view().width() - 4, view().height() / 2));

    model.restore(atStart);
}

TEST_F(ProgramParameterTexts, TheAddFilamentDialogShowsTemperaturesWithTheDegreeSign)
{
    // Filled while the wizard is open and checked once both dialogs have been told to close.
    struct {
        QString temperatures;
        QString bedTemperatures;
        QStringList withEntities;
        bool closed = false;
    } seen;
    test::KeptSettings kept(app().settings());
    test::windowtest::PopupAnswers popups(app(), test::windowtest::PopupAnswers::firstButtonButNoToSaving);
    resizeWindow(1280, 900);
    app().onOpenSettings();
    ASSERT_NE(test::windowtest::waitForShown(view(), QStringLiteral("settingsDialog")), nullptr);
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("settingsTab3")));
    bool done = false;
    // Registered before the click that opens the wizard. The steps run when it shows and set the
    // done flag last, which the test waits for.
    test::windowtest::whenWizardShows(app(), [&] {
        // The dialog's one page: the templates, and the chosen one's texts below them.
        const auto textOf = [&](const char* name) {
            // A box that does not show within 10 seconds gives an empty text, which then fails the
            // temperature pattern.
            QQuickItem* box = test::windowtest::waitForShown(view(), QString::fromLatin1(name), WizardBox, 10000);
            return box != nullptr ? shownText(box->property("text").toString()) : QString();
        };
        seen.temperatures = textOf("textBox_temperatureRange");
        seen.bedTemperatures = textOf("textBox_bedTemperatureRange");
        // Every text the page shows reads without an entity.
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            // A hidden item ends the walk for its whole subtree, so only texts a person can see
            // are judged.
            if (item == nullptr || !item->isVisible())
                return;
            if (item->objectName().startsWith(QStringLiteral("textBox_"))) {
                const QString text = shownText(item->property("text").toString());
                // Correct entities are already decoded here, so a match such as "&deg;" is one the
                // person would read. The pattern covers named entities in lower case.
                if (text.contains(QRegularExpression(QStringLiteral("&[a-z]+;"))))
                    seen.withEntities.push_back(item->objectName() + QStringLiteral(": ") + text);
            }
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(test::windowtest::visibleItem(view().contentItem(), WizardBox));
        test::windowtest::waitForFrames(view(), 3);
        test::saveScreenshot(view().grabWindow(), "texts/add-filament.png");
        // Cancel leaves the wizard without adding a filament.
        test::windowtest::clickShown(view(), QStringLiteral("settingsWizardCancel"));
        done = true;
    });
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("settingsAdd_filament")));
    ASSERT_TRUE(test::waitFor([&] { return done; }, 60000));
    const auto hidden = [&](const char* name) {
        return test::waitFor([&] { return !app::windowtest::itemVisible(view(), QString::fromLatin1(name)); }, 5000);
    };
    // The wizard has to be gone before the close button of the settings dialog beneath it is
    // clicked.
    seen.closed = hidden("settingsWizard");
    test::windowtest::clickShown(view(), QStringLiteral("settingsDialogClose"));
    EXPECT_TRUE(hidden("settingsDialog"));

    // Matches the whole text: "190 .. 220 °C" passes, while an empty text, a single number or "190
    // .. 220 &deg;C" does not.
    const QRegularExpression celsius(QStringLiteral("^\\d+ \\.\\. \\d+ \u00b0C$"));
    EXPECT_TRUE(celsius.match(seen.temperatures).hasMatch()) << seen.temperatures.toStdString();
    EXPECT_TRUE(celsius.match(seen.bedTemperatures).hasMatch()) << seen.bedTemperatures.toStdString();
    EXPECT_TRUE(seen.withEntities.isEmpty()) << seen.withEntities.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(seen.closed);
}

} // namespace
} // namespace tarn::app::parametertexts
