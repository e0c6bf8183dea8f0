// The binding manager's filter as a person types into it: the words typed list the rows whose labels,
// or their groups' labels, hold them, with the groups they are in, in the manager's own view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "app/ProgramOverridesWindowTest.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/qmlModels/ComboTreeViewModel.h"

namespace tarn::app::bindingmanagerfilter {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

// A row the manager shows: its node's label, path and depth.
struct ShownRow {
    QString label;
    QString path;
    int depth = 0;
};

class ProgramBindingManagerFilter : public test::ProgramOverridesWindowTest {
protected:
    // The rows of the manager's list that lie in its view (a row of no height is a filtered one).
    std::vector<ShownRow> shownRows()
    {
        std::vector<ShownRow> rows;
        QQuickItem* list = shown(QStringLiteral("bindingManagerList"));
        if (list == nullptr || list->height() <= 0)
            return rows;
        const QRectF view(0, 0, list->width(), list->height());
        std::vector<std::pair<qreal, ShownRow>> placed;
        auto* content = list->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* row : content != nullptr ? content->childItems() : QList<QQuickItem*>()) {
            if (!row->isVisible() || row->height() <= 0 ||
                !row->objectName().startsWith(QStringLiteral("bindingManagerRow_")))
                continue;
            const QRectF at = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
            auto* node = row->property("node").value<QObject*>();
            if (node == nullptr || !view.intersects(at))
                continue;
            const ShownRow shownRow{node->property("displayName").toString(), node->property("pathName").toString(),
                                    node->property("indentation").toInt()};
            placed.push_back({at.top(), shownRow});
        }
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [top, row] : placed)
            rows.push_back(row);
        return rows;
    }
    // The rows the filter leaves, by the tree's nodes, in the list's order (also those below the
    // list's view).
    std::vector<ShownRow> rowsLeft()
    {
        QQuickItem* list = shown(QStringLiteral("bindingManagerList"));
        QObject* model = list != nullptr ? list->property("model").value<QObject*>() : nullptr;
        auto* tree = qobject_cast<ComboTreeViewModel*>(model);
        std::vector<ShownRow> left;
        for (int row = 0; tree != nullptr && row < tree->rowCount(); ++row) {
            auto* node = tree->data(row, "treeItemRole").value<QObject*>();
            if (node != nullptr && !node->property("hidden").toBool())
                left.push_back({node->property("displayName").toString(), node->property("pathName").toString(),
                                node->property("indentation").toInt()});
        }
        return left;
    }
    // Turns of the wheel down over the list's middle, a frame after each, until the list has
    // scrolled by that much, as a person looks through the tree before typing; whether it has.
    bool scrollListDown(qreal by)
    {
        QQuickItem* list = shown(QStringLiteral("bindingManagerList"));
        if (list == nullptr)
            return false;
        const qreal target = list->property("contentY").toReal() + by;
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QTest::mouseMove(&view(), at.toPoint());
        QElapsedTimer clock;
        clock.start();
        return waitUntil([&] {
            QWheelEvent wheel(at, QPointF(view().mapToGlobal(at.toPoint())), QPoint(0, 0), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // Each notch stamped with its own time: the list takes the wheel's speed from the stamps.
            wheel.setTimestamp(static_cast<ulong>(clock.elapsed()));
            QCoreApplication::sendEvent(&view(), &wheel);
            waitFrames(scene(), 1);
            return list->property("contentY").toReal() >= target;
        }, 10000);
    }
    // The word typed over the filter's text; an empty word clears it.
    void filterBy(const QString& word)
    {
        const QString field = QStringLiteral("bindingManagerFilter");
        if (word.isEmpty()) {
            test::windowtest::clickVisible(scene(), shown(field), field);
            QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&view(), Qt::Key_Backspace);
        } else {
            // Key by key, a frame after each, as a hand types: the list lays its rows out between.
            test::windowtest::clickVisible(scene(), shown(field), field);
            QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
            for (const QChar character : word) {
                QTest::keyClick(&view(), character.toLatin1());
                waitFrames(scene(), 2);
            }
        }
        waitFrames(scene(), 3);
    }
};

TEST_F(ProgramBindingManagerFilter, EveryWordOfTheTreesLabelsListsItsRowsWithTheirGroups)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    ASSERT_TRUE(openNewLayerRangeOverride(QStringLiteral("5"), QStringLiteral("10")));
    click(QStringLiteral("overrideManagerApply"));
    const QString row = QStringLiteral("overridesCategory_Layer from 5.0 mm to 10.0 mm");
    ASSERT_TRUE(waitShown(row + QStringLiteral("_bindingButton")));
    click(row + QStringLiteral("_bindingButton"));
    ASSERT_TRUE(waitShown(QStringLiteral("bindingManagerFilter")));
    // Where the filter field stands: it stays there however long the list the words leave is.
    const auto fieldTop = [&] {
        QQuickItem* field = shown(QStringLiteral("bindingManagerFilter"));
        return field != nullptr ? field->mapToScene(QPointF(0, 0)).y() : -1.0;
    };
    const qreal top = fieldTop();

    // Each word with a row it must list; the words of the labels in any case, whole or begun.
    const struct {
        const char* word;
        const char* path;
    } cases[] = {
        {"Loops", "contourCreationRules.Loop.loopCount"},
        {"Loop", "contourCreationRules.Loop.loopCount"},
        {"loop", "contourCreationRules.Loop.loopCount"},
        {"Fill", "areaGenerationParams.fill.density"},
        {"density", "areaGenerationParams.fill.density"},
        {"DENSITY", "areaGenerationParams.fill.density"},
        // The rule's switch by its group's word, and by words of both.
        {"Bridge", "contourCreationRules.Bridge.enabled"},
        {"bridge on", "contourCreationRules.Bridge.enabled"},
        {"Fu", ""},
        {"Lay", ""},
        {"o", ""},
    };
    for (const auto& each : cases) {
        const QString word = QString::fromLatin1(each.word);
        SCOPED_TRACE(each.word);
        // From the whole tree, looked through far down.
        filterBy(QString());
        QQuickItem* list = shown(QStringLiteral("bindingManagerList"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(scrollListDown(1000)) << "the tree does not scroll";
        filterBy(word);
        std::vector<ShownRow> rows;
        // The rows settle within a few frames of the last key.
        waitUntil([&] {
            rows = shownRows();
            return !rows.empty();
        }, 5000);
        test::windowtest::saveScreenshot(scene(), "overrides", std::string("binding-filter-") + each.word);
        EXPECT_EQ(fieldTop(), top) << "the filter field moved while the word was typed";
        ASSERT_FALSE(rows.empty()) << "the filter lists nothing (the list " << list->height() << " high, scrolled to "
                                   << list->property("contentY").toReal() << ")";

        // Every row the filter leaves (those below the list's view too: a group at the view's
        // bottom has its rows below it) holds each word, in its label or in its groups' (the rows
        // above it one level less deep at each step), or is the group of a following row that does.
        const QStringList words = word.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const std::vector<ShownRow> left = rowsLeft();
        std::vector<bool> holds(left.size(), false);
        for (std::size_t i = 0; i < left.size(); ++i) {
            QString labels = left[i].label;
            int depth = left[i].depth;
            for (std::size_t j = i; j-- > 0 && depth > 0;)
                if (left[j].depth == depth - 1) {
                    labels += QLatin1Char('\n') + left[j].label;
                    --depth;
                }
            holds[i] = std::all_of(words.begin(), words.end(),
                                   [&](const QString& each) { return labels.contains(each, Qt::CaseInsensitive); });
        }
        for (std::size_t i = 0; i < left.size(); ++i) {
            bool groupOfMatch = false;
            for (std::size_t j = i + 1; j < left.size() && left[j].depth > left[i].depth; ++j)
                groupOfMatch = groupOfMatch || holds[j];
            EXPECT_TRUE(holds[i] || groupOfMatch) << left[i].label.toStdString() << " holds no \"" << each.word
                                                  << "\" and is no group of a row that does";
        }
        // The list shows the rows left from their first, a group at the tree's top, so that every
        // listed row shows where it is, and as many of them as it has room for.
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(rows.front().depth, 0) << rows.front().label.toStdString();
        EXPECT_EQ(rows.front().path, left.front().path) << rows.front().label.toStdString();
        EXPECT_GE(rows.size(), std::min<std::size_t>(left.size(), 8));
        if (each.path[0] == '\0')
            continue;
        // The named row is listed, with its groups above it.
        const QString path = QString::fromLatin1(each.path);
        const QString check = bindingCheckOf(path);
        EXPECT_FALSE(check.isEmpty()) << "no row of " << each.path;
    }

    // An empty filter lists the whole tree again.
    filterBy(QString());
    EXPECT_GT(shownRows().size(), 8u);
    model.restore(atStart);
}

} // namespace
} // namespace tarn::app::bindingmanagerfilter
