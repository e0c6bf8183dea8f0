#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace spdlog {
class logger;
}

class QImage;
class QOffscreenSurface;
class QOpenGLContext;

// What every test that needs OpenGL shares: a current context, as the program asks for it, and a
// logger that keeps the lines it is given. Such tests run through tests/render/with-software-gl.sh,
// which provides the X server and the software rasteriser.
namespace tarn::test {

struct GLVersionRequest {
    int major = 4;
    int minor = 3;
};

// 4.3 core, as the program asks; the runs with TARN_TEST_GL_VERSION=3.3 ask for 3.3 core, where the
// wrapper has Mesa report 3.3 without the newer extensions. With TARN_TEST_GL_VERSION=4.3 the wrapper
// has Mesa report 4.3 without direct state access and the texture sub-image read.
GLVersionRequest requestedGLVersion();
bool isGL33Run();
bool isGL43Run();
// What the run's pictures add to their names: "", "-gl33" or "-gl43".
const char* glRunSuffix();

// A QOpenGLContext on a QOffscreenSurface, current on the calling thread from construction to
// destruction. Needs the QGuiApplication that runGLTests makes. Throws std::runtime_error when no
// context of the requested version can be made current.
class GLTestContext {
public:
    GLTestContext();
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    QOpenGLContext& context() { return *mContext; }
    void makeCurrent();
    void doneCurrent();

private:
    std::unique_ptr<QOffscreenSurface> mSurface;
    std::unique_ptr<QOpenGLContext> mContext;
};

// A logger at debug level whose lines are kept in memory ("<level>: <text>"), with no console
// output of its own; for the device's GL checks and debug output. Not registered with spdlog.
class CapturingLogger {
public:
    explicit CapturingLogger(const std::string& name = "test-gl");
    ~CapturingLogger();
    CapturingLogger(const CapturingLogger&) = delete;
    CapturingLogger& operator=(const CapturingLogger&) = delete;

    const std::shared_ptr<spdlog::logger>& logger() const { return mLogger; }
    std::vector<std::string> lines() const;
    // Lines that contain the text.
    int count(const std::string& text) const;
    // Lines at warning level or above.
    std::vector<std::string> problems() const;
    void clear();

    struct Store;

private:
    std::shared_ptr<Store> mStore;
    std::shared_ptr<spdlog::logger> mLogger;
};

// Writes the picture as a PNG to <build>/screenshots/<relativePath>, making the folders; the path
// written, or an empty text when it could not be written.
std::string saveScreenshot(const QImage& image, const std::string& relativePath);

// The test program's main: makes the QGuiApplication the contexts need, keeps the loaded OpenGL
// driver resident until the process ends (so that leak reports name its frames, not an unloaded
// module), and runs the tests.
int runGLTests(int argc, char** argv);

} // namespace tarn::test
