import QtQuick 2.15
import "../../components"

// A page that shows its model's HTML text, read through the tooltip handler (which also finds the
// videos the text names), centred in the page area; an empty text shows nothing.
Item {
    id: page
    property var pageModel: null
    property Theme theme: Theme {}
    property real uiScale: 1
    property var parsed: null
    readonly property string source: pageModel ? pageModel.text : ""
    objectName: "wizardHtmlPage"
    width: Math.max(content.width, 1)
    height: Math.max(content.height, 1)

    onSourceChanged: parsed = source !== "" && tooltipHandler ? tooltipHandler.parseTooltip(source) : null
    Component.onCompleted: parsed = source !== "" && tooltipHandler ? tooltipHandler.parseTooltip(source) : null

    Column {
        id: content
        anchors.centerIn: parent
        width: page.parsed ? Math.min(Math.max(htmlText.implicitWidth, 200), 640) * page.uiScale : 0
        spacing: Math.round(6 * page.uiScale)
        visible: page.parsed !== null
        Text {
            id: htmlText
            objectName: "wizardHtmlPageText"
            width: content.width
            wrapMode: Text.Wrap
            textFormat: Text.RichText
            text: page.parsed ? page.parsed.htmlText : ""
            color: page.theme.panelText
            font.pixelSize: Math.round(page.theme.paramFontSize * page.uiScale)
            onLinkActivated: tarnApplication.openUrl(link)
        }
        Repeater {
            model: page.parsed ? page.parsed.videoList : []
            delegate: AnimatedImage {
                objectName: "wizardHtmlPageVideo" + index
                anchors.horizontalCenter: parent.horizontalCenter
                source: modelData.filePath
                width: Math.min(content.width, sourceSize.width)
                height: sourceSize.width > 0 ? width * sourceSize.height / sourceSize.width : 0
                playing: page.visible
            }
        }
    }
}
