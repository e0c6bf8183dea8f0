#pragma once

#include <vector>

#include <QPoint>
#include <QRect>
#include <QString>

namespace tarn::app {
class ApplicationView;
}

// What the window draws over one of its items, for the tests that read the item's pixels: they
// read them only where the item shows and nothing else (another panel, a popup, a tooltip, the
// head's panel) is drawn over it.
namespace tarn::app::windowtest {

// The first item the window draws over the point, above the named item, as "name (x, y, w x h)":
// a shown item painted after it that draws something of its own there (a filled or bordered
// rectangle, a text, a picture, any other item with contents), not one of the item's own parts
// nor one of those of the item named `within`. "<name> does not show" where the item does not
// show there; empty where nothing covers the point.
QString coverAt(ApplicationView& view, const QString& name, QPoint at, const QString& within = {});

// The first item the window draws over a part of the area above the named item (as coverAt, by the
// rectangles the items take: squares along one that is turned, as a line at an angle); "<name> does not show" where the item does not show over the whole
// area; empty where nothing covers it.
QString coverIn(ApplicationView& view, const QString& name, const QRect& area, const QString& within = {});

// The rectangles of the window that items draw on above the named item (as coverIn), in window
// pixels.
std::vector<QRect> coversOf(ApplicationView& view, const QString& name, const QString& within = {});

// Waits until the named item shows at the points and nothing covers any of them (coverAt), for at
// most `milliseconds`; empty when so, else what covers the first covered point then.
QString waitUntilUncovered(ApplicationView& view, const QString& name, const std::vector<QPoint>& points,
                           const QString& within = {}, int milliseconds = 10000);
// The same for the whole area (coverIn).
QString waitUntilAreaUncovered(ApplicationView& view, const QString& name, const QRect& area, const QString& within = {},
                               int milliseconds = 10000);

} // namespace tarn::app::windowtest
