import QtQuick 2.15

// The combo box of a choice item with the entries' colour squares before them and before the current text.
ChoiceComboBox {
    showColors: true
    titleStyle: false
}
