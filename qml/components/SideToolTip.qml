import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

// A tooltip that stands beside its item (its parent), on the item's own line: just right of where
// the item's content ends (`contentEnd`, the item's width unless told), centred on it from top to
// bottom, so that it covers none of the items above or below it (the other rows of a list). Where
// the window has no room for it there, it stands left of the item. Long text wraps at the theme's
// widest tooltip.
ToolTip {
    id: tip
    property real contentEnd: parent ? parent.width : 0
    property Theme theme: Theme {}
    readonly property int gap: 6
    width: Math.min(implicitWidth, theme.tooltipMaxWidth)
    y: parent ? Math.round((parent.height - height) / 2) : 0
    // Placed as it opens: the item's place in the window is read then.
    onAboutToShow: {
        var room = parent && parent.Window.window ? parent.Window.width - parent.mapToItem(null, contentEnd, 0).x : 0
        x = room >= width + gap + margins ? contentEnd + gap : -width - gap
    }
}
