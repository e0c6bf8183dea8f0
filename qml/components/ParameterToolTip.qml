import QtQuick 2.15
import QtQuick.Controls 2.15

// A parameter's description as a tooltip, in rich text: the descriptions begin with a style block,
// which a plain tooltip's styled text would show as text.
ToolTip {
    id: tip
    property Theme theme: Theme {}
    delay: 500
    width: Math.min(implicitWidth, theme.parameterToolTipMaxWidth)
    contentItem: Text {
        objectName: tip.objectName + ".text"
        text: tip.text
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        color: tip.theme.tooltipText
        font.pixelSize: 12
    }
}
