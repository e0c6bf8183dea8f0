#pragma once

#include <memory>
#include <string>

#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/BindingDataCache.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::test {

// What a panel of the model shows: per row its title, its rule switch and, per binding (those of
// processor groups too), its value, its reset button and the value it sets, its eye, whether it is
// enabled and its kind.
inline std::string shownRows(const app::OverridesListModel& model)
{
    std::string shown;
    for (app::CategoryPropertyItem* row : model.container()) {
        shown += row->strategy().toStdString() + " / " + row->viewName().toStdString();
        if (auto* rule = row->enabledCategory().value<app::PropertyItem*>())
            shown += " switch " + rule->value().toString().toStdString();
        shown += "\n";
        app::PropertyItemListModel& list = *row->propertyItemListModel();
        for (int at = 0; at < list.rowCount(); ++at) {
            app::PropertyItem* item = list.items()[static_cast<std::size_t>(at)];
            const auto describe = [&](app::PropertyItem& shownItem, const std::string& eye, const std::string& kind) {
                // The default is what the reset button sets.
                shown += "  " + shownItem.name().toStdString() + " = " + shownItem.value().toString().toStdString()
                         + (shownItem.resetAllowed() ? " reset to " + shownItem.defaultValue().toString().toStdString() : "")
                         + (shownItem.enabled() ? "" : " disabled")
                         + " eye " + eye + " kind " + kind + "\n";
            };
            const std::string eye = std::to_string(static_cast<int>(list.enabledCheckedState(item)));
            const std::string kind = list.data(list.index(at), app::PropertyItemListModel::BindingRole).toString().toStdString();
            if (auto* group = qobject_cast<app::CategoryPropertyItem*>(item)) {
                shown += "  group " + group->name().toStdString() + "\n";
                for (app::PropertyItem* field : group->propertyItemListModel()->items())
                    describe(*field, "-", "-");
            } else {
                describe(*item, eye, kind);
            }
        }
    }
    return shown;
}

// What an overrides editor works on: a default strategy, its dictionary and binding cache, and
// settings whose active printer has one head.
struct OverridesEditorTestWorld {
    void setUpWorld()
    {
        app::SlicerDefaultSetup().apply(mStrategy.paramsHandler);
        mDictionary.init(mStrategy.paramsHandler.baseParameters());
        mCache = std::make_unique<app::BindingDataCache>(mDictionary, mSettings, mStrategy);
        mCache->init();
        app::SetEntry<app::AppSettings::Printer> entry;
        entry.name = "P";
        entry.setting = slicer::FdmPrinter<float>(1);
        mSettings.printers.container()["P"] = entry;
        mSettings.printers.setActSetting("P");
    }

    // What a panel built anew on the strategy as it is shows (see shownRows): the rows after a page
    // switch or a restart, on a copy that is the live strategy of its editor (the values it prints
    // there are read anew). The Prepare page's editor, with the eyes.
    std::string rowsBuiltAnew()
    {
        app::SlicerSettingParams copy = mStrategy;
        app::OverridesEditorContext context = editorContext();
        context.liveStrategy = &copy;
        context.bindingSwitches = true;
        app::OverridesListModel fresh(nullptr, app::Overrides::Panel, context);
        fresh.init(copy.paramsHandler.overrides(), nullptr, nullptr);
        return shownRows(fresh);
    }

    // An editor's context on this world (no messages, no undo).
    app::OverridesEditorContext editorContext()
    {
        app::OverridesEditorContext context;
        context.dictionary = &mDictionary;
        context.bindingDataCache = mCache.get();
        context.settings = &mSettings;
        context.liveStrategy = &mStrategy;
        return context;
    }

    app::SlicerParameterDictionary mDictionary;
    app::AppSettings mSettings;
    app::SlicerSettingParams mStrategy;
    std::unique_ptr<app::BindingDataCache> mCache;
};

} // namespace tarn::test
