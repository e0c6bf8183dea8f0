#pragma once

#include <functional>
#include <string>

#include <QQuickItem>
#include <QString>

#include "app/AppTestSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"

namespace tarn::test {

// The window suites of the Prepare panel's overrides editor: a box sliced with an expert
// strategy whose overrides the panel shows, the panel's items by name, and the slices' G-code.
class ProgramOverridesWindowTest : public ProgramWindowTest {
protected:
    // The fill density, the row value most of these suites type into, and its text field.
    static inline const QString DensityPath = QStringLiteral("areaGenerationParams.fill.density");
    static inline const QString DensityField = QStringLiteral("spinBox_") + DensityPath + QStringLiteral(".field");

    QQuickItem* shown(const QString& name) { return windowtest::visibleItem(view().contentItem(), name); }
    bool waitShown(const QString& name)
    {
        return windowtest::waitUntil([&] { return shown(name) != nullptr; }, 10000);
    }
    bool click(const QString& name) { return windowtest::clickVisible(scene(), shown(name), name); }
    // An item of the override row: other rows and panels may show the same parameter.
    QQuickItem* shownIn(const QString& row, const QString& name) { return windowtest::visibleItem(shown(row), name); }
    bool waitShownIn(const QString& row, const QString& name)
    {
        return windowtest::waitUntil([&] { return shownIn(row, name) != nullptr; }, 10000);
    }
    void type(const QString& field, const QString& text) { windowtest::typeIntoVisible(scene(), shown(field), field, text); }
    // "Add override" clicked and the layer range of the manager ticked and typed; whether the
    // manager shows (its Add not clicked yet).
    bool openNewLayerRangeOverride(const QString& bottom, const QString& top)
    {
        click(QStringLiteral("overridesAddOverride"));
        if (!waitShown(QStringLiteral("overrideManagerTitle")))
            return false;
        click(QStringLiteral("overrideCondition_layerRangeCheck"));
        type(QStringLiteral("spinBox_layerRange.field"), bottom);
        type(QStringLiteral("spinBox_layerRange_1.field"), top);
        return true;
    }
    // The row's binding manager opened, filtered and the parameter's box ticked (the manager left
    // open); whether it offered the parameter.
    bool tickInBindingManager(const QString& row, const QString& filter, const QString& path)
    {
        click(row + QStringLiteral("_bindingButton"));
        if (!waitShown(QStringLiteral("bindingManagerFilter")))
            return false;
        type(QStringLiteral("bindingManagerFilter"), filter);
        const QString check = bindingCheckOf(path);
        return !check.isEmpty() && click(check);
    }
    // The binding manager's check box of the parameter, once the filter shows it; empty when none.
    QString bindingCheckOf(const QString& path)
    {
        QString found;
        windowtest::waitUntil([&] {
            QQuickItem* list = shown(QStringLiteral("bindingManagerList"));
            const int count = list != nullptr ? list->property("count").toInt() : 0;
            for (int row = 0; row < count && found.isEmpty(); ++row) {
                QQuickItem* entry = shown(QStringLiteral("bindingManagerRow_%1").arg(row));
                auto* node = entry != nullptr ? entry->property("node").value<QObject*>() : nullptr;
                if (node != nullptr && node->property("pathName").toString() == path
                    && shown(QStringLiteral("bindingManagerCheck_%1").arg(row)) != nullptr)
                    found = QStringLiteral("bindingManagerCheck_%1").arg(row);
            }
            return !found.isEmpty();
        });
        return found;
    }
    // The first visible item of the window (depth first) whose object name the test takes; null
    // when none.
    QQuickItem* shownWhere(const std::function<bool(const QString&)>& takes, QQuickItem* below = nullptr)
    {
        QQuickItem* item = below != nullptr ? below : view().contentItem();
        if (!item->isVisible())
            return nullptr;
        if (below != nullptr && takes(item->objectName()))
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = shownWhere(takes, child))
                return found;
        return nullptr;
    }

    // A 12 x 12 x 7 mm box written to the file and imported, its objects given the strategy, and
    // the Prepare panel showing the strategy's tab; whether it does.
    bool showBoxWithStrategy(const QString& file, const std::string& strategy)
    {
        writeBoxStl(file.toStdString(), 0, 0, 0, 12, 12, 7);
        resizeWindow(1500, 1050);
        if (!importFiles({file}))
            return false;
        app::SequenceIdHandler& registry = services().sequenceIdHandler();
        if (registry.strategyByName(strategy) == nullptr)
            return false;
        app::ProjectObjectSet objects;
        services().designProject().for_each_child([&objects](app::ProjectObject* object) { objects.insert(object); });
        services().prepareProject().for_each([&objects](app::ProjectObject* object) {
            if (object->objectType() == app::ProjectObjectType::Reference)
                objects.insert(object);
        });
        registry.setCurrentStrategyAndApply(strategy, objects);
        if (!showPage(app::PageType::Prepare) || !waitShown(QStringLiteral("overridesAddOverride")))
            return false;
        return click(QStringLiteral("overridesTab_") + QString::fromStdString(strategy));
    }

    // Slices from the Prepare page, goes back to it, and gives the G-code the tray would print.
    std::string slice()
    {
        EXPECT_TRUE(app::windowtest::sliceFromPreparePage(app(), view())) << "The slice made no G-code";
        const std::string text = app::windowtest::activeGCodeText(app());
        EXPECT_TRUE(showPage(app::PageType::Prepare));
        return text;
    }
};

} // namespace tarn::test
