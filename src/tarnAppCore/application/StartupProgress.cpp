/*
 * Forwards start-up messages and the close request to a display held as two file-wide function
 * pointers.
 */
#include "tarnAppCore/application/StartupProgress.h"

namespace tarn::app::StartupProgress {

namespace {
MessageFunction sShowMessage = nullptr;
CloseFunction sClose = nullptr;
} // namespace

void setDisplay(MessageFunction showMessage, CloseFunction close)
{
    sShowMessage = showMessage;
    sClose = close;
}

void showMessage(const QString& message)
{
    if (sShowMessage != nullptr)
        sShowMessage(message);
}

void close()
{
    // The pointers stay set, so a later message still reaches the display.
    if (sClose != nullptr)
        sClose();
}

} // namespace tarn::app::StartupProgress
