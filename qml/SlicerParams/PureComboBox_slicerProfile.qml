import QtQuick 2.15

// The title combo box of a choice item: the current text bold and in capitals.
ChoiceComboBox {
    showColors: false
    titleStyle: true
}
