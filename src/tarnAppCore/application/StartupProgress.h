#pragma once

#include <QString>

// The steps of a start as the program shows them while the window is not up yet. The application
// object and the main window report here; the program's splash screen installs itself as the
// display when it shows. Without a display both calls do nothing. GUI thread only.
namespace tarn::app::StartupProgress {

using MessageFunction = void (*)(const QString& message);
using CloseFunction = void (*)();

// Replaces the display; null functions leave it without one.
void setDisplay(MessageFunction showMessage, CloseFunction close);
// Shows the message of the step the start is at.
void showMessage(const QString& message);
// Closes the display: the start has come far enough to show the window.
void close();

} // namespace tarn::app::StartupProgress
