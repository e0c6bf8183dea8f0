import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The panel beside a wizard page that explains the row under the pointer (or the page's note):
// the application's tooltip text.
Rectangle {
    id: panel
    objectName: "wizardTooltipPanel"
    property Theme theme: Theme {}
    readonly property string text: typeof tooltipHandler !== "undefined" && tooltipHandler ? tooltipHandler.tooltip : ""
    color: theme.paramFieldDisabled
    radius: 3
    clip: true

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 10
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        Text {
            id: body
            objectName: "wizardTooltipText"
            width: flick.width
            wrapMode: Text.Wrap
            textFormat: Text.RichText
            text: panel.text !== "" ? panel.text : "<i>Point at a setting to read what it does.</i>"
            color: panel.text !== "" ? panel.theme.panelText : panel.theme.mutedText
            font.pixelSize: panel.theme.paramFontSize
        }
    }
}
