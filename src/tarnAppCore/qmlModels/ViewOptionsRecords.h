#pragma once

#include "tarnAppCore/qmlModels/ObjectColorDisplayMode.h"

namespace tarn::app {

// The view options of one page.
struct PageViewSettings {
    ObjectColorDisplayMode objectColorDisplayMode = ObjectColorDisplayMode::DesignColors;
    bool showWireFrame = false;
};

// The view options the pages share. The camera flag is run-time state; the scale is kept by the
// general settings.
struct GlobalViewSettings {
    bool showBedModel = true;
    bool showPrinterModel = false;
    bool showExtruderModel = true;
    bool showGrid = true;
    bool cameraUnderWorldPlane = false;
    float uiScale = 1.0f;
};

} // namespace tarn::app
