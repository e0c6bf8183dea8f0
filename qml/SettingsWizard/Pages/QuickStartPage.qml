import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../../components"

// One page of the quick start guide: its heading and text, at most a third of the window wide and
// half of it high, scrolling when the text is longer.
Item {
    id: page
    objectName: "quickStartPage"
    property var pageModel: null
    property Theme theme: Theme {}
    // Measured against the window itself, not against the wizard's box that takes this page's size.
    readonly property real maxWidth: Window.width > 0 ? Math.max(280, Window.width / 3 - 24) : 420
    readonly property real maxHeight: Window.height > 0 ? Math.max(160, Window.height / 2 - 120) : 300
    width: Math.min(maxWidth, 420)
    height: Math.min(maxHeight, Math.max(140, text.implicitHeight + 8))

    Flickable {
        id: flick
        objectName: "quickStartPageFlick"
        anchors.fill: parent
        clip: true
        contentHeight: text.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            objectName: "quickStartPageScrollBar"
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        Text {
            id: text
            objectName: "quickStartPageText"
            width: flick.width - 8
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            text: page.pageModel ? page.pageModel.text : ""
            color: page.theme.panelText
            font.pixelSize: page.theme.paramFontSize + 1
            linkColor: page.theme.accent
            onLinkActivated: tarnApplication.openUrl(link)
        }
    }
}
