import QtQuick 2.15

// The easy strategy panel: layer thickness, walls, infill, speed, adhesion and the switches.
StrategyModePanel {
    objectName: "easyStrategyPanel"
    easy: true
}
