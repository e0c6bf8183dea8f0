import QtQuick 2.15

// The status line's note after a file was written: what went where, and "Open folder", which
// shows that folder in the desktop's file manager.
Row {
    id: line
    objectName: "statusNoteLine"
    property Theme theme: Theme {}
    property real uiScale: 1
    property real maximumWidth: 400
    readonly property var note: typeof statusNote !== "undefined" ? statusNote : null
    visible: note !== null && note.text !== ""
    spacing: Math.round(10 * uiScale)

    Text {
        id: noteText
        objectName: "statusNoteText"
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(0, line.maximumWidth - openFolder.width - line.spacing))
        elide: Text.ElideMiddle
        text: line.note ? line.note.text : ""
        color: line.theme.mutedText
        font.pixelSize: Math.round(11 * line.uiScale)
    }
    Text {
        id: openFolder
        objectName: "statusNoteOpenFolder"
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        visible: line.note !== null && line.note.folder !== ""
        text: "Open folder"
        color: folderArea.containsMouse ? Qt.lighter(line.theme.accent, 1.3) : line.theme.accent
        font.pixelSize: Math.round(11 * line.uiScale)
        font.underline: folderArea.containsMouse
        MouseArea {
            id: folderArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: line.note.openFolder()
        }
    }
}
