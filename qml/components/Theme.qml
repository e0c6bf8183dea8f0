import QtQuick 2.15

// Colours and sizes shared by the window's components.
QtObject {
    readonly property color titleBar: "#20262c"
    readonly property color titleText: "#e8edf1"
    readonly property color mutedText: "#9aa7b2"
    readonly property color accent: "#2f8fb0"
    readonly property color accentDark: "#1f6f8b"
    readonly property color workspaceTop: "#3b4650"
    readonly property color workspaceBottom: "#1d2329"
    readonly property color panel: "#f4f6f8"
    readonly property color panelText: "#2f2f2f"
    readonly property color closeHover: "#c42b1c"
    readonly property int titleBarHeight: 36
    readonly property int handleSize: 5
    // The message popup: its margin to the window's edges, its narrowest width and the height of
    // its content area before that scrolls.
    readonly property int popupMargin: 16
    readonly property int popupWidth: 512
    readonly property int popupContentHeight: 240
}
