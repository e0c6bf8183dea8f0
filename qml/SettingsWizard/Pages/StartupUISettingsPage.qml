import QtQuick 2.15
import "../../components"
import "../../SlicerParams"

// The start-up wizard's preferences: the four items, centred, and below them a preview of the
// hovered G-code shading or UI scale at the item's current value, fading in and out with the hover.
Item {
    id: page
    property var pageModel: null
    property Theme theme: Theme {}
    property real uiScale: 1
    readonly property var listModel: pageModel ? pageModel.propertyItemListModel : null
    // The hovered item whose preview shows, or null.
    property var previewItem: null
    property string previewSource: ""
    objectName: "wizardStartupUISettingsPage"
    width: Math.round(640 * (pageModel ? pageModel.widthMult : 1) * uiScale)
    height: Math.round(400 * uiScale)

    // The picture of the item's value; empty for a value without one (the picture stays).
    function sourceFor(item) {
        if (!item)
            return ""
        if (item.objectName === "WelcomeUISettings_properties.UseHQGCodeShaders")
            return item.value ? "qrc:/svg/startupWizard/hq_gcode_on.svg" : "qrc:/svg/startupWizard/hq_gcode_off.svg"
        if (item.objectName === "WelcomeUISettings_properties.UIScale") {
            const scales = [1.0, 1.25, 1.5, 1.75, 2.0]
            const names = ["1.00", "1.25", "1.50", "1.75", "2.00"]
            for (let i = 0; i < scales.length; ++i)
                if (Math.abs(Number(item.value) - scales[i]) < 1e-4)
                    return "qrc:/svg/startupWizard/ui_scale_" + names[i] + ".svg"
        }
        return ""
    }
    function followPreview() {
        const source = sourceFor(previewItem)
        if (source !== "")
            previewSource = source
    }
    function previewed(item) {
        return item && (item.objectName === "WelcomeUISettings_properties.UseHQGCodeShaders"
                        || item.objectName === "WelcomeUISettings_properties.UIScale")
    }

    Connections {
        target: page.listModel
        function onItemHoverChanged(item, hovered) {
            if (hovered && page.previewed(item)) {
                page.previewItem = item
                page.followPreview()
            } else if (!hovered && item === page.previewItem) {
                page.previewItem = null
            }
        }
    }
    Connections {
        target: page.previewItem
        function onValueChanged() { page.followPreview() }
    }

    PropertyItemList {
        id: list
        objectName: "wizardStartupUISettingsItems"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.round(440 * (page.pageModel ? page.pageModel.widthMult : 1) * page.uiScale)
        model: page.listModel
        uiScale: page.uiScale
        theme: page.theme
    }
    // Why Finish changed nothing (the printer could not be made).
    Text {
        id: failure
        objectName: "wizardStartupFailure"
        anchors.top: list.bottom
        anchors.topMargin: visible ? Math.round(8 * page.uiScale) : 0
        anchors.horizontalCenter: parent.horizontalCenter
        width: list.width
        visible: text !== ""
        height: visible ? implicitHeight : 0
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        text: page.pageModel ? page.pageModel.failure : ""
        color: page.theme.paramRefused
        font.pixelSize: Math.round(page.theme.paramFontSize * page.uiScale)
    }
    Image {
        id: preview
        objectName: "wizardStartupUISettingsPreview"
        anchors.top: failure.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Math.round(16 * page.uiScale)
        fillMode: Image.PreserveAspectFit
        sourceSize: Qt.size(width, height)
        source: page.previewSource
        opacity: page.previewItem !== null ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
    }
}
