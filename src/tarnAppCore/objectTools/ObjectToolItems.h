#pragma once

#include <string>

#include "tarnAppCore/tools/SnapData.h"

class QObject;

namespace tarn::app {

class ProjectHandler;
class RibbonToolButton;
class TarnApplication;
class UndoEngine;

// The ribbon buttons of the object commands, the pattern and contour filler tools and the seven
// primitives, each owning its tool, made with the given parent and pinned (the steps and texts of
// the other tool items). The primitives snap to `snap` and give new objects the role `role`; the
// cone's tool always has the id "ConePrimitiveTool", its button the id passed. GUI thread only.
namespace ToolItemFactory {

RibbonToolButton* ImportModelToolItem(QObject& parent, TarnApplication& app, const std::string& id);
RibbonToolButton* DeleteToolItem(QObject& parent, TarnApplication& app, const std::string& id);
RibbonToolButton* GroupToolItem(QObject& parent, TarnApplication& app, const std::string& id);
RibbonToolButton* UngroupToolItem(QObject& parent, TarnApplication& app, const std::string& id);
RibbonToolButton* DecomposeToolItem(QObject& parent, TarnApplication& app, const std::string& id);
RibbonToolButton* MultiplicationToolItem(QObject& parent, TarnApplication& app, const std::string& id);
RibbonToolButton* AddTrayToolItem(QObject& parent, TarnApplication& app, const std::string& id);
RibbonToolButton* GeneratePillarToolItem(QObject& parent, TarnApplication& app, const std::string& id);
RibbonToolButton* ArrangeObjectsToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                         ProjectHandler& projectHandler, UndoEngine& undoEngine);
RibbonToolButton* ContourFillerToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                        ProjectHandler& projectHandler);

RibbonToolButton* CuboidToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                 snap::SnappableType snap, const std::string& role);
RibbonToolButton* IcoSphereToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                    snap::SnappableType snap, const std::string& role);
RibbonToolButton* CylinderToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                   snap::SnappableType snap, const std::string& role);
RibbonToolButton* ConeToolItem(QObject& parent, TarnApplication& app, const std::string& id, snap::SnappableType snap,
                               const std::string& role);
RibbonToolButton* PlatonicSolidToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                        snap::SnappableType snap, const std::string& role);
RibbonToolButton* PrismToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                snap::SnappableType snap, const std::string& role);
RibbonToolButton* PyramidToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                  snap::SnappableType snap, const std::string& role);

} // namespace ToolItemFactory

} // namespace tarn::app
