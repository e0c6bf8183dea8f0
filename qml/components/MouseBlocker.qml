import QtQuick 2.15

// Swallows every click and wheel turn over its area, so that nothing behind it (the 3D view) sees them.
MouseArea {
    objectName: "mouseBlocker"
    acceptedButtons: Qt.AllButtons
    onWheel: wheel.accepted = true
}
