#include "tarnAppCore/tasks/ProgressReport.h"

#include <any>
#include <utility>

#include "slicer/machine/PrinterResponse.h"

namespace tarn::app {

namespace {

// The response's entry as a T, when present; an entry of another type is an error of the
// interface that sent it.
template <typename T>
void readEntry(const slicer::PrinterResponse& response, const char* key, T& field)
{
    const auto found = response.values.find(key);
    if (found != response.values.end())
        field = std::any_cast<T>(found->second);
}

} // namespace

ProgressReport::ProgressReport(std::string message_, std::string taskName_, double value_, double whole_)
    : message(std::move(message_)), taskName(std::move(taskName_)), value(value_), whole(whole_)
{
}

ProgressReport::ProgressReport(const slicer::PrinterResponse& response)
    : message("Uncategorized"), taskName(response.id)
{
    readEntry(response, "message", message);
    float number = 0.0f;
    if (response.values.count("value")) {
        readEntry(response, "value", number);
        value = number;
    }
    if (response.values.count("whole")) {
        readEntry(response, "whole", number);
        whole = number;
    }
}

void registerProgressReportType()
{
    qRegisterMetaType<ProgressReport>("ProgressReport");
}

} // namespace tarn::app
