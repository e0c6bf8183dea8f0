#pragma once

#include <QVariant>

#include "tarnAppCore/surfaceTools/SurfaceManipulatorTool.h"

namespace tarn::app {

// Smooths the vertices of the tracked surface patches with Jacobi-Laplace iterations when
// "Smooth Surface" is pressed; "Steps" (0 to 100) counts the iterations and "PreserveBoundary"
// keeps the patch's boundary where it is. Every press is one undo step. GUI thread.
class SurfaceSmootherTool : public SurfaceManipulatorTool {
public:
    SurfaceSmootherTool(TarnApplication& application, const std::string& id, QObject* parent);

    void selectionObjectAdded(SelectionObject*) override {}
    void selectionObjectRemoved(SelectionObject*) override {}

    // Smooths every tracked patch; nothing (and no undo step) without one.
    void onSmoothClicked(const QVariant& value);
};

} // namespace tarn::app
