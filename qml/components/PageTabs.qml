import QtQuick 2.15

// The three pages of a project. A tab shows the page's project and the application switches the
// project handler's page.
Row {
    id: tabs
    property int activePage: tarnApplication.activePage
    spacing: 2
    height: parent ? parent.height : 36

    Repeater {
        model: ["DESIGN", "PREPARE", "G-CODE"]
        delegate: Rectangle {
            objectName: "pageTab" + index
            width: 104
            height: tabs.height
            color: tabs.activePage === index ? "#2f8fb0" : (tabArea.containsMouse ? "#39424b" : "transparent")
            Text {
                anchors.centerIn: parent
                text: modelData
                color: "#e8edf1"
                font.pixelSize: 12
                font.bold: tabs.activePage === index
            }
            MouseArea {
                id: tabArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: tarnApplication.setActivePageNumber(index)
            }
        }
    }
}
