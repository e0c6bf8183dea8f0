// Where the Prepare page's overrides editor takes no new override, it says why: on the tab of an
// easy or smart strategy the note of the settings dialog stands in the rows' place, and "Add
// override" tells the reason by its tooltip there and on "Expert"; an expert strategy's tab adds
// overrides and needs no reason.
#include <gtest/gtest.h>

#include <string>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/DialogWindowSupport.h"
#include "app/ProgramOverridesWindowTest.h"

namespace tarn::app::addoverridereason {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramAddOverrideReason : public test::ProgramOverridesWindowTest { };

TEST_F(ProgramAddOverrideReason, TheEditorSaysWhyItTakesNoOverrideOnATab)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    const QPoint away(view().width() / 3, view().height() / 2);
    const struct {
        const char* tab;
        bool adds;
        // Words of the note in the rows' place and of the button's tooltip; none for an empty one.
        const char* note;
        const char* tip;
    } cases[] = {
        {"Easy", false,
            "\u201CEasy\u201D is an easy strategy: the program makes its values from the settings of its panel",
            "\u201CEasy\u201D is an easy strategy"},
        {"Smart", false,
            "\u201CSmart\u201D is a smart strategy: the program makes its values from the settings of its panel",
            "\u201CSmart\u201D is a smart strategy"},
        {"Expert", false, nullptr, "one of the program's own rules, made anew at every start"},
        {"Default", true, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(click(QStringLiteral("overridesTab_") + QLatin1String(c.tab)));
        waitFrames(scene());
        QQuickItem* add = shown(QStringLiteral("overridesAddOverride"));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->isEnabled(), c.adds);
        QQuickItem* note = shown(QStringLiteral("overridesStrategyPanelNote"));
        if (c.note != nullptr)
            EXPECT_TRUE(note != nullptr && note->property("text").toString().contains(QString::fromUtf8(c.note)))
                << "the rows' place reads: "
                << (note != nullptr ? note->property("text").toString().toStdString() : "nothing");
        else
            EXPECT_EQ(note, nullptr) << note->property("text").toString().toStdString();

        // The pointer comes to the button from the 3D view and rests on it.
        QTest::mouseMove(&view(), away);
        waitFrames(scene());
        const QPoint centre = add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint();
        QTest::mouseMove(&view(), centre + QPoint(0, 1));
        QTest::mouseMove(&view(), centre);
        // What the popups' overlay (where tooltips show) reads, apart from the note in the panel.
        const auto overlayReads = [&](const char* words) {
            for (QQuickItem* layer : view().contentItem()->childItems())
                if (layer->inherits("QQuickOverlay")
                    && !test::windowtest::visibleTextWith(layer, QString::fromUtf8(words)).isEmpty())
                    return true;
            return false;
        };
        if (c.tip != nullptr) {
            const bool shownTip = waitUntil([&] { return overlayReads(c.tip); }, 5000);
            test::windowtest::saveScreenshot(scene(), "add-override-reason", std::string("tab-") + c.tab);
            EXPECT_TRUE(shownTip) << "the grey Add override showed no reason";
        } else {
            const auto anyReason = [&] {
                for (const auto& other : cases)
                    if (other.tip != nullptr && overlayReads(other.tip))
                        return true;
                return false;
            };
            EXPECT_FALSE(waitUntil(anyReason, 1000)) << "an Add override that adds showed a reason";
        }
    }
    QTest::mouseMove(&view(), away);
}

} // namespace
} // namespace tarn::app::addoverridereason
