#pragma once

#include <QtCore/qnamespace.h>

class QGuiApplication;

namespace tarn::app {

// One override cursor of the application, set and restored without stacking: setting the shape it
// already has does nothing, another shape replaces it, and restoring pops it only while an override
// cursor is active. Used by the property items that pick objects in the 3D view. GUI thread.
class OverrideCursorHandler {
public:
    OverrideCursorHandler() = default;
    explicit OverrideCursorHandler(QGuiApplication* application) : mApplication(application) {}
    ~OverrideCursorHandler();
    OverrideCursorHandler(const OverrideCursorHandler&) = delete;
    OverrideCursorHandler& operator=(const OverrideCursorHandler&) = delete;

    void setOverrideCursor(Qt::CursorShape shape);
    void restoreOverrideCursor();

private:
    // Only stored.
    QGuiApplication* mApplication = nullptr;
};

} // namespace tarn::app
