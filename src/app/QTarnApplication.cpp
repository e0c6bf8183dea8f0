#include "app/QTarnApplication.h"

#include <stdexcept>
#include <string>

#include "app/CriticalExit.h"
#include "core/log.h"
#include "render/device/GraphicsErrors.h"
#include "render/scene/ecs/RenderComponents.h"

namespace tarn::app {

QTarnApplication::QTarnApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool QTarnApplication::notify(QObject* receiver, QEvent* event)
{
    CriticalExitReason reason = CriticalExitReason::UnhandledException;
    try {
        return QApplication::notify(receiver, event);
    } catch (const graphics_requirement_error& error) {
        log::error("GraphicsRequirement exception caught by QApplication::notify(): {}", error.what());
        reason = CriticalExitReason::GraphicsRequirement;
    } catch (const _3d::RenderError& error) {
        log::error("Unhandled exception in rendering engine caught by QApplication::notify(): {}", error.what());
    } catch (const QString& text) {
        log::error("Unhandled QString exception caught by QApplication::notify(): {}", text.toStdString());
    } catch (const std::exception& error) {
        log::error("Unhandled exception caught by QApplication::notify(): {}", error.what());
    } catch (const std::string& text) {
        log::error("Unhandled string exception caught by QApplication::notify(): {}", text);
    } catch (const char* text) {
        log::error("Unhandled char* exception caught by QApplication::notify(): {}", text != nullptr ? text : "");
    } catch (int value) {
        log::error("Unhandled int exception caught by QApplication::notify(): #{}", value);
    } catch (...) {
        log::error("Unhandled exception caught by QApplication::notify(): Unexpected exception");
    }
    handleCriticalExit(reason);
    return false;
}

} // namespace tarn::app
