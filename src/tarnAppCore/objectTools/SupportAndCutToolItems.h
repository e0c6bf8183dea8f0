#pragma once

#include <string>

class QObject;

namespace tarn::app {

class RibbonToolButton;
class TarnApplication;

// The ribbon buttons of the area support tool (prepare page) and the cut by plane tool (design
// page), each with its tool, made with the given parent and pinned.
namespace ToolItemFactory {

RibbonToolButton* AreaSupportToolItem(QObject& parent, TarnApplication& application, const std::string& id);
RibbonToolButton* CutByPlaneToolItem(QObject& parent, TarnApplication& application, const std::string& id);

} // namespace ToolItemFactory

} // namespace tarn::app
