import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// A category row: a title bar (when shown) with the open/closed arrow, the enable box of the
// category's overrides, the name and the condition and binding buttons; below it, while open, the
// rows of the category's own list.
Column {
    id: category
    property var item: null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property var rows: item ? item.propertyItemListModel : null
    // The list told of the hovered item (see PropertyItemList).
    property var hoverModel: null
    // The label column's width of the rows (see PropertyItemList).
    property real labelWidth: -1

    objectName: item ? "category_" + item.name : "category"
    spacing: Math.round(4 * uiScale)
    Component.onCompleted: if (item && rows && rows.rowCount() === 0) item.isOpen = true

    Rectangle {
        id: title
        objectName: category.objectName + "_title"
        visible: category.item ? category.item.showTitle && category.item.viewName !== "" : false
        width: category.width
        height: visible ? Math.round(28 * category.uiScale) : 0
        radius: 3
        color: category.theme.treeGroupRow

        MouseArea {
            anchors.fill: parent
            onClicked: category.item.isOpen = !category.item.isOpen
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: Math.round(8 * category.uiScale)
            spacing: Math.round(8 * category.uiScale)
            Text {
                objectName: category.objectName + "_arrow"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: category.item && category.item.isOpen ? "\u25BE" : "\u25B8"
                font.pixelSize: 13
                color: "#3a444c"
            }
            CheckBox {
                objectName: category.objectName + "_enabled"
                anchors.verticalCenter: parent.verticalCenter
                readonly property var enableItem: category.item ? category.item.enabledCategory : undefined
                visible: enableItem !== undefined && enableItem !== null
                checked: visible ? enableItem.value === true : false
                onToggled: enableItem.value = checked
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: category.item ? category.item.viewName : ""
                font.pixelSize: 13
                font.bold: true
                color: "#2f2f2f"
            }
        }
    }
    // The list is loaded by name: it shows categories itself, and QML types may not contain
    // themselves.
    Loader {
        id: rowList
        objectName: category.objectName + "_rows"
        visible: category.item ? category.item.isOpen : false
        width: category.width
        height: visible && item ? item.implicitHeight : 0
        Component.onCompleted: setSource("PropertyItemList.qml", {
            "width": Qt.binding(function() { return rowList.width }),
            "model": Qt.binding(function() { return category.rows }),
            "uiScale": Qt.binding(function() { return category.uiScale }),
            "hoverModel": Qt.binding(function() { return category.hoverModel ? category.hoverModel : category.rows }),
            "labelWidth": Qt.binding(function() { return category.labelWidth }),
            "theme": category.theme
        })
    }
}
