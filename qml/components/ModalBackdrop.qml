import QtQuick 2.15

// The backdrop of a modal message, question or dialog over the whole window: it takes every click,
// every wheel turn and the pointer itself, so that the page behind shows no hover, no tooltip and no
// floating panel while the modal box is up. It shows while its box does: the window's undo and
// redo take back only what was changed since it showed (DialogUndoScope).
MouseArea {
    objectName: "modalBackdrop"
    readonly property bool modal: true
    anchors.fill: parent
    acceptedButtons: Qt.AllButtons
    hoverEnabled: true
    onWheel: wheel.accepted = true
}
