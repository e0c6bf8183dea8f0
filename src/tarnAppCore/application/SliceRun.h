#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <QString>

#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
template <typename Printer>
class SlicerImpl;
} // namespace tarn::slicer

namespace tarn::app {

template <typename Result>
class AsyncTask;
class AsyncTaskProgressBar;
class TarnApplication;

// The slicer that is running now, if any, so that the progress popup's Cancel reaches it from the
// GUI thread while the slice worker creates and destroys slicers.
class RunningSlicer {
public:
    using Slicer = slicer::SlicerImpl<slicer::FdmPrinter<float>>;

    // Worker: the slicer that runs from now on (null: none). A run already cancelled cancels it at
    // once.
    void set(Slicer* slicer);
    // Any thread: cancels the running slicer and every later one of this run.
    void cancel();

private:
    std::mutex mLock;
    Slicer* mSlicer = nullptr;
    std::atomic<bool> mCancelled{false};
};

// The body of the slice task: every tray of the prepare project in turn. The GUI thread prepares
// each tray (the snapshot of its objects and the copy of the printer and strategy; packing and
// dropping off and the printer setting name for a tray that is sliced) while the worker waits; the
// worker builds the slice input, configures and runs the slicer and hands the result over through
// the application's blocking sliceTaskFinished. A tray with nothing to print (no printed object or
// support part in its slice input) is not sliced: the G-code page is told so instead. Nor is a tray
// with a model outside the printable volume, or with a model whose strategy the active slicer
// setting lacks (it would print the factory values): such a tray is refused as it stands, its
// G-code page drops the G-code of an earlier slice and a warning names those models. The warnings
// are shown when the run has ended, so no tray waits for an answer. A cancel, before a tray or
// during one, ends the run as cancelled; trays handed over stay on the G-code page.
class SliceRun {
public:
    SliceRun(TarnApplication& application, AsyncTaskProgressBar& popup, std::shared_ptr<RunningSlicer> running,
             bool detailedDebug);

    void operator()(AsyncTask<void>& task);

private:
    struct TrayJob;
    // GUI thread.
    void prepare(PrinterObject* tray, TrayJob& job);
    void sliceTray(AsyncTask<void>& task, PrinterObject* tray);
    // A tray not sliced: its G-code page takes the note on the GUI thread, and the warning is kept
    // for the end of the run.
    void notSliced(PrinterObject& tray, PrinterObject::GCodeNote note, const QString& warning);

    TarnApplication& mApplication;
    AsyncTaskProgressBar& mPopup;
    std::shared_ptr<RunningSlicer> mRunning;
    bool mDetailedDebug = false;
};

} // namespace tarn::app
