#pragma once

#include <string>

#include <QMetaType>

namespace tarn::slicer {
struct PrinterResponse;
}

namespace tarn::app {

// One progress report of a task, from its worker to the progress popup. A Qt meta type
// ("ProgressReport"), so that it travels through queued connections.
struct ProgressReport {
    std::string message;
    std::string taskName;
    double value = 0.0;
    // The value that means complete.
    double whole = 0.0;

    ProgressReport() = default;
    ProgressReport(std::string message, std::string taskName, double value, double whole);
    // A printer interface's progress report: the interface's id names the task; its "message" (a
    // text), "value" and "whole" (floats) replace the defaults "Uncategorized", 0 and 0. A present
    // entry of another type throws std::bad_any_cast.
    explicit ProgressReport(const slicer::PrinterResponse& response);
};

// Registers the meta type under its name; safe to call more than once and from any thread.
void registerProgressReportType();

} // namespace tarn::app

Q_DECLARE_METATYPE(tarn::app::ProgressReport)
