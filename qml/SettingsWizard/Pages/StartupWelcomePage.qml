import QtQuick 2.15
import "../../components"

// The start-up wizard's welcome: the program's logo and under it the welcome text.
Item {
    id: page
    property var pageModel: null
    property Theme theme: Theme {}
    property real uiScale: 1
    objectName: "wizardStartupWelcomePage"
    width: Math.round(640 * (pageModel ? pageModel.widthMult : 1) * uiScale)
    height: Math.round(400 * uiScale)

    Rectangle {
        id: badge
        objectName: "wizardStartupWelcomeLogo"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.round(16 * page.uiScale)
        width: Math.round(64 * page.uiScale)
        height: width
        radius: Math.round(12 * page.uiScale)
        color: page.theme.titleBar
        Image {
            anchors.fill: parent
            anchors.margins: Math.round(8 * page.uiScale)
            source: "qrc:/svg/logo.svg"
            sourceSize: Qt.size(width, height)
            fillMode: Image.PreserveAspectFit
        }
    }
    Text {
        objectName: "wizardStartupWelcomeText"
        anchors.top: badge.bottom
        anchors.topMargin: Math.round(16 * page.uiScale)
        anchors.left: parent.left
        anchors.right: parent.right
        padding: Math.round(8 * page.uiScale)
        wrapMode: Text.Wrap
        textFormat: Text.RichText
        text: page.pageModel ? page.pageModel.text : ""
        color: page.theme.panelText
        font.pixelSize: Math.round(page.theme.paramFontSize * page.uiScale)
    }
}
