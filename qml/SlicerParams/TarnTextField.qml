import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The text field of the parameter rows: the rows' font, height and colours, a blue border while it
// has the keyboard focus and a red one while `refused` is set.
TextField {
    id: field
    property real uiScale: 1
    property Theme theme: Theme {}
    property bool refused: false

    implicitHeight: Math.round(theme.paramFieldHeight * uiScale)
    font.pixelSize: Math.round(theme.paramFontSize * uiScale)
    leftPadding: Math.round(6 * uiScale)
    rightPadding: Math.round(6 * uiScale)
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    color: enabled ? theme.paramText : theme.paramTextDisabled
    background: Rectangle {
        radius: field.theme.paramFieldRadius
        color: field.enabled ? field.theme.paramField : field.theme.paramFieldDisabled
        border.width: field.activeFocus || field.refused ? 2 : 1
        border.color: field.refused ? field.theme.paramRefused
                                    : (field.activeFocus ? field.theme.paramFieldFocus : field.theme.paramFieldBorder)
    }
}
