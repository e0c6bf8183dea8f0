#pragma once

#include <memory>

#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/qmlModels/BindingDataCache.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::test {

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
