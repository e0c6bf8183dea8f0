import QtQuick 2.15
import "components"

// The main window: the title bar with the page tabs and the project name, the workspace in which
// the 3D view sits, the status line, the resize handles of the frameless window and the modal
// message, progress and printer address popups.
Item {
    id: root
    objectName: "mainWindow"
    width: 1280
    height: 800
    property Theme theme: Theme {}

    Keys.onEscapePressed: tarnApplication.onUIEscapePressed()
    Keys.onReturnPressed: tarnApplication.onUIEnterPressed()

    Rectangle {
        id: workspace
        objectName: "workspace"
        anchors.top: titleBar.bottom
        anchors.bottom: statusLine.top
        anchors.left: parent.left
        anchors.right: parent.right
        gradient: Gradient {
            GradientStop { position: 0.0; color: root.theme.workspaceTop }
            GradientStop { position: 1.0; color: root.theme.workspaceBottom }
        }
        // The floor of the scene until the 3D view takes this place.
        Grid {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: parent.height * 0.12
            columns: 12
            spacing: 1
            opacity: 0.25
            Repeater {
                model: 72
                Rectangle { width: 36; height: 22; color: "#8fa3b3" }
            }
        }
        Text {
            anchors.centerIn: parent
            text: ["Design", "Prepare", "G-code"][Math.max(0, tarnApplication.activePage)] || ""
            color: "#c7d2db"
            opacity: 0.35
            font.pixelSize: 40
            font.bold: true
        }
        SliceButton {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 24
        }
    }

    TitleBar {
        id: titleBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Rectangle {
        id: statusLine
        objectName: "statusLine"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 24
        color: root.theme.titleBar
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: tarnApplication.projectName
            color: root.theme.mutedText
            font.pixelSize: 11
        }
    }

    // The handles along the edges and in the corners (UIHandleBarType numbers).
    ResizeHandle { handleType: 2; resizeMethod: "setWindowWidthLeft"; cursorShape: Qt.SizeHorCursor
        anchors.left: parent.left; anchors.top: parent.top; anchors.bottom: parent.bottom
        anchors.topMargin: root.theme.handleSize; anchors.bottomMargin: root.theme.handleSize; width: root.theme.handleSize }
    ResizeHandle { handleType: 6; resizeMethod: "setWindowWidthRight"; cursorShape: Qt.SizeHorCursor
        anchors.right: parent.right; anchors.top: parent.top; anchors.bottom: parent.bottom
        anchors.topMargin: root.theme.handleSize; anchors.bottomMargin: root.theme.handleSize; width: root.theme.handleSize }
    ResizeHandle { handleType: 8; resizeMethod: "setWindowHeightTop"; cursorShape: Qt.SizeVerCursor
        anchors.top: parent.top; anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: root.theme.handleSize; anchors.rightMargin: root.theme.handleSize; height: root.theme.handleSize }
    ResizeHandle { handleType: 4; resizeMethod: "setWindowHeightBottom"; cursorShape: Qt.SizeVerCursor
        anchors.bottom: parent.bottom; anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: root.theme.handleSize; anchors.rightMargin: root.theme.handleSize; height: root.theme.handleSize }
    ResizeHandle { handleType: 1; resizeMethod: "setWindowTopLeft"; cursorShape: Qt.SizeFDiagCursor
        anchors.top: parent.top; anchors.left: parent.left; width: root.theme.handleSize; height: root.theme.handleSize }
    ResizeHandle { handleType: 7; resizeMethod: "setWindowTopRight"; cursorShape: Qt.SizeBDiagCursor
        anchors.top: parent.top; anchors.right: parent.right; width: root.theme.handleSize; height: root.theme.handleSize }
    ResizeHandle { handleType: 3; resizeMethod: "setWindowBottomLeft"; cursorShape: Qt.SizeBDiagCursor
        anchors.bottom: parent.bottom; anchors.left: parent.left; width: root.theme.handleSize; height: root.theme.handleSize }
    ResizeHandle { handleType: 5; resizeMethod: "setWindowBottomRight"; cursorShape: Qt.SizeFDiagCursor
        anchors.bottom: parent.bottom; anchors.right: parent.right; width: root.theme.handleSize; height: root.theme.handleSize }

    ProgressPopup { }
    PrinterAddressPopup { }
    MessagePopup { }
}
