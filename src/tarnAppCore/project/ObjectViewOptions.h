#pragma once

namespace tarn::app {

// How the 3D view shows the project, as the parts of the project tree ask for it: which of the
// colour kinds the objects show now (the registry repaints an object only with the kind that is
// shown), and the trays' bed, body and grid switches, applied to every tray of the active project.
class ObjectViewOptions {
public:
    virtual ~ObjectViewOptions() = default;
    virtual bool canApplyDesignColors() const = 0;
    virtual bool canApplyStrategyColors() const = 0;
    virtual bool canApplyHeadColors() const = 0;
    virtual void applyPrinterSettings() const = 0;
};

} // namespace tarn::app
