#pragma once

#include <string>
#include <vector>

#include <QPoint>
#include <QRect>

namespace tarn::app {
class ApplicationView;
class TarnApplication;
} // namespace tarn::app

// Where the window tests find the beds in the 3D view: the part of the view that the bars, the
// Prepare panel and the left column leave free, and the beds' corners as the camera shows them.
namespace tarn::test {

// Between the ribbon and the status line, left of the Prepare panel while it shows and beside the
// colouring combo and the project tree (as the home view takes it), in window coordinates.
QRect freeViewArea(app::ApplicationView& view);
// The corners of the prepare page's trays on the bed plane (the beds), in window coordinates.
std::vector<QPoint> bedCorners(app::TarnApplication& app);
// The corners outside the area as "(x, y)" each, for a failure's message; empty when none is.
std::string cornersOutside(const std::vector<QPoint>& corners, const QRect& area);

} // namespace tarn::test
