#pragma once

#include <map>
#include <optional>

#include <glm/vec3.hpp>

namespace tarn::app {

class PrepareProject;
class PrinterObject;
class ProjectObject;

// Where imported and dropped models arrive on the prepare page's trays.
class ImportArrival {
public:
    ImportArrival() = delete;

    // The tray an import goes to: the tray the target lies on; for models dropped into the prepare
    // page's view, the tray they were let go over (else the nearest one); else the one tray the
    // prepare page's choice lies on; else the default tray.
    static PrinterObject* trayFor(const PrepareProject& prepare, const ProjectObject& target,
                                  const std::optional<glm::vec3>& letGoInView);
};

// Imports go to the tray while the scope lasts, dropped ones starting where they were let go.
class ArrivalTrayScope {
public:
    // letGo: models of the design page and the places, in the world, where they were let go.
    ArrivalTrayScope(PrepareProject& prepare, PrinterObject* tray, std::map<const ProjectObject*, glm::vec3> letGo);
    ~ArrivalTrayScope();
    ArrivalTrayScope(const ArrivalTrayScope&) = delete;
    ArrivalTrayScope& operator=(const ArrivalTrayScope&) = delete;

private:
    PrepareProject& mPrepare;
};

} // namespace tarn::app
