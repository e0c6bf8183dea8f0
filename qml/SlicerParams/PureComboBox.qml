import QtQuick 2.15

// The combo box of a choice item with text entries and a check mark on the current one.
ChoiceComboBox {
    showColors: false
    titleStyle: false
}
