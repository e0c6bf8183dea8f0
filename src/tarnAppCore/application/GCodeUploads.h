#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "core/DynamicArray.h"

namespace tarn::slicer {
class PrinterInterface;
class PrinterCommands;
struct PrinterResponse;
} // namespace tarn::slicer

namespace tarn::app {

class AsyncTaskProgressBar;
class TarnApplication;
struct PrinterData;

// The G-code upload task: sends the G-code of printer trays through the printer interface of a
// name and shows progress and outcome in the progress popup. Each tray's upload runs on a clone of
// its printer's interface made for it, on the clone's own operation thread (so a cancel flag or a
// running operation of the printer's interface never reaches it), and reports there: progress goes
// to the popup under the interface's identifier; the first done report ends the upload (later ones
// are not heard). A success through a folder interface announces the written file
// (TarnApplication::gcodeExported); a failure shows "Upload error:<br />" and the text with an "OK"
// button and holds only that upload's thread until it is pressed (one failure at a time). The popup
// closes when the last upload has ended. Each upload shares the tray's commands until it ends, so
// new G-code on the page does not pull them away. Owned by the application; its destruction
// cancels and waits for what still runs.
class GCodeUploads : public QObject {
    Q_OBJECT
public:
    GCodeUploads(TarnApplication& application, AsyncTaskProgressBar& popup);
    ~GCodeUploads() override;

    // Shows the popup and starts one upload per printer data whose printer has the interface; the
    // others are skipped. Returns the number of uploads started. GUI thread.
    int start(const DynamicArray<PrinterData*>& printers, const std::string& interfaceName);
    // Uploads that have not reported their end yet.
    int running() const;

private:
    struct Upload;

    void onProgress(Upload& upload, const slicer::PrinterResponse& response);
    void onDone(Upload& upload, const slicer::PrinterResponse& response);
    // Shows the failure and waits for "OK" (on the GUI thread in a local event loop, elsewhere
    // blocking the calling thread only).
    void showFailureAndWait(const QString& text);
    // GUI thread: the upload has ended; the popup closes and the finished clones go when none runs.
    void uploadEnded();

    TarnApplication& mApplication;
    AsyncTaskProgressBar& mPopup;
    std::vector<std::unique_ptr<Upload>> mUploads;
    mutable std::mutex mLock;
    int mRunning = 0;
    // One failure is shown at a time; a worker waits for its "OK" on mAnswered.
    std::mutex mFailureTurn;
    std::condition_variable mAnswered;
    bool mOkPressed = false;
    bool mClosing = false;
    // start() is starting uploads: the end of one of them does not tidy up yet.
    bool mStarting = false;
};

} // namespace tarn::app
