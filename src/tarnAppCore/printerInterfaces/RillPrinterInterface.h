#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "reflection/Property.h"
#include "slicer/machine/PrinterInterface.h"

class QNetworkReply;

namespace tarn::app {

// The interface that uploads the G-code to one of the maker's networked printers ("Rill Upload"):
// two POST requests to the destination's "/remoteupload", an authentication probe with an empty
// body, then, when the printer accepts the credentials, the G-code as the body. Both carry the
// printer's credentials (rill::authorizationValue; the pass phrase comes from the keyring and is
// never sent, logged or stored), the file name in the header "Name" and the application's title as
// user agent. Redirects are not followed: an answer 3xx ends the upload as a failure that names
// the status and the new address (only the printer's "Found. Redirecting to /setup" to the probe
// keeps its own message). TLS uses the system's trust and never ignores a certificate error.
//
// Everything runs on the operation thread of the upload: each request has its own network access
// manager and event loop there, checked every 100 ms for the probe's time limit, the upload's stall
// limit and the base's cancel flag. One done report per upload. Stored texts: the base's five.
class RillPrinterInterface : public slicer::PrinterInterface {
public:
    enum State : std::int32_t {
        Idle = 0,
        Authenticating = 1,
        Uploading = 2,
        Uploaded = 3,
    };

    RillPrinterInterface();
    // A copy takes the configuration and limits and starts idle: no request, data or state.
    RillPrinterInterface(const RillPrinterInterface& other);
    // Takes the configuration and limits; the target keeps its request, data and state.
    RillPrinterInterface& operator=(const RillPrinterInterface& other);
    // An upload still running finishes first.
    ~RillPrinterInterface() override;

    PrinterInterface* clone() const override;
    // setData, then uploadAuth. An empty destination ("No printer address set") and a file name
    // holding control characters (it is sent as a header) are refused before anything is built or
    // sent.
    void upload(const slicer::PrinterCommands& commands) override;

    // Builds the G-code text, keeps it as the data and reports "GCode Data Built" (0 of 1); false
    // after a failed done report when a value could not be written.
    bool setData(const slicer::PrinterCommands& commands);
    // Reports "Connecting", enters state 1 and sends the probe; once the printer accepted the
    // credentials, sends the data (uploadData()).
    void uploadAuth();
    // Reports "Connecting", enters state 2 and sends the data.
    void uploadData();
    // Sends one request with the body and waits for its end, its time limit or a cancel.
    void uploadData(const std::string& body);
    // The end of the request in flight: its report by the reply's error and the state.
    void onFinish();
    // The progress of the upload in whole kibibytes ("GCode Data Written"), in state 2 only and when
    // the total is known.
    void onUploadProgress(std::int64_t sent, std::int64_t total);
    // The checks of the wait: the probe's time limit (state 1), the stall limit (state 2) and the
    // cancel flag. False once the request was ended by one of them (after its done report).
    bool checkConnection();

    // The printer's address as a URL text (rill::printerUrl of the destination).
    std::string getUrl() const;
    // The address of the requests: getUrl() with "/remoteupload" appended to its path.
    std::string uploadUrl() const;
    // The printer's pages in the desktop's web browser; only http and https addresses are opened,
    // and only in a program with a GUI. True when the browser was asked.
    bool openAdminPage() const;
    bool openFileStorage() const;

    std::int32_t state() const { return mState.load(); }
    // The probe's time limit, milliseconds (5000).
    std::int32_t timeout() const { return mTimeout; }
    void setTimeout(std::int32_t milliseconds) { mTimeout = milliseconds; }
    // How long the upload may go without a byte sent or received, milliseconds (60000).
    std::int32_t stallLimit() const { return mStallLimit; }
    void setStallLimit(std::int32_t milliseconds) { mStallLimit = milliseconds; }

    // The user agent of the requests: the application's title text (set by the application at
    // start-up; the build's title until then).
    static std::string userAgent();
    static void setUserAgent(const std::string& userAgent);

private:
    using Clock = std::chrono::steady_clock;

    // Ends the request in flight from a check: aborts it, forgets it, state 0, the done report.
    void endRequest(const std::string& message);
    void errorTail();
    void noteActivity() { mLastActivity = Clock::now(); }

    // The request being waited for; owned by the request's network access manager, which lives
    // in uploadData(body) and deletes it on return. Only the operation thread touches it.
    QNetworkReply* mReply = nullptr;
    std::string mData;
    // The authorisation value of the upload under way; cleared when it ends.
    std::string mAuthorization;
    Clock::time_point mStartTime;
    Clock::time_point mLastActivity;
    std::atomic<std::int32_t> mState{Idle};
    std::int32_t mTimeout = 5000;
    std::int32_t mStallLimit = 60000;
    // The probe was accepted: the data goes next.
    bool mSendData = false;

public:
    TARN_PROPERTIES_WITH_BASE(RillPrinterInterface, PrinterInterface)
};

} // namespace tarn::app
