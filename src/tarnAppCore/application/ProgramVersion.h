#pragma once

// The program's name and version as titles, logs and reports show them.
namespace tarn::app {

inline constexpr const char* ApplicationName = "Marlow Pro";
inline constexpr const char* OrganizationName = "Kestrel";
inline constexpr const char* OrganizationDomain = "kestrel.example";
inline constexpr const char* ProgramVersionText = "1.2.0.125";
// The folder below the system's temporary folder that holds the logs and reports.
inline constexpr const char* LogFolderName = "MarlowPro_logs";
// The release channel of this build, as the update service names it.
inline constexpr const char* ReleaseChannel = "linux_channel";

} // namespace tarn::app

#include <string>

namespace tarn::app {

// The label of a release channel: the part after its first underscore, cut at the next one;
// "channel" reads "Beta".
std::string releaseChannelLabel(const std::string& channel);
// "Marlow Pro v1.2.0.125 Beta": the window title and the user agent of network requests.
std::string programTitle();

} // namespace tarn::app
