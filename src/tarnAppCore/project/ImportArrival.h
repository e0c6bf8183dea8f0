#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace tarn::app {

class PrepareProject;
class PrinterObject;
class ProjectObject;

// Where imported and dropped models arrive on the prepare page's trays.
class ImportArrival {
public:
    // A model of the design page and the place, in the world, where it was let go.
    using LetGo = std::pair<ProjectObject*, glm::vec3>;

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
    ArrivalTrayScope(PrepareProject& prepare, PrinterObject* tray, const std::vector<ImportArrival::LetGo>& letGo);
    ~ArrivalTrayScope();
    ArrivalTrayScope(const ArrivalTrayScope&) = delete;
    ArrivalTrayScope& operator=(const ArrivalTrayScope&) = delete;

private:
    PrepareProject& mPrepare;
};

} // namespace tarn::app
