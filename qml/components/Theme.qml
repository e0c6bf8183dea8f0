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
    // The page tabs of the title bar.
    readonly property color pageTabActive: "#2f8fb0"
    readonly property color pageTabHover: "#39424b"
    readonly property color pageTabNormal: "#2a3138"
    readonly property color pageTabShadow: "#60000000"
    readonly property int pageTabRadius: 6
    // How far the window behind a popup is blurred.
    readonly property int windowBlurRadius: 32
    // The Prepare panel beside the 3D view: its width on the prepare page, the narrowest width a
    // resize keeps, the split handle and its grip.
    readonly property int preparePanelWidth: 500
    readonly property int preparePanelCollapseWidth: 250
    readonly property int splitHandleWidth: 14
    readonly property int splitGripHeight: 150
    // The narrowest the 3D view beside the Prepare panel gets where the window has room for both:
    // the project tree's rows and the colouring combo read in it.
    readonly property int minimumViewWidth: 220
    // The Prepare panel's content: below the title bar, above the SLICE button and the status line.
    readonly property int preparePanelContentTop: titleBarHeight + 12
    readonly property int preparePanelContentBottom: 104
    readonly property color splitHandle: "#2a3138"
    readonly property color splitGrip: "#4a5661"
    // The view cube's corner of the 3D view and the tab with its buttons above it.
    readonly property int viewCubeSize: 140
    // The strategy summary floating over the 3D view beside the Prepare panel: its widest, the
    // narrowest in which its lines still read (below it does not show), its gap to what it stands
    // beside, and how far right of the view's middle (where the home view stands the print) its
    // left edge keeps, as a share of the view's width.
    readonly property int strategySummaryWidth: 360
    readonly property int strategySummaryMinimumWidth: 180
    readonly property int strategySummaryMinimumHeight: 120
    readonly property int floatingPanelGap: 12
    readonly property real printMiddleShare: 0.08
    // The view cube's side in a window lower than lowWindowHeight.
    readonly property int viewCubeSizeLow: 100
    readonly property int lowWindowHeight: 560
    readonly property int viewCubeButtonSize: 30
    readonly property color viewCubeTab: "#20262c"
    readonly property color viewCubeButtonHover: "#39424b"
    // The message popup: its margin to the window's edges, its narrowest width and the height of
    // its content area before that scrolls.
    readonly property int popupMargin: 16
    readonly property int popupWidth: 512
    readonly property int popupContentHeight: 240
    // The sortable trees (the drawing order): row height, the first indent, the gap between rows
    // (also the drop bar's height) and the row colours.
    readonly property int treeRowHeight: 24
    readonly property int treeIndent: 5
    readonly property int treeSpacing: 2
    readonly property int treeIconSize: 16
    readonly property color treeRow: "#ffffff"
    readonly property color treeRowHover: "#dcebf1"
    readonly property color treeGroupRow: "#e9edf0"
    // The parameter rows of settings pages and tool panels: the label column's share of a row, the
    // row and field heights, the field colours and the colour of a refused input.
    readonly property real paramLabelShare: 0.42
    readonly property int paramRowHeight: 30
    readonly property int paramFieldHeight: 26
    readonly property int paramFieldRadius: 3
    readonly property int paramFontSize: 12
    readonly property color paramField: "#ffffff"
    readonly property color paramFieldDisabled: "#e6e9ec"
    readonly property color paramFieldBorder: "#b9c2ca"
    readonly property color paramFieldFocus: "#2f8fb0"
    readonly property color paramText: "#2f2f2f"
    readonly property color paramTextDisabled: "#8a949c"
    readonly property color paramRefused: "#c42b1c"
    readonly property color paramHint: "#fff4f2"
    readonly property color paramSwitchOn: "#2f8fb0"
    readonly property color paramSwitchOff: "#b9c2ca"
    // The G-code page: its panels, the two sliders (22 thick), the gap above the position slider
    // that the statistics keep free, the legend's greatest height and the export button.
    readonly property color gcodePanel: "#e6f4f6f8"
    // The print head's panel and the panels it may pass over: opaque, so their texts never mix.
    readonly property color gcodePanelSolid: "#f4f6f8"
    readonly property color gcodePanelHeader: "#20262c"
    readonly property color gcodeLabel: "#5b6670"
    readonly property color gcodeValue: "#1d2329"
    readonly property int gcodeSliderThickness: 22
    readonly property color gcodeSliderTrack: "#2a3138"
    readonly property color gcodeSliderHandle: "#2f8fb0"
    readonly property color gcodeSliderDisabled: "#4a5661"
    readonly property int gcodeStatsBottomGap: 44
    readonly property int gcodeLegendMaxHeight: 400
    // The G-code text panel shows only where it has at least this width.
    readonly property int gcodeTextPanelMinWidth: 120
    readonly property color gcodeTextPanel: "#e620262c"
    // Opaque, so that the current line's colour (GCodeTextModel) reads the same over any view.
    readonly property color gcodeTextHighlight: "#6b1f4e"
    readonly property color gcodePauseMarker: "#ff6f0047"
    readonly property color gcodePauseButton: "#2f8fb0"
    readonly property color gcodeRefused: "#d03030"
    readonly property color gcodeExtruderLine: "#50ffffff"
    readonly property int exportArrowWidth: 36
    // The menu bar, the title bar's buttons and the popup menu.
    readonly property int menuButtonWidth: 34
    readonly property int menuIconSize: 22
    readonly property int appMenuButtonWidth: 40
    readonly property int appMenuButtonMargin: 12
    readonly property int splitArrowWidth: 18
    readonly property int titleBarButtonWidth: 44
    // The narrower sizes of the same buttons while the title bar is short of room.
    readonly property int compactTitleBarWidth: 800
    readonly property int menuButtonWidthCompact: 28
    readonly property int splitArrowWidthCompact: 14
    readonly property int appMenuButtonWidthCompact: 34
    readonly property int appMenuButtonMarginCompact: 4
    readonly property int titleBarButtonWidthCompact: 36
    readonly property int menuSeparatorWidth: 9
    readonly property int menuSeparatorWidthCompact: 5
    readonly property int notificationIconSize: 20
    readonly property int notificationButtonWidth: 24
    readonly property int versionHideWidth: 460
    readonly property color menuHover: "#39424b"
    readonly property color menuPressed: "#2f8fb0"
    readonly property color menuIcon: "#e8edf1"
    readonly property color menuIconHover: "#7fc4dc"
    readonly property color menuDisabled: "#5d6872"
    readonly property color menuSeparator: "#3d4750"
    readonly property color notificationGrey: "#9aa7b2"
    readonly property color popupBackground: "#2a3138"
    readonly property color popupColumnBackground: "#252b31"
    readonly property color popupText: "#e8edf1"
    readonly property color popupMutedText: "#9aa7b2"
    readonly property color popupHover: "#39424b"
    readonly property color popupBorder: "#3d4750"
    readonly property color linkColor: "#7fc4dc"
    readonly property color linkHoverColor: "#ffffff"
    readonly property int popupRowHeight: 30
    readonly property int popupRowIconSize: 18
    readonly property int popupColumnWidth: 210
    readonly property int popupFadeMs: 75
    // The ribbon band under the title bar, its groups and the tool panel.
    readonly property int ribbonHeight: 78
    readonly property int ribbonIconSize: 44
    readonly property int ribbonGroupSpacing: 4
    readonly property int ribbonFadeEdge: 20
    readonly property int ribbonCategoryHeight: 18
    readonly property color ribbonBackground: "#2a3138"
    readonly property color ribbonGroup: "#313941"
    readonly property color ribbonCategory: "#262d33"
    readonly property color ribbonChecked: "#2f8fb0"
    readonly property color ribbonHover: "#3d4750"
    readonly property int toolPanelWidth: 280
    // The room a tool panel's row keeps beside its label (the control, its unit and the reset
    // button), and the gap after the longest label.
    readonly property int toolPanelControlRoom: 150
    readonly property int toolPanelLabelGap: 8
    readonly property color toolPanel: "#f4f6f8"
    readonly property color toolPanelTitle: "#20262c"
    // Tooltips: their widest text and the width of a video.
    readonly property int tooltipMaxWidth: 320
    readonly property int tooltipVideoWidth: 240
    readonly property color tooltipBackground: "#f4f6f8"
    readonly property color tooltipText: "#2f2f2f"
    readonly property color tooltipLink: "#1f6f8b"
    readonly property color tooltipLinkHover: "#2f8fb0"
    // The About, update and settings popups.
    readonly property int aboutPopupWidth: 420
    readonly property int settingsDialogWidth: 900
    readonly property int settingsDialogHeight: 600
    // The view settings button and menu, and the colouring mode combo.
    readonly property color viewSettingsBtn: "#c9d3db"
    readonly property color viewSettingsHover: "#ffffff"
    readonly property color viewSettingsActive: "#7fc4dc"
    readonly property color contextMenuBackground: "#2a3138"
    readonly property color contextMenuBorder: "#3d4750"
    readonly property color contextMenuText: "#e8edf1"
    readonly property color contextMenuHover: "#39424b"
    readonly property int contextMenuRadius: 4
    readonly property int contextMenuFontSize: 12
    readonly property color checkBoxBorder: "#9aa7b2"
    readonly property color checkBoxChecked: "#2f8fb0"
    // The project tree panel.
    readonly property color projectTreePanel: "#e020262c"
    readonly property color projectTreeText: "#e8edf1"
    readonly property color projectTreeMutedText: "#8a949c"
    readonly property color projectTreeSelected: "#2f8fb0"
    readonly property color projectTreeHover: "#39424b"
    readonly property color projectTreeHighlight: "#7fc4dc"
    readonly property color projectTreeRemoved: "#5d6872"
    readonly property color projectTreeRefused: "#c42b1c"
    readonly property int projectTreeWidth: 250
    readonly property int projectTreeIndent: 14
    readonly property int projectTreeAnimationMs: 150
    readonly property color selectionInfoBackground: "#a020262c"
}
