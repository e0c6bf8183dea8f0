// The overrides editor of the Prepare panel, by clicks and keys: each edit a person makes (a tick in
// the binding manager, a typed value, a rule's switch, an eye, Add, Update, Delete) is one undo
// step; Ctrl+Z and Ctrl+Y, in several orders, bring back the strategy of that moment, the panel
// shows it as it did when the person made it (rows, switches, values, eyes, reset buttons), and a
// slice is the slice of that moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/ProgramOverridesWindowTest.h"
#include "reflection/Reflection.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/ComboTreeViewModel.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app::overridesundo {
namespace {

using test::windowtest::waitUntil;

const QString IroningSwitch = QStringLiteral("contourCreationRules.Ironing.enabled");
const QString Density = QStringLiteral("areaGenerationParams.fill.density");
const QString Speed = QStringLiteral("segmentParams.speed");

// A person's step in the editor, or a key.
struct Step {
    enum Kind { Add, Tick, Untick, Type, Switch, Eye, Update, Delete, Undo, Redo } kind;
    // The row's title (for Add, Update: the layer range's bounds as typed).
    QString row;
    QString path;
    QString text;
    QString bottom;
    QString top;
    // The program slices after the step; a slice of a moment met before must be the same.
    bool slices = false;
};

QString rowOf(const char* bottom, const char* top)
{
    return QStringLiteral("Layer from %1 mm to %2 mm")
        .arg(QString::number(QString::fromLatin1(bottom).toDouble(), 'f', 1),
             QString::number(QString::fromLatin1(top).toDouble(), 'f', 1));
}

Step add(const char* bottom, const char* top, bool slices = false)
{
    return {Step::Add, rowOf(bottom, top), {}, {}, QString::fromLatin1(bottom), QString::fromLatin1(top), slices};
}
Step tick(const QString& row, const QString& path, bool slices = false)
{
    return {Step::Tick, row, path, {}, {}, {}, slices};
}
Step untick(const QString& row, const QString& path, bool slices = false)
{
    return {Step::Untick, row, path, {}, {}, {}, slices};
}
Step type(const QString& row, const QString& path, const char* text, bool slices = false)
{
    return {Step::Type, row, path, QString::fromLatin1(text), {}, {}, slices};
}
Step flip(const QString& row, bool slices = false)
{
    return {Step::Switch, row, {}, {}, {}, {}, slices};
}
Step eye(const QString& row, const QString& path, bool slices = false)
{
    return {Step::Eye, row, path, {}, {}, {}, slices};
}
Step update(const QString& row, const char* bottom, const char* top, bool slices = false)
{
    return {Step::Update, row, {}, {}, QString::fromLatin1(bottom), QString::fromLatin1(top), slices};
}
Step remove(const QString& row, bool slices = false)
{
    return {Step::Delete, row, {}, {}, {}, {}, slices};
}
Step undo(bool slices = false)
{
    return {Step::Undo, {}, {}, {}, {}, {}, slices};
}
Step redo(bool slices = false)
{
    return {Step::Redo, {}, {}, {}, {}, {}, slices};
}

struct Sequence {
    const char* name;
    // The strategy as the sequence found it is sliced (a step undoes to it and slices).
    bool slicesStart;
    std::vector<Step> steps;
};

const QString Middle = rowOf("2", "5");
const QString Moved = rowOf("1", "3");
const QString Inside = rowOf("2", "4");
// The box's top (7 mm) lies in it: ironing acts there.
const QString Top = rowOf("5.5", "8");

const std::vector<Sequence>& sequences()
{
    static const std::vector<Sequence> table = {
        // A rule's switch on the top layers, a density typed on lower ones, then Ctrl+Z right
        // after typing, three times, forward again and back to the start.
        {"switch_then_typed_density", true,
         {add("5.5", "8"), tick(Top, IroningSwitch), flip(Top, true), add("2", "4"), tick(Inside, Density),
          type(Inside, Density, "60", true), undo(), undo(), undo(true), redo(), redo(), redo(true), undo(), undo(),
          undo(), undo(), undo(), undo(true)}},
        // A typed value and the eye, and a new edit after an undo, which ends what could be redone.
        {"typed_value_and_eye", false,
         {add("2", "5"), tick(Middle, Speed), type(Middle, Speed, "17", true), eye(Middle, Speed, true), undo(true),
          undo(), redo(), eye(Middle, Speed), undo(), redo()}},
        // A value typed into an override that is given other layers and deleted; undone to the
        // start and redone to the end.
        {"update_and_delete", false,
         {add("2", "5"), tick(Middle, Speed), type(Middle, Speed, "17"), update(Middle, "1", "3", true),
          remove(Moved, true), undo(true), undo(), undo(), undo(), undo(), redo(), redo(), redo(), redo(), redo(true)}},
        // A binding ticked, typed into and unticked, and a rule's switch ticked and flipped.
        {"tick_type_untick", false,
         {add("2", "5"), tick(Middle, Density), type(Middle, Density, "30"), untick(Middle, Density),
          tick(Middle, IroningSwitch), flip(Middle), undo(), undo(), undo(), undo(), redo(), redo(), redo(), redo()}},
    };
    return table;
}

class ProgramOverridesUndo : public test::ProgramOverridesWindowTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    UndoEngine& engine() { return services().undoEngine(); }
    std::string overridesJson()
    {
        return createPropertiesJson(app().slicerSettingParams().paramsHandler.overrides()).dump();
    }
    static QString rowName(const QString& row) { return QStringLiteral("overridesCategory_") + row; }

    // The row's binding manager opened, unfiltered, and the parameter's box clicked, then the
    // manager closed by a press beside it; whether the manager offered the parameter.
    bool clickInBindingManager(const QString& row, const QString& path)
    {
        if (!click(rowName(row) + QStringLiteral("_bindingButton")) || !waitShown(QStringLiteral("bindingManagerList")))
            return false;
        QQuickItem* list = shown(QStringLiteral("bindingManagerList"));
        auto* model = qobject_cast<QAbstractItemModel*>(list->property("model").value<QObject*>());
        bool clicked = false;
        for (int at = 0; model != nullptr && at < model->rowCount() && !clicked; ++at) {
            auto* node = model->data(model->index(at, 0), ComboTreeViewModel::TreeItemRole).value<QObject*>();
            if (node == nullptr || node->property("pathName").toString() != path)
                continue;
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, at), Q_ARG(int, 1));
            const QString check = QStringLiteral("bindingManagerCheck_%1").arg(at);
            clicked = waitShown(check) && click(check);
        }
        test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
        return waitUntil([&] { return shown(QStringLiteral("bindingManagerList")) == nullptr; }) && clicked;
    }
    // The row opened when it is closed (a new row starts closed); whether it shows.
    bool open(const QString& row)
    {
        const QString name = rowName(row);
        if (!waitShown(name + QStringLiteral("_title")))
            return false;
        if (shown(name + QStringLiteral("_rows")) == nullptr)
            click(name + QStringLiteral("_title"));
        return waitShown(name + QStringLiteral("_rows"));
    }
    bool conditions(const QString& row)
    {
        return click(rowName(row) + QStringLiteral("_conditions")) && waitShown(QStringLiteral("overrideManagerTitle"));
    }
    bool managerClosed()
    {
        return waitUntil([&] { return shown(QStringLiteral("overrideManagerTitle")) == nullptr; });
    }

    // Makes the step as a person does; whether the window offered what it needs.
    bool make(const Step& step)
    {
        const QString row = rowName(step.row);
        switch (step.kind) {
        case Step::Add:
            if (!openNewLayerRangeOverride(step.bottom, step.top))
                return false;
            click(QStringLiteral("overrideManagerApply"));
            return managerClosed() && waitShown(row + QStringLiteral("_title"));
        case Step::Tick:
        case Step::Untick: return clickInBindingManager(step.row, step.path);
        case Step::Type: {
            const QString field = QStringLiteral("spinBox_") + step.path + QStringLiteral(".field");
            if (!open(step.row) || !waitShownIn(row, field))
                return false;
            // Typed and Enter: the field keeps the keyboard.
            test::windowtest::typeIntoVisible(scene(), shownIn(row, field), field, step.text);
            return true;
        }
        case Step::Switch:
            return waitShown(row + QStringLiteral("_enabled")) && click(row + QStringLiteral("_enabled"));
        case Step::Eye: {
            const QString button = QStringLiteral("bindingControl_") + step.path + QStringLiteral("_eye");
            return open(step.row) && waitShownIn(row, button)
                   && test::windowtest::clickVisible(scene(), shownIn(row, button), button);
        }
        case Step::Update:
            if (!conditions(step.row))
                return false;
            type(QStringLiteral("spinBox_layerRange.field"), step.bottom);
            type(QStringLiteral("spinBox_layerRange_1.field"), step.top);
            click(QStringLiteral("overrideManagerApply"));
            return managerClosed();
        case Step::Delete:
            if (!conditions(step.row) || !waitShown(QStringLiteral("overrideManagerDelete")))
                return false;
            click(QStringLiteral("overrideManagerDelete"));
            return managerClosed() && waitUntil([&] { return shown(row + QStringLiteral("_title")) == nullptr; });
        case Step::Undo:
        case Step::Redo: {
            const std::size_t undone = engine().redoStack().size();
            QTest::keyClick(&view(), step.kind == Step::Undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
            const std::size_t expected = step.kind == Step::Undo ? undone + 1 : undone - 1;
            return waitUntil([&] { return engine().redoStack().size() == expected; }, 5000);
        }
        }
        return false;
    }

    // What the panel shows: the titles of the strategy's rows and, for the layer rows (opened to
    // be read), the rule's switch and each binding with its field's text, whether the field takes
    // input, its eye and its reset button.
    std::string panel()
    {
        app::windowtest::settleWindow(view());
        std::vector<QString> rows;
        if (QQuickItem* column = shown(QStringLiteral("overridesRows")))
            for (QQuickItem* child : column->childItems())
                if (child->isVisible() && child->objectName().startsWith(QStringLiteral("overridesCategory_")))
                    rows.push_back(child->objectName());
        std::string text;
        for (const QString& name : rows) {
            text += name.toStdString() + "\n";
            if (!name.startsWith(rowName(QStringLiteral("Layer"))))
                continue;
            const QString title = name.mid(rowName(QString()).size());
            if (!open(title)) {
                text += "  (does not open)\n";
                continue;
            }
            if (QQuickItem* rule = shownIn(name, name + QStringLiteral("_enabled")))
                text += "  switch " + std::string(rule->property("checked").toBool() ? "on" : "off") + "\n";
            std::vector<QQuickItem*> controls;
            collect(shownIn(name, name + QStringLiteral("_rows")), controls);
            for (QQuickItem* control : controls) {
                const QString path = control->objectName().mid(QStringLiteral("bindingControl_").size());
                QQuickItem* field = test::windowtest::visibleItem(control, QStringLiteral("spinBox_") + path + QStringLiteral(".field"));
                QQuickItem* reset = test::windowtest::visibleItem(control, QStringLiteral("paramRow_") + path + QStringLiteral(".reset"));
                text += "  " + path.toStdString() + " = "
                        + (field != nullptr ? field->property("text").toString().toStdString() : std::string("-"))
                        + (field != nullptr && !field->isEnabled() ? " (off)" : "")
                        + " eye " + std::to_string(control->property("eyeState").toInt())
                        + (reset != nullptr ? " reset" : "") + "\n";
            }
        }
        return text;
    }
    static void collect(QQuickItem* item, std::vector<QQuickItem*>& controls)
    {
        if (item == nullptr || !item->isVisible())
            return;
        const QString name = item->objectName();
        if (name.startsWith(QStringLiteral("bindingControl_")) && !name.endsWith(QStringLiteral("_eye"))
            && !name.endsWith(QStringLiteral("_warning")) && !name.endsWith(QStringLiteral("_bindingType"))
            && !name.endsWith(QStringLiteral("_source"))) {
            controls.push_back(item);
            return;
        }
        for (QQuickItem* child : item->childItems())
            collect(child, controls);
    }
};

// A moment of the sequence as the person made it: the strategy's overrides, the panel, the slice.
struct Moment {
    std::string json;
    std::string panel;
    std::string gcode;
};

TEST_P(ProgramOverridesUndo, EachCtrlZAndCtrlYBringsBackTheMomentAsItWasMade)
{
    const Sequence& sequence = sequences()[GetParam()];
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    engine().clear();
    std::vector<Moment> made{{overridesJson(), panel(), sequence.slicesStart ? slice() : std::string()}};
    std::size_t at = 0;
    int number = 0;
    for (const Step& step : sequence.steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        const std::size_t steps = engine().undoStack().size();
        ASSERT_TRUE(make(step)) << "the window does not offer the step";
        if (step.kind == Step::Undo) {
            ASSERT_GT(at, 0u);
            --at;
        } else if (step.kind == Step::Redo) {
            ASSERT_LT(++at, made.size());
        } else {
            EXPECT_TRUE(waitUntil([&] { return engine().undoStack().size() == steps + 1; }, 5000))
                << "one step for one edit, not " << engine().undoStack().size() - steps;
            EXPECT_TRUE(engine().redoStack().empty());
            made.resize(++at);
            made.push_back({overridesJson(), panel(), {}});
            EXPECT_NE(made[at].json, made[at - 1].json) << "the edit changed the strategy";
            test::windowtest::saveScreenshot(scene(), "overrides-undo",
                                             std::string(sequence.name) + "-" + std::to_string(number));
            if (step.slices)
                made[at].gcode = slice();
            continue;
        }
        // Undone or redone: the moment as it was made.
        EXPECT_TRUE(overridesJson() == made[at].json) << "the strategy of that moment";
        EXPECT_EQ(panel(), made[at].panel) << "the panel of that moment";
        if (step.slices) {
            ASSERT_FALSE(made[at].gcode.empty()) << "the table slices the moment where it is made";
            EXPECT_TRUE(slice() == made[at].gcode) << "the slice of that moment";
        }
    }
    // A page switch builds the panel anew: it shows what it showed.
    const std::string before = panel();
    ASSERT_TRUE(showPage(PageType::Design));
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(click(QStringLiteral("overridesTab_Default")));
    EXPECT_EQ(panel(), before) << "the panel after a page switch";

    // The shared program's strategy is left as it was.
    model.restore(atStart);
    engine().clear();
}

INSTANTIATE_TEST_SUITE_P(ProgramOverridesUndoOrders, ProgramOverridesUndo, ::testing::Range<std::size_t>(0, sequences().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(sequences()[info.param].name);
                         });

} // namespace
} // namespace tarn::app::overridesundo
