import QtQuick 2.15

// One item of each kind of drawing the window's first frames show (gradients, rounded and bordered
// rectangles, translucent and faded items, text at the window's sizes, icons plain and recoloured,
// a large picture, clipped and rotated content), drawn once off screen before the window shows so
// that the software rasteriser has compiled their shaders (QuickDrawingWarmUp). Nobody sees it.
Item {
    id: sample
    property Theme theme: Theme {}

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: sample.theme.workspaceTop }
            GradientStop { position: 1; color: sample.theme.workspaceBottom }
        }
    }
    Rectangle {
        width: parent.width
        height: sample.theme.titleBarHeight
        color: sample.theme.titleBar
    }
    Column {
        x: 20
        y: 50
        spacing: 6
        Repeater {
            model: [11, 12, 14, 18]
            Text {
                text: "Prepare Design G-code 0123456789 ÄÖÜ"
                font.pixelSize: modelData
                font.bold: index % 2 === 1
                color: index % 2 === 0 ? sample.theme.panelText : sample.theme.titleText
            }
        }
        Text {
            text: "Native 12"
            renderType: Text.NativeRendering
            font.pixelSize: 12
        }
    }
    Rectangle {
        x: 300
        y: 50
        width: 160
        height: 60
        radius: sample.theme.pageTabRadius
        color: sample.theme.pageTabActive
        border.color: sample.theme.accentDark
        border.width: 1
    }
    Rectangle {
        x: 480
        y: 50
        width: 160
        height: 60
        radius: 3
        color: sample.theme.pageTabShadow
    }
    Rectangle {
        x: 660
        y: 50
        width: 160
        height: 60
        color: sample.theme.panel
        opacity: 0.35
        Text {
            anchors.centerIn: parent
            text: "faded"
        }
    }
    Row {
        x: 300
        y: 130
        spacing: 8
        MenuIcon {
            source: "qrc:/svg/logo.svg"
        }
        MenuIcon {
            source: "qrc:/svg/help-circle-outline.svg"
            colorize: false
        }
        MenuIcon {
            source: "qrc:/svg/account.svg"
            enabledState: false
        }
    }
    Image {
        x: 300
        y: 180
        source: "qrc:/svg/logo.svg"
        sourceSize.width: 700
        sourceSize.height: 300
        smooth: true
    }
    Item {
        x: 860
        y: 50
        width: 200
        height: 80
        layer.enabled: true
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: sample.theme.panel
        }
        Text {
            anchors.centerIn: parent
            text: "layer"
        }
    }
    Rectangle {
        x: 860
        y: 150
        width: 100
        height: 40
        color: "transparent"
        border.color: sample.theme.splitGrip
        border.width: 1
    }
    Row {
        x: 860
        y: 210
        spacing: 4
        Repeater {
            model: [10, 13, 16, 20, 24]
            Text {
                text: "Aa" + modelData
                font.pixelSize: modelData
                color: sample.theme.mutedText
            }
        }
    }
    Image {
        x: 860
        y: 250
        source: "qrc:/svg/account.svg"
        sourceSize.width: 24
        sourceSize.height: 24
        smooth: false
    }
    Item {
        x: 20
        y: 250
        width: 200
        height: 120
        clip: true
        Rectangle {
            width: 150
            height: 150
            rotation: 30
            color: sample.theme.accent
        }
    }
    Item {
        x: 20
        y: 400
        width: 200
        height: 120
        clip: true
        rotation: 10
        Rectangle {
            width: 150
            height: 150
            color: sample.theme.closeHover
        }
    }
}
