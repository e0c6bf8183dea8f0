import QtQuick 2.15

// The smart strategy panel: the speed-to-quality and economy-to-strength sliders.
StrategyModePanel {
    objectName: "smartStrategyPanel"
    easy: false
}
