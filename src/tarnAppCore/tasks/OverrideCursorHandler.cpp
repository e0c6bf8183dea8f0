/*
 * Drives Qt's application-wide stack of override cursors so that setting a cursor adds an entry
 * only when none is active.
 */
#include "tarnAppCore/tasks/OverrideCursorHandler.h"

#include <QCursor>
#include <QGuiApplication>

namespace tarn::app {

namespace {

// The cast gives null both without an application object and for a non-GUI one, which has no
// cursors to override.
bool overrideCursorsAvailable()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

OverrideCursorHandler::~OverrideCursorHandler()
{
    restoreOverrideCursor();
    mApplication = nullptr;
}

void OverrideCursorHandler::setOverrideCursor(Qt::CursorShape shape)
{
    if (!overrideCursorsAvailable())
        return;
    if (const QCursor* active = QGuiApplication::overrideCursor()) {
        // Changing the top entry adds none, so a single restore still undoes it.
        if (active->shape() != shape)
            QGuiApplication::changeOverrideCursor(QCursor(shape));
        return;
    }
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

void OverrideCursorHandler::restoreOverrideCursor()
{
    if (overrideCursorsAvailable() && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace tarn::app
