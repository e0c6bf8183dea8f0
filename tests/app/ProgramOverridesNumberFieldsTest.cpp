// The number fields of the Prepare panel's overrides list as a person meets them: the wheel over a
// field scrolls the list and changes no number until the field has the keyboard, and a typed number
// outside the field's range is refused with a note beside the field, the stored number staying.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "app/DialogWindowSupport.h"
#include "app/ProgramOverridesWindowTest.h"
#include "reflection/PropertyJson.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app::overridesnumbers {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

const std::string Strategy = "Default";
const QString LoopsPath = QStringLiteral("contourCreationRules.Loop.loopCount");
const QString LoopsField = QStringLiteral("spinBox_") + LoopsPath + QStringLiteral(".field");

class ProgramOverridesNumberFields : public test::ProgramOverridesWindowTest {
protected:
    // The overrides a test makes go with it: the next one finds the strategies as they were.
    void SetUp() override
    {
        ProgramOverridesWindowTest::SetUp();
        mKept = std::make_unique<test::KeptStrategySettings>(app());
    }
    void TearDown() override
    {
        mKept.reset();
        ProgramOverridesWindowTest::TearDown();
    }
    std::string overridesJson()
    {
        return createPropertiesJson(app().slicerSettingParams().paramsHandler.overrides()).dump();
    }
    void screenshot(const std::string& name) { test::windowtest::saveScreenshot(scene(), "overrides", name); }

    // The object name of the shown row whose title starts with the text; empty when none shows.
    QString rowStartingWith(const QString& title)
    {
        const QString prefix = QStringLiteral("overridesCategory_") + title;
        QQuickItem* found = nullptr;
        waitUntil([&] {
            found = shownWhere([&](const QString& name) {
                return name.startsWith(prefix) && name.endsWith(QStringLiteral("_title"));
            });
            return found != nullptr;
        }, 10000);
        return found != nullptr ? found->objectName().chopped(6) : QString();
    }

    // A new override on the layers from 5 to 10 mm that sets the loop rule's loops, made by clicks,
    // with its row open; the row's object name (empty when that failed).
    QString loopsOverride()
    {
        if (!showBoxWithStrategy(mFolder.filePath(QStringLiteral("box.stl")), Strategy))
            return {};
        click(QStringLiteral("overridesAddOverride"));
        if (!waitShown(QStringLiteral("overrideManagerTitle")))
            return {};
        click(QStringLiteral("overrideCondition_layerRangeCheck"));
        type(QStringLiteral("spinBox_layerRange.field"), QStringLiteral("5"));
        type(QStringLiteral("spinBox_layerRange_1.field"), QStringLiteral("10"));
        click(QStringLiteral("overrideManagerApply"));
        const QString row = rowStartingWith(QStringLiteral("Layer from 5.0 mm to 10.0 mm"));
        if (row.isEmpty())
            return {};
        click(row + QStringLiteral("_bindingButton"));
        if (!waitShown(QStringLiteral("bindingManagerFilter")))
            return {};
        // The whole tree, as it opens.
        screenshot("binding-manager-tree");
        type(QStringLiteral("bindingManagerFilter"), QStringLiteral("Loops"));
        const QString check = bindingCheckOf(LoopsPath);
        if (check.isEmpty())
            return {};
        click(check);
        // A press beside the modal popup closes it.
        test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
        waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; });
        if (loopsField(row) == nullptr)
            click(row + QStringLiteral("_title"));
        waitUntil([&] { return loopsField(row) != nullptr; }, 10000);
        return loopsField(row) != nullptr ? row : QString();
    }
    QQuickItem* loopsField(const QString& row) { return test::windowtest::visibleItem(shown(row), LoopsField); }
    void type(const QString& field, const QString& text)
    {
        test::windowtest::typeIntoVisible(scene(), shown(field), field, text);
    }
    // Turns of the wheel over the item's centre, a frame after each, as a hand turns it.
    void turnWheel(QQuickItem* item, int notches)
    {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseMove(&view(), at.toPoint());
        for (int turn = 0; turn < std::abs(notches); ++turn) {
            QWheelEvent wheel(at, QPointF(view().mapToGlobal(at.toPoint())), QPoint(0, 0),
                              QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(&view(), &wheel);
            waitFrames(scene(), 1);
        }
    }
    // How far the lists that hold the overrides rows are scrolled.
    qreal scrolled()
    {
        qreal sum = 0;
        for (const char* name : {"overridesFlickable", "preparePanelContent"})
            if (QQuickItem* list = shown(QString::fromLatin1(name)))
                sum += list->property("contentY").toReal();
        return sum;
    }

    QTemporaryDir mFolder;
    std::unique_ptr<test::KeptStrategySettings> mKept;
};

TEST_F(ProgramOverridesNumberFields, TheWheelOverAFieldScrollsTheListAndChangesNoNumber)
{
    ASSERT_TRUE(mFolder.isValid());
    const QString row = loopsOverride();
    ASSERT_FALSE(row.isEmpty()) << "no override with the loops";
    QQuickItem* field = loopsField(row);
    ASSERT_NE(field, nullptr);
    // In view, as a person scrolls to a row before turning the wheel over it.
    test::windowtest::reveal(*field);
    waitFrames(scene());
    ASSERT_FALSE(field->hasActiveFocus()) << "the field starts without the keyboard";
    const QString shownBefore = field->property("text").toString();
    const std::string storedBefore = overridesJson();
    const qreal scrolledBefore = scrolled();

    // Over the field the wheel moves the rows under the pointer (down, or up at the list's end);
    // no number changes.
    turnWheel(field, -3);
    if (scrolled() == scrolledBefore)
        turnWheel(field, 3);
    EXPECT_TRUE(overridesJson() == storedBefore) << "the wheel changed an override";
    if (QQuickItem* still = loopsField(row)) {
        EXPECT_EQ(still->property("text").toString(), shownBefore);
    }
    EXPECT_NE(scrolled(), scrolledBefore) << "the wheel scrolls the rows";
    screenshot("wheel-scrolls-the-rows");

    // With the keyboard the field takes the wheel: one notch up is one loop more.
    test::windowtest::reveal(*field);
    ASSERT_TRUE(test::windowtest::clickVisible(scene(), field, LoopsField));
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }, 5000));
    turnWheel(field, 1);
    EXPECT_EQ(field->property("text").toString(), QString::number(shownBefore.toInt() + 1));
    EXPECT_TRUE(overridesJson() != storedBefore);
    QTest::keyClick(&view(), Qt::Key_Escape);
}

// After typing, a click beside the field (the panel's heading, its edge) ends the field's editing as
// Enter does: the typed number is taken, or refused with the stored one shown again, and the wheel
// over the field goes on to scroll the rows.
TEST_F(ProgramOverridesNumberFields, AClickBesideTheFieldEndsItsEditingAndTheWheelScrollsOn)
{
    ASSERT_TRUE(mFolder.isValid());
    const QString row = loopsOverride();
    ASSERT_FALSE(row.isEmpty()) << "no override with the loops";
    QQuickItem* field = loopsField(row);
    ASSERT_NE(field, nullptr);
    // Where a person clicks after typing: a point of the window, found when the case runs.
    const auto heading = [&] {
        QQuickItem* title = shown(QStringLiteral("strategyPanelTitle"));
        return title != nullptr ? title->mapToScene(QPointF(title->width() / 2, title->height() / 2)).toPoint()
                                : QPoint();
    };
    const auto edge = [&] {
        QQuickItem* editor = shown(QStringLiteral("overridesEditor"));
        return editor != nullptr ? editor->mapToScene(QPointF(2, editor->height() / 2)).toPoint() : QPoint();
    };
    const struct {
        const char* typed;
        bool enter;
        std::function<QPoint()> where;
        const char* shown;
    } cases[] = {
        {"4", true, heading, "4"},
        {"6", false, edge, "6"},
        {"-9", false, heading, "6"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.typed);
        test::windowtest::reveal(*field);
        ASSERT_TRUE(test::windowtest::clickVisible(scene(), field, LoopsField));
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }, 5000));
        QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : QString::fromLatin1(each.typed))
            QTest::keyClick(&view(), character.toLatin1());
        if (each.enter)
            QTest::keyClick(&view(), Qt::Key_Return);
        waitFrames(scene());
        const QPoint at = each.where();
        ASSERT_FALSE(at.isNull());
        test::windowtest::clickAt(view(), at);
        waitFrames(scene());
        EXPECT_FALSE(field->hasActiveFocus()) << "the field keeps the keyboard";
        EXPECT_EQ(field->property("text").toString(), QString::fromLatin1(each.shown));
        screenshot(std::string("click-beside-field-") + each.typed);

        // The wheel over the field scrolls the rows and changes no number.
        const std::string stored = overridesJson();
        test::windowtest::reveal(*field);
        waitFrames(scene());
        turnWheel(field, -2);
        EXPECT_TRUE(overridesJson() == stored) << "the wheel changed the override";
        EXPECT_EQ(field->property("text").toString(), QString::fromLatin1(each.shown));
    }
    EXPECT_NE(overridesJson().find("\"value\":6"), std::string::npos) << overridesJson();
}

TEST_F(ProgramOverridesNumberFields, ATypedNumberOutsideTheRangeIsRefusedWithANote)
{
    ASSERT_TRUE(mFolder.isValid());
    const QString row = loopsOverride();
    ASSERT_FALSE(row.isEmpty()) << "no override with the loops";
    QQuickItem* field = loopsField(row);
    ASSERT_NE(field, nullptr);
    const QString shownBefore = field->property("text").toString();
    const std::string storedBefore = overridesJson();

    test::windowtest::typeIntoVisible(scene(), field, LoopsField, QStringLiteral("-9"));
    EXPECT_EQ(field->property("text").toString(), shownBefore) << "the last valid number stays";
    EXPECT_TRUE(overridesJson() == storedBefore) << "-9 reached the strategy";
    QQuickItem* note = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        note = test::windowtest::visibleItem(view().contentItem(), QStringLiteral("spinBox_") + LoopsPath
                                                                       + QStringLiteral(".hintText"));
        return note != nullptr;
    }, 3000)) << "no note beside the field";
    EXPECT_EQ(note->property("text").toString(), QStringLiteral("From 0 to 100"));
    screenshot("typed-number-refused");

    // A number inside the range is taken.
    test::windowtest::typeIntoVisible(scene(), field, LoopsField, QStringLiteral("4"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("4"));
    EXPECT_TRUE(overridesJson() != storedBefore);
    EXPECT_EQ(overridesJson().find("-9"), std::string::npos);
}

} // namespace
} // namespace tarn::app::overridesnumbers
