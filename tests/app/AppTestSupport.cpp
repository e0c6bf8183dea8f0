/*
 * Keeps one test application and the default logger for the whole process, and provides helpers
 * that read recorded dialog calls, collect log lines, count colours, write and read files and
 * drain event queues. The application is made on the first request and can be made anew after it
 * was destroyed; prepareProgram relies on that and adds the log, resources, types and services.
 * AllLinesLog replaces the process's default logger while it exists and leaves a plain one behind.
 * The file helpers report failure through empty results rather than exceptions.
 */
#include "app/AppTestSupport.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <set>

#include <QFile>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "app/Program.h"
#include "tarnAppCore/application/ProgramVersion.h"
#include "app/ProgramWindowFixture.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "core/log.h"

namespace tarn::test {

namespace {

std::unique_ptr<app::QTarnApplication> gApplication;
// Qt takes argc by reference and keeps using both values, so they must outlive the application
// object.
int gArgc = 1;
char gProgramName[] = "tarn_app_tests";
char* gArgv[] = {gProgramName, nullptr};

QString dialogFolder()
{
    return QDir::tempPath() + QStringLiteral("/dialog-calls");
}

} // namespace

// The reference is valid until destroyTestApplication; a call after that builds a new application.
app::QTarnApplication& testApplication()
{
    if (!gApplication) {
        // One Qt application at a time: the window tests' shared program ends first.
        endSharedProgram();
        // These setters are static and come before the constructor, so paths Qt derives from the
        // names are right from the start.
        QCoreApplication::setOrganizationName(QString::fromUtf8(app::OrganizationName));
        QCoreApplication::setApplicationName(QString::fromUtf8(app::ApplicationName));
        gApplication = std::make_unique<app::QTarnApplication>(gArgc, gArgv);
    }
    return *gApplication;
}

void destroyTestApplication()
{
    gApplication.reset();
}

void prepareProgram()
{
    // A logger already in place stays, so calling this during an AllLinesLog keeps its sink
    // attached.
    if (spdlog::default_logger_raw() == nullptr) {
        const char* argv[] = {"tarn_app_tests"};
        log::init(1, argv);
    }
    testApplication();
    app::registerProgramResources();
    app::installProgramTypes();
    app::installProgramServices();
}

std::vector<QStringList> dialogCalls()
{
    QDir folder(dialogFolder());
    // The order comes from the file names alone: a name "10" would sort before "2".
    QStringList files = folder.entryList(QDir::Files, QDir::Name);
    std::vector<QStringList> calls;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = file.readAll();
        QStringList arguments;
        // Each argument ends with a zero byte, so "a\0b\0" splits into "a", "b" and an empty part.
        // Just that last part is dropped below; an empty argument before it stays.
        for (const QByteArray& part : data.split('\0'))
            arguments << QString::fromLocal8Bit(part);
        if (!arguments.isEmpty() && arguments.last().isEmpty())
            arguments.removeLast();
        calls.push_back(arguments);
    }
    return calls;
}

void clearDialogCalls()
{
    QDir(dialogFolder()).removeRecursively();
}

// The base class calls sink_it_ with mutex_ held, so copy takes the same mutex to read while other
// threads log.
struct AllLinesLog::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;

    std::vector<std::string> copy()
    {
        std::lock_guard lock(mutex_);
        return lines;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(message, formatted);
        // The stored text is the formatted line, not the bare message, and searches run over that.
        lines.emplace_back(formatted.data(), formatted.size());
    }
    void flush_() override {}
};

AllLinesLog::AllLinesLog() : mSink(std::make_shared<Sink>())
{
    log::shutdown();
    const char* argv[] = {"tarn_app_tests"};
    log::init(1, argv);
    // In front: the ring buffer stays the last sink, where the reports look for it.
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.insert(sinks.begin(), mSink);
}

AllLinesLog::~AllLinesLog()
{
    log::shutdown();
    // The tests after this one log too: they get a default logger of their own (to the error
    // stream), not none; its name leaves "default" free for a program that starts later.
    spdlog::set_default_logger(
        std::make_shared<spdlog::logger>("tests", std::make_shared<spdlog::sinks::stderr_sink_mt>()));
}

std::vector<std::string> AllLinesLog::lines() const
{
    return mSink->copy();
}

int AllLinesLog::count(const std::string& text) const
{
    const auto all = lines();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// Lines are only appended, so an index stays valid for later calls: find(b, find(a) + 1) looks for
// b after a, but from the start when a is missing, as -1 + 1 is 0.
int AllLinesLog::find(const std::string& text, int from) const
{
    const auto all = lines();
    for (int i = std::max(0, from); i < static_cast<int>(all.size()); ++i)
        if (all[static_cast<std::size_t>(i)].find(text) != std::string::npos)
            return i;
    return -1;
}

// Samples every second pixel of every second row, so a 4x4 picture gives four samples and a
// one-pixel line on an odd column goes unseen.
int distinctColours(const QImage& image, int limit)
{
    std::set<QRgb> colours;
    // Drops the alpha channel, so pixels that differ just in transparency do not count as
    // different colours.
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            colours.insert(picture.pixel(x, y));
            if (static_cast<int>(colours.size()) >= limit)
                return limit;
        }
    }
    return static_cast<int>(colours.size());
}

QString writeTextFile(const QString& folder, const QString& name, const QByteArray& text)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return QString();
    return path;
}

void writeBoxStl(const std::string& file, float x0, float y0, float z0, float x1, float y1, float z1)
{
    const float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Corners run counter-clockwise seen from outside while each first coordinate is below its
    // second. The normals are written as zero, so this order alone tells a reader which side is
    // out.
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::ofstream out(file, std::ios::trunc);
    out << "solid box\n";
    for (const auto& face : faces) {
        out << " facet normal 0 0 0\n  outer loop\n";
        for (int corner : face)
            out << "   vertex " << c[corner][0] << ' ' << c[corner][1] << ' ' << c[corner][2] << '\n';
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid box\n";
}

QStringList writeCubeStls(const QString& folder, const QString& stem, int count, float edge)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files.push_back(QDir(folder).filePath(stem + QString::number(i) + QStringLiteral(".stl")));
        writeBoxStl(files.back().toStdString(), 0, 0, 0, edge, edge, edge);
    }
    return files;
}

// An unreadable file and an empty one both give an empty string.
std::string readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Each round has its own time limit, so a failing call can take up to twice the given
// milliseconds.
bool handleQueuedEvents(QObject& receiver, int milliseconds)
{
    for (int round = 0; round < 2; ++round) {
        // Shared with the marker: one that arrives after the wait gave up writes into its own
        // flag, not into this returned frame.
        const auto arrived = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(&receiver, [arrived] { arrived->store(true); }, Qt::QueuedConnection);
        if (!waitFor([&arrived] { return arrived->load(); }, milliseconds))
            return false;
    }
    return true;
}

} // namespace tarn::test
