import QtQuick 2.15

// The tooltip of a control: rich text with its links and its looping videos (animated images
// under the text, each with its title). It shows while the pointer rests on the control or on the
// tooltip itself, so that its links can be clicked; a clicked link opens in the browser.
Rectangle {
    id: tooltip
    property Item target: null
    property string text: ""
    property bool targetHovered: false
    property Theme theme: Theme {}
    property var parsed: null
    property string hoveredLink: ""
    readonly property bool wanted: text !== "" && (targetHovered || tipArea.containsMouse || textArea.hoveredLink !== "")
    objectName: target ? target.objectName + ".tooltip" : "tooltip"
    visible: false
    z: 100
    width: Math.min(theme.tooltipMaxWidth, Math.max(column.implicitWidth, 40)) + 16
    height: column.height + 12
    radius: 4
    color: theme.tooltipBackground
    border.color: "#c9d3db"

    onWantedChanged: wanted ? showTimer.restart() : hideTimer.restart()
    Timer { id: showTimer; interval: 400; onTriggered: if (tooltip.wanted) tooltip.open() }
    Timer { id: hideTimer; interval: 300; onTriggered: if (!tooltip.wanted) tooltip.visible = false }

    function open() {
        parsed = tooltipHandler ? tooltipHandler.parseTooltip(text) : null
        visible = true
    }

    MouseArea {
        id: tipArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
    Column {
        id: column
        x: 8
        y: 6
        width: tooltip.width - 16
        spacing: 6
        Text {
            id: textArea
            objectName: tooltip.objectName + ".text"
            width: Math.min(implicitWidth, tooltip.theme.tooltipMaxWidth)
            wrapMode: Text.Wrap
            textFormat: Text.RichText
            readonly property string html: tooltip.parsed ? tooltip.parsed.htmlText : ""
            text: tooltipHandler && html.indexOf("<a href=") >= 0
                  ? tooltipHandler.replaceUrlColor(html, hoveredLink, tooltip.theme.tooltipLink, tooltip.theme.tooltipLinkHover)
                  : html
            color: tooltip.theme.tooltipText
            font.pixelSize: 12
            onLinkActivated: tarnApplication.openUrl(link)
        }
        Rectangle {
            visible: videos.count > 0
            width: parent.width
            height: 1
            color: "#c9d3db"
        }
        Repeater {
            id: videos
            model: tooltip.parsed ? tooltip.parsed.videoList : []
            delegate: Column {
                width: column.width
                spacing: 2
                AnimatedImage {
                    objectName: tooltip.objectName + ".video" + index
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: modelData.filePath
                    width: Math.min(tooltip.theme.tooltipVideoWidth, sourceSize.width)
                    height: sourceSize.width > 0 ? width * sourceSize.height / sourceSize.width : 0
                    playing: tooltip.visible
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.title
                    color: tooltip.theme.tooltipText
                    font.pixelSize: 11
                }
            }
        }
    }
}
