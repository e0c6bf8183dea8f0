/*
 * Gives render tests an offscreen OpenGL context, a logger whose output can be searched, and a
 * place for screenshots. runGLTests is the entry point: it sets up GoogleTest and the Qt
 * application, pins the driver modules, and runs the tests, which then create their own
 * GLTestContext. An environment variable chooses the OpenGL version that each context asks for.
 * CapturingLogger and its sink share one locked store, so lines can be read while other threads
 * log.
 */
#include "render/support/GLTestContext.h"

#include "support/SuiteSharding.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <dlfcn.h>
#include <link.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace tarn::test {

// Any value other than 3.3, or no value, asks for 4.3.
GLVersionRequest requestedGLVersion()
{
    if (isGL33Run())
        return {3, 3};
    return {4, 3};
}

bool isGL33Run()
{
    const char* version = std::getenv("TARN_TEST_GL_VERSION");
    return version != nullptr && std::strcmp(version, "3.3") == 0;
}

// True just when 4.3 is named explicitly. With the variable unset the context still asks for 4.3,
// but this is false and the suffix stays empty.
bool isGL43Run()
{
    const char* version = std::getenv("TARN_TEST_GL_VERSION");
    return version != nullptr && std::strcmp(version, "4.3") == 0;
}

const char* glRunSuffix()
{
    return isGL33Run() ? "-gl33" : isGL43Run() ? "-gl43" : "";
}

GLTestContext::GLTestContext()
{
    // Qt needs the application object for its platform plugin, so the context fails early with a
    // clear message.
    if (QGuiApplication::instance() == nullptr)
        throw std::runtime_error("GLTestContext needs a QGuiApplication (tests run through runGLTests)");
    const auto version = requestedGLVersion();
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(version.major, version.minor);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);

    mContext = std::make_unique<QOpenGLContext>();
    mContext->setFormat(format);
    if (!mContext->create())
        throw std::runtime_error("No OpenGL context could be created");
    const auto made = mContext->format();
    // A driver may return another version than the one asked for, so the created context is asked.
    // Versions compare as two digits: 4.1 becomes 41 and fails against 43, while a newer one
    // passes.
    if (made.majorVersion() * 10 + made.minorVersion() < version.major * 10 + version.minor)
        throw std::runtime_error("The OpenGL context is older than requested");

    mSurface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, since the two must be compatible to be
    // made current together.
    mSurface->setFormat(made);
    mSurface->create();
    if (!mSurface->isValid())
        throw std::runtime_error("No offscreen surface could be created");
    makeCurrent();
}

// The context is released and destroyed before the surface it was current on.
GLTestContext::~GLTestContext()
{
    doneCurrent();
    mContext.reset();
    mSurface.reset();
}

void GLTestContext::makeCurrent()
{
    if (!mContext->makeCurrent(mSurface.get()))
        throw std::runtime_error("The OpenGL context cannot be made current");
}

void GLTestContext::doneCurrent()
{
    mContext->doneCurrent();
}

// Held by shared pointers from both the logger's sink and the CapturingLogger, so a logger kept
// longer than its owner still has somewhere to write.
struct CapturingLogger::Store {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

namespace {

class StoreSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit StoreSink(std::shared_ptr<CapturingLogger::Store> store) : mStore(std::move(store)) {}

protected:
    // Stores "level: text", for example "warning: low memory", from the raw message without a
    // pattern. The base sink already holds its own mutex, but readers lock the one in the store,
    // so that one is needed as well.
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        std::string line(spdlog::level::to_string_view(message.level).data(),
            spdlog::level::to_string_view(message.level).size());
        line += ": ";
        line.append(message.payload.data(), message.payload.size());
        std::lock_guard lock(mStore->mutex);
        mStore->lines.push_back(std::move(line));
    }
    void flush_() override {}

private:
    std::shared_ptr<CapturingLogger::Store> mStore;
};

} // namespace

CapturingLogger::CapturingLogger(const std::string& name) : mStore(std::make_shared<Store>())
{
    mLogger = std::make_shared<spdlog::logger>(name, std::make_shared<StoreSink>(mStore));
    // The lowest level lets every message through to the sink.
    mLogger->set_level(spdlog::level::trace);
}

CapturingLogger::~CapturingLogger() = default;

// Returns a copy made under the lock, so callers can loop over it while logging goes on.
std::vector<std::string> CapturingLogger::lines() const
{
    std::lock_guard lock(mStore->mutex);
    return mStore->lines;
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
int CapturingLogger::count(const std::string& text) const
{
    int found = 0;
    for (const auto& line : lines())
        found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
}

std::vector<std::string> CapturingLogger::problems() const
{
    std::vector<std::string> result;
    for (const auto& line : lines()) {
        // The search is tied to position 0, so "info: error: x" is not taken for a problem.
        if (line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0 || line.rfind("critical: ", 0) == 0)
            result.push_back(line);
    }
    return result;
}

void CapturingLogger::clear()
{
    std::lock_guard lock(mStore->mutex);
    mStore->lines.clear();
}

// Creates missing folders first and returns the full path, or an empty string if the folder or the
// image could not be written.
std::string saveScreenshot(const QImage& image, const std::string& relativePath)
{
    const QString path = QDir(QStringLiteral(TARN_SCREENSHOT_DIR)).filePath(QString::fromStdString(relativePath));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG"))
        return {};
    return path.toStdString();
}

namespace {

// Loads every OpenGL driver module of the process once more, never to be unloaded: memory the
// driver keeps for its own caches stays reachable until the end, and a leak report names the
// driver's functions instead of an unloaded module.
void keepGLDriversLoaded()
{
    try {
        // Creating a context makes the process load the driver; it must stay alive during the scan
        // below, or the module could already be gone.
        GLTestContext context;
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void*) {
                const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
                // The name may be null, and the length check keeps substr from starting before the
                // beginning.
                if (path.size() > 7 && path.substr(path.size() - 7) == "_dri.so")
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                // Zero continues the iteration; another value would stop it at the first module.
                return 0;
            },
            nullptr);
    } catch (const std::exception&) {
        // The tests that need a context report it themselves.
    }
}

} // namespace

int runGLTests(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    shardBySuite();
    // The application must exist before the drivers are pinned: without it the context throws, the
    // exception is swallowed, and nothing is pinned. It lives until the tests have finished.
    QGuiApplication application(argc, argv);
    keepGLDriversLoaded();
    return RUN_ALL_TESTS();
}

} // namespace tarn::test
