import QtQuick 2.15
import Tarn 1.0
import "components"
import "SettingsWizard"
import "ContextMenu"
import "ComboTab"

// The main window: the title bar with the menu, the page tabs, the project name and the window
// buttons, the page's ribbon and the active tool's panel, the workspace in which the 3D view, the
// Prepare panel, the G-code page's panels and sliders and the view cube sit, the status line, the
// resize handles of the frameless window, the popup menu and the modal About, update, settings,
// message, progress and printer address popups.
Item {
    id: root
    objectName: "mainWindow"
    width: 1280
    height: 800
    property Theme theme: Theme {}
    // Every size of the interface is its base size times this factor.
    readonly property real uiScale: viewSettingsModel ? viewSettingsModel.uiScale : 1
    onUiScaleChanged: applicationView.onUIScaleChanged(uiScale)

    Keys.onEscapePressed: tarnApplication.onUIEscapePressed()
    Keys.onReturnPressed: tarnApplication.onUIEnterPressed()

    readonly property int page: Math.max(0, tarnApplication.activePage)
    // The G-code page and the settings dialog are made the first time they are shown, and kept.
    property bool gcodePageMade: false
    onPageChanged: if (page === 2) gcodePageMade = true
    readonly property Item gcodePage: gcodePageLoader.item
    readonly property Item settingsDialog: settingsDialogLoader.item
    // While a popup is shown the 3D view does not render.
    readonly property bool popupVisible: progressPopup.visible || printerAddressPopup.visible || messagePopup.visible
                                         || aboutPopup.visible || updatePopup.visible
                                         || (settingsDialog !== null && settingsDialog.visible)
    onPopupVisibleChanged: applicationView.setRenderingPaused(popupVisible)

    // The part of the 3D view between the ribbon and the status line, left of the Prepare panel.
    readonly property rect freeViewRect: Qt.rect(0, ribbonBar.y + ribbonBar.height, splitView.viewAreaWidth,
                                                Math.max(0, statusLine.y - ribbonBar.y - ribbonBar.height))
    // The panels that stand in the 3D view, in window coordinates: the colouring combo, the tool
    // panel and the project tree at the left, the view cube at the right, and the G-code page's
    // panels and sliders on that page.
    readonly property var coveredRects: {
        var rects = []
        var panels = [coloringCombo, toolPanel, projectTree, viewCubeArea]
        panels.forEach(function(item) {
            if (item.visible && item.width > 0 && item.height > 0)
                rects.push(Qt.rect(item.x, item.y, item.width, item.height))
        })
        if (gcodePage !== null && gcodePageLoader.visible)
            gcodePage.coveredRects.forEach(function(rect) {
                rects.push(Qt.rect(gcodePageLoader.x + rect.x, gcodePageLoader.y + rect.y, rect.width, rect.height))
            })
        return rects
    }
    // Where a panel that floats over the 3D view beside the Prepare panel may stand (the strategy
    // summary): below the view cube, above the status line, and right of the middle of the part
    // the home view frames, where the print stands.
    readonly property rect floatingRoom: {
        var free = cameraHandler && cameraHandler.freeViewRect.width > 0 ? cameraHandler.freeViewRect : freeViewRect
        var gap = Math.round(theme.floatingPanelGap * uiScale)
        var left = free.x + free.width * (0.5 + theme.printMiddleShare)
        var top = viewCubeArea.y + viewCubeArea.height + gap
        var right = splitView.viewAreaWidth
        var bottom = statusLine.y - gap
        return Qt.rect(left, top, Math.max(0, right - left), Math.max(0, bottom - top))
    }
    // On the G-code page a fit keeps room beside the print for the head's panel.
    readonly property size keptViewRoom: page === 2 && extruderPanel.model !== null && extruderPanel.model.visible
                                         ? extruderPanel.usualSize : Qt.size(0, 0)
    // A fit (the home view, "Fit selection", a page's first view) frames into the part of the 3D
    // view beside them.
    function sendFreeViewRect() {
        if (cameraHandler)
            cameraHandler.setFreeViewRectBesidePanels(freeViewRect, coveredRects, leftColumnMargin, keptViewRoom)
    }
    onFreeViewRectChanged: sendFreeViewRect()
    onCoveredRectsChanged: sendFreeViewRect()
    onKeptViewRoomChanged: sendFreeViewRect()
    Component.onCompleted: {
        sendFreeViewRect()
        if (page === 2)
            gcodePageMade = true
    }
    // Where the 3D view is too narrow for the project tree beside the view cube, the colouring
    // combo, the tool panel and the tree stand below the cube.
    readonly property int leftColumnMargin: Math.round(8 * uiScale)
    readonly property bool leftColumnBelowViewCube:
        Math.round(theme.projectTreeWidth * uiScale) + 3 * leftColumnMargin > viewCubeArea.x
    readonly property Item leftColumnTop: leftColumnBelowViewCube ? viewCubeArea : ribbonBar

    // The 3D view fills the window, under everything else.
    GraphicsLayer {
        id: graphicsLayer
        objectName: "graphicsLayer"
        anchors.fill: parent
    }

    // The whole window takes dragged files; a panel's own drop area above it takes them first.
    SceneDropArea {
        anchors.fill: parent
        sceneLayer: graphicsLayer
    }

    PrepareSplitView {
        id: splitView
        anchors.fill: parent
        // The 3D view keeps room for the project tree's rows beside the Prepare panel.
        minimumViewWidth: Math.round(root.theme.minimumViewWidth * root.uiScale)
        floatingRoom: root.floatingRoom
        page: root.page
        sceneLayer: graphicsLayer
    }

    SliceButton {
        anchors.right: parent.right
        anchors.bottom: statusLine.top
        anchors.margins: 24
    }

    // The head's panel follows the head inside the 3D view, beside the G-code page's panels and
    // under them, so that its line passes below them.
    GCodeExtruderPanel {
        id: extruderPanel
        objectName: "gcodeExtruderPanel"
        anchors.fill: parent
        room: Qt.rect(0, ribbonBar.y + ribbonBar.height, splitView.viewAreaWidth,
                      Math.max(0, statusLine.y - ribbonBar.y - ribbonBar.height))
        model: gcodeHandler ? gcodeHandler.extruderModel : null
        visible: root.page === 2 && model !== null && model.visible && !(root.gcodePage && root.gcodePage.exportListOpen)
        uiScale: root.uiScale
        placer: cameraHandler
        panels: selectionInfo.visible && selectionInfo.width > 0
                ? root.coveredRects.concat([Qt.rect(selectionInfo.x, selectionInfo.y, selectionInfo.width, selectionInfo.height)])
                : root.coveredRects
    }

    Loader {
        id: gcodePageLoader
        active: root.gcodePageMade
        visible: root.page === 2
        anchors.top: titleBar.bottom
        anchors.bottom: statusLine.top
        anchors.left: parent.left
        width: splitView.viewAreaWidth
        sourceComponent: GCodePage {
            // The view cube stands below the ribbon, the page below the title bar.
            topInset: viewCubeArea.y + viewCubeArea.height - gcodePageLoader.y
            viewCubeLeft: viewCubeArea.x - gcodePageLoader.x
            viewCubeTop: viewCubeArea.y - gcodePageLoader.y
            selectionInfoTop: selectionInfo.visible ? selectionInfo.y - gcodePageLoader.y : height
            // The text panel stands below the project tree.
            ribbonInset: projectTree.visible ? projectTree.y + projectTree.height - gcodePageLoader.y : ribbonBar.height
        }
    }

    ViewCubeArea {
        id: viewCubeArea
        sceneLayer: graphicsLayer
        uiScale: root.uiScale
        // Smaller in a low window, which leaves the G-code page's layer slider a length to move along.
        cubeSize: root.height < root.theme.lowWindowHeight ? root.theme.viewCubeSizeLow : root.theme.viewCubeSize
        x: splitView.viewAreaWidth - width
        anchors.top: ribbonBar.bottom
    }

    RibbonBar {
        id: ribbonBar
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        width: splitView.viewAreaWidth
    }

    SelectionInfoPanel {
        id: selectionInfo
        anchors.left: parent.left
        anchors.bottom: statusLine.top
        anchors.leftMargin: Math.round(8 * root.uiScale)
        anchors.bottomMargin: Math.round((root.page === 2 ? 64 : 8) * root.uiScale)
        uiScale: root.uiScale
    }

    ProjectTreeView {
        id: projectTree
        // Below the active tool's panel while one shows, so that neither covers the other's rows,
        // and above the selection's size while that shows; never wider than the 3D view beside
        // the Prepare panel.
        anchors.top: toolPanel.visible ? toolPanel.bottom : root.leftColumnTop.bottom
        anchors.left: parent.left
        anchors.leftMargin: Math.round(8 * root.uiScale)
        anchors.topMargin: Math.round((toolPanel.visible ? 8 : root.page === 1 ? 40 : 8) * root.uiScale)
        width: Math.min(Math.round(root.theme.projectTreeWidth * root.uiScale),
                        Math.max(0, splitView.viewAreaWidth - 2 * anchors.leftMargin))
        maximumHeight: Math.max(0, (selectionInfo.visible ? selectionInfo.y : statusLine.y) - y - Math.round(8 * root.uiScale))
        treeModel: pageNavModel && pageNavModel.activeTreeViewModel ? pageNavModel.activeTreeViewModel : null
        uiScale: root.uiScale
    }

    ColoringModeCombo {
        id: coloringCombo
        anchors.top: root.leftColumnTop.bottom
        anchors.left: parent.left
        anchors.margins: Math.round(8 * root.uiScale)
        // Never wider than the 3D view beside the Prepare panel.
        width: Math.min(Math.round(160 * root.uiScale), Math.max(0, splitView.viewAreaWidth - 2 * anchors.margins))
        uiScale: root.uiScale
        visible: root.page === 1
        z: 1
    }

    ToolPanel {
        id: toolPanel
        anchors.top: root.leftColumnTop.bottom
        anchors.left: parent.left
        anchors.margins: 8
        // Below the colouring combo of the Prepare page.
        anchors.topMargin: Math.round((root.page === 1 ? 40 : 8) * root.uiScale)
        maximumHeight: Math.max(0, statusLine.y - y - 8)
        // Never wider than the 3D view beside the Prepare panel.
        maximumWidth: Math.max(0, splitView.viewAreaWidth - 2 * anchors.margins)
    }

    // The title bar's clicks and wheel turns stay off the 3D view behind it.
    MouseBlocker {
        anchors.fill: titleBar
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
        height: Math.round(24 * root.uiScale)
        color: root.theme.titleBar
        Text {
            objectName: "statusLineProjectName"
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: tarnApplication.projectName
            color: root.theme.mutedText
            font.pixelSize: Math.round(11 * root.uiScale)
        }
        StatusNoteLine {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            maximumWidth: parent.width / 2
            uiScale: root.uiScale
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

    // The popups stand beside this item, above its blur.
    WindowBlur { id: windowBlur; parent: root.parent; z: 1; shown: tarnApplication.isBlocked || root.popupVisible }
    WindowBlurWarmUp { parent: root.parent; z: -1; picture: windowBlur.picture }
    ProgressPopup { id: progressPopup; parent: root.parent; z: 2 }
    PrinterAddressPopup { id: printerAddressPopup; parent: root.parent; z: 2 }
    AboutPopup { id: aboutPopup; parent: root.parent; z: 2 }
    UpdatePopup { id: updatePopup; parent: root.parent; z: 2 }
    Loader {
        id: settingsDialogLoader
        parent: root.parent
        z: 2
        anchors.fill: parent
        active: false
        sourceComponent: SettingsDialogView {}
        Connections {
            target: appSettingsDialog
            function onShowDialogChanged() { if (appSettingsDialog.showDialog) settingsDialogLoader.active = true }
        }
    }
    SettingsWizard { id: settingsWizard; parent: root.parent; z: 3 }
    PopupMenu { parent: root.parent; z: 2 }
    ObjectContextMenu { parent: root.parent; z: 2 }
    // Above everything, the wizards included: a message asked while a wizard is open is answered
    // first. (Siblings of one z stack in the order their parent bindings ran, which QML leaves open.)
    MessagePopup { id: messagePopup; parent: root.parent; z: 4 }
}
