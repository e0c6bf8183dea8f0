#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tarn::app {
class QTarnApplication;
}

// What the program's tests share: one Qt application for the tests that need one (made on first
// use, destroyed when the tests end), the dialog tool's recorded calls, every line the default
// logger writes and the screenshots.
namespace tarn::test {

// The process's test application, with the program's organisation and application names.
app::QTarnApplication& testApplication();
void destroyTestApplication();

// What the program does before it makes its application object: the log, the test application,
// the resources, the registered types and the services.
void prepareProgram();

// Program runs start as a later start: the current data folder's settings archive is made (or
// amended) to hold what a finished first start leaves, "Application.firstStartup" false among it.
// Every test starts so (the tests' entry calls it before each test); a test that points the data
// folder elsewhere calls it again, unless it wants a first start (FirstStartDataFolder).
void seedFinishedFirstStart();

// An empty data folder of the test's own for as long as it exists: the next program run is a
// first start, with its wizards. The window tests' shared program, which keeps its settings in the
// folder it started with, ends first.
class FirstStartDataFolder {
public:
    FirstStartDataFolder();
    ~FirstStartDataFolder();
    FirstStartDataFolder(const FirstStartDataFolder&) = delete;
    FirstStartDataFolder& operator=(const FirstStartDataFolder&) = delete;
    bool valid() const { return mFolder.isValid(); }
    // Where the program keeps its settings archive in this folder.
    std::string settingsArchive() const;

private:
    QTemporaryDir mFolder;
    QByteArray mPrevious;
    bool mHadPrevious;
};

// A data folder of the test's own that holds a finished first start: the next program run is a
// later start, and what it stores is not seen by the tests after it.
class LaterStartDataFolder : public FirstStartDataFolder {
public:
    LaterStartDataFolder();
};

// The calls of the dialog tool's stand-in, oldest first, each as its argument list.
std::vector<QStringList> dialogCalls();
void clearDialogCalls();

// Processes events (and deferred deletes) until the condition holds or the time is up; whether it
// holds.
template <typename Condition>
bool waitFor(Condition condition, int milliseconds = 10000);

// Handles the events posted until now and those they post in turn: posted events are handled in
// order, so a marker posted to the receiver now arrives after what was queued before it, and a
// second one after what those posted. Whether both arrived within the time (each).
bool handleQueuedEvents(QObject& receiver, int milliseconds = 60000);

// A fresh default logger (as the program makes it) that also keeps every line it is given.
class AllLinesLog {
public:
    AllLinesLog();
    ~AllLinesLog();
    AllLinesLog(const AllLinesLog&) = delete;
    AllLinesLog& operator=(const AllLinesLog&) = delete;
    std::vector<std::string> lines() const;
    int count(const std::string& text) const;
    // The index of the first line at or after `from` that holds the text, -1 when none.
    int find(const std::string& text, int from = 0) const;

    struct Sink;

private:
    std::shared_ptr<Sink> mSink;
};

// How many distinct colours the picture holds (counting stops at `limit`).
int distinctColours(const QImage& image, int limit = 16);

std::string readFile(const QString& path);

// Writes the text as the file of that name in the folder, replacing it; the file's path, empty when
// it cannot be written.
QString writeTextFile(const QString& folder, const QString& name, const QByteArray& text);

// Writes an ASCII STL of the axis-aligned box from (x0, y0, z0) to (x1, y1, z1) (file coordinates,
// z up), replacing the file.
void writeBoxStl(const std::string& file, float x0, float y0, float z0, float x1, float y1, float z1);
// Writes `count` cubes of that edge, their corner at the origin, as <stem><i>.stl into the folder;
// their paths.
QStringList writeCubeStls(const QString& folder, const QString& stem, int count, float edge);

} // namespace tarn::test

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <typename Condition>
bool tarn::test::waitFor(Condition condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // As an event loop's turn does (and QTest::qWait): what was deleted later at this level goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}
