#pragma once

#include <string>

class QObject;

namespace tarn::app {

class RibbonToolButton;
class TarnApplication;

// The design ribbon's entries of the surface tools: a pinned tool button with the page as its
// parent, named by the id, owning its tool, with the entry's texts, icon, item name and the
// category "Surface" ("Contour" for the lofter). The projection and cut items both make the
// surface cut tool; no ribbon places them.
namespace ToolItemFactory {

RibbonToolButton* WandSurfaceSelectionToolItem(QObject& parent, TarnApplication& application, const std::string& id);
RibbonToolButton* BrushSurfaceSelectionToolItem(QObject& parent, TarnApplication& application, const std::string& id);
RibbonToolButton* RectangularSurfaceSelectionToolItem(QObject& parent, TarnApplication& application,
                                                      const std::string& id);
RibbonToolButton* SurfaceDisplacerToolItem(QObject& parent, TarnApplication& application, const std::string& id);
RibbonToolButton* SurfaceEraserToolItem(QObject& parent, TarnApplication& application, const std::string& id);
RibbonToolButton* SurfaceSmootherToolItem(QObject& parent, TarnApplication& application, const std::string& id);
RibbonToolButton* LoftToolItem(QObject& parent, TarnApplication& application, const std::string& id);
RibbonToolButton* SurfaceEmbossToolItem(QObject& parent, TarnApplication& application, const std::string& id);
RibbonToolButton* SurfaceProjectionToolItem(QObject& parent, TarnApplication& application, const std::string& id);
RibbonToolButton* SurfaceCutToolItem(QObject& parent, TarnApplication& application, const std::string& id);

} // namespace ToolItemFactory

} // namespace tarn::app
