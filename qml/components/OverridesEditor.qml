import QtQuick 2.15

// The overrides editor of an expert strategy.
Item {
    objectName: "overridesEditor"
}
