#pragma once

#include <string>

#include <QString>

namespace tarn::app {

// Crash dumps: files "*.dmp" in one folder below the system's temporary folder, uploaded one
// request per file to the dump service and deleted once the service has taken them. Nothing is
// sent without the user's consent to statistics and a configured https service; a dump whose
// upload fails, or that cannot be read, stays for a later attempt.
class MiniDumpHandler {
public:
    // The dump folder with a trailing slash; empty until initDumpDir() runs.
    static QString DumpPath;

    // The folder below the temporary folder.
    static constexpr const char* FolderName = "MarlowPro_dumps";
    // The path below the service's address that takes dumps; the file name follows it.
    static constexpr const char* ServicePath = "/api/v1/mldump/";
    // An upload ends after this long without progress.
    static constexpr int SilenceLimitMs = 5000;

    // Sets DumpPath and creates the folder (private to the user) when it is missing.
    static void initDumpDir();
    // The name of the dump changed last (metadata change time); empty when there is none.
    static std::string latestDumpFileName();
    // Uploads every dump and deletes those the service took, and empty ones.
    static void sendMiniDumps();
    // Uploads one file; true when it may be deleted (taken by the service with a 2xx answer, or
    // empty). Unreadable files, refused uploads and uploads without consent give false.
    static bool sendDump(const QString& path, const QString& fileName);

    // The dump service's base address ("https://host[:port]"); empty: nothing is sent.
    static void setServiceAddress(const QString& address);
    static QString serviceAddress();
    // The user's consent to usage statistics, which covers crash dumps; false until set.
    static void setUploadAllowed(bool allowed);
    static bool uploadAllowed();
};

} // namespace tarn::app
