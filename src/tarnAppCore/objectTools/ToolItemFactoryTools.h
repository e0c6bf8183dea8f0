#pragma once

#include <string>

#include "tarnAppCore/tools/SnapData.h"

class QObject;

namespace tarn::app {

class RibbonToolButton;
class TarnApplication;

// The tool items of the design and prepare ribbons: each makes a ribbon tool button, the tool it
// owns (the button is the tool's parent), lets the tool build its panel and gives the button its
// texts, icon, object name (the id, also the tool's), item name, category and pinned state. The
// item names are how tools are selected and how their states are stored between runs.
// GUI thread only.
namespace ToolItemFactory {

RibbonToolButton* RectangleSelectionToolItem(QObject& parent, TarnApplication& app, const std::string& id);
// The flags are auto drop offered, mirror offered and tray dragging.
RibbonToolButton* MoveToolItem(QObject& parent, TarnApplication& app, const std::string& id, snap::SnappableType snap,
                               bool autoDrop, bool mirror, bool trayDragging);
// The flags are auto drop offered and mirror offered.
RibbonToolButton* RotationToolItem(QObject& parent, TarnApplication& app, const std::string& id, bool autoDrop,
                                   bool mirror);
RibbonToolButton* ScaleToolItem(QObject& parent, TarnApplication& app, const std::string& id, bool autoDrop,
                                bool mirror);
RibbonToolButton* TransformationToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                         snap::SnappableType snap, bool autoDrop, bool mirror, bool trayDragging);
RibbonToolButton* NormalAlignToolItem(QObject& parent, TarnApplication& app, const std::string& id);
RibbonToolButton* OrientationToolItem(QObject& parent, TarnApplication& app, const std::string& id);

} // namespace ToolItemFactory

} // namespace tarn::app
