#pragma once

#include <string>

// Usage and crash reports: the program statistics with the last log lines as one JSON text, saved
// in the log folder by a critical exit and sent to the report service only with the user's consent.
namespace tarn::app::reports {

// The log folder, with a trailing slash ("<temp>/MarlowPro_logs/"); set by the program entry.
void setLogFolder(const std::string& folder);
std::string logFolder();

// Whether the user allowed usage statistics (false until the program has read the answer).
void setSendingAllowed(bool allowed);
bool sendingAllowed();

// The report service's base address ("https://host[:port]"); empty: nothing is sent.
void setServiceAddress(const std::string& address);
std::string serviceAddress();

// The path below the service address that takes reports.
inline constexpr const char* ServicePath = "/api/v1/mllog";
// How long sending waits for the service at most.
inline constexpr int SendTimeoutMs = 5000;

// The statistics with the buffered log lines, pretty-printed; no user name, the home folder
// shown as "~".
std::string getReport();
// Writes the report as "Marlow Pro <yyyy-MM-dd-hh-mm-ss>.txt" into the log folder beside and
// renames it into place; returns the path (also when it could not be written).
std::string saveReport(const std::string& report);
// POSTs the report as text/plain to the service when sending is allowed and an https address is
// configured; waits at most SendTimeoutMs and ignores the outcome.
void sendReport(const std::string& report);
std::string saveAndSendReport(const std::string& report);

} // namespace tarn::app::reports
