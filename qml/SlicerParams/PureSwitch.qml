import QtQuick 2.15
import QtQuick.Controls 2.15

// The switch of a bool item: it shows the item's value and writes what the user toggles.
Switch {
    id: control
    property var item: null

    objectName: item ? "pureSwitch_" + item.name : "pureSwitch"
    enabled: item ? item.enabled : false
    checked: item ? item.value === true : false
    onToggled: if (item) item.value = checked
}
