import QtQuick 2.15
import QtQuick.Controls 2.15

// The style's tooltip for outside text (an object's name path, a file's path): its text is drawn
// as written, never read as markup, as the style's own text item would.
ToolTip {
    id: tip
    contentItem: Text {
        objectName: tip.objectName + ".text"
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
