#include "app/Program.h"

#include <clocale>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QSurfaceFormat>
#include <QTimer>
#include <QUrl>

#include "tarnAppCore/application/AppCommandLineParams.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/CriticalExit.h"
#include "tarnAppCore/application/ProgramVersion.h"
#include "app/QTarnApplication.h"
#include "app/Reports.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/StartupTiming.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/TarnSplashScreen.h"
#include "core/log.h"
#include "render/device/GraphicsErrors.h"
#include "render/device/SoftwareShaderCompiles.h"
#include "render/scene/ecs/RenderComponents.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/update/MiniDumpHandler.h"

// The resource sets of the static library, registered once per process.
static void initProgramResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Q_INIT_RESOURCE(app);
    Q_INIT_RESOURCE(qml);
}

namespace tarn::app {

void registerProgramResources()
{
    initProgramResources();
}

namespace {

// Closes the splash and deletes it at once, for roads that run no further event loop.
void closeSplashNow()
{
    TarnSplashScreen::close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::function<void(TarnApplication&)> gStartupObserver;
std::function<void(TarnApplication&)> gLaunchObserver;
QString gMainQml = QStringLiteral("qrc:///main.qml");

void prepareLogFolder()
{
    const std::string folder = QDir::tempPath().toStdString() + "/" + LogFolderName + "/";
    QDir().mkpath(QString::fromStdString(folder));
    reports::setLogFolder(folder);
}

void setApplicationFont()
{
    const int roman = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/HelveticaNeueCyr-Roman.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/HelveticaNeueCyr-Bold.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(roman);
    QFont font = QGuiApplication::font();
    if (!families.isEmpty())
        font.setFamily(families.first());
    font.setPixelSize(12);
    QGuiApplication::setFont(font);
}

} // namespace

void setStartupObserver(std::function<void(TarnApplication&)> observer)
{
    gStartupObserver = std::move(observer);
}

void setLaunchObserver(std::function<void(TarnApplication&)> observer)
{
    gLaunchObserver = std::move(observer);
}

void setMainQmlSource(const char* url)
{
    gMainQml = QString::fromUtf8(url);
}

// Named, not anonymous: StartedProgram::Parts, a member of a class with linkage, holds both.
namespace programsteps {

// The process-wide steps before the application object, and the Qt application itself; undone in
// reverse when destroyed.
class ProgramProcess {
public:
    ProgramProcess(int& argc, char** argv)
    {
        StartupTiming::markProcessStart();
        registerProgramResources();
        prepareLogFolder();
        installCrashHandlers();
        log::init(argc, argv);
        log::info("Date of build: {} {}", __DATE__, __TIME__);
        log::info("Application version: {}", ProgramVersionText);
        installProgramTypes();

        preferQuickSoftwareShaderCompiles();
        QCoreApplication::setAttribute(Qt::AA_UseOpenGLES, false);
        QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
        QSurfaceFormat format;
        format.setSamples(4);
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setVersion(4, 0);
        format.setProfile(QSurfaceFormat::CoreProfile);
        QSurfaceFormat::setDefaultFormat(format);
        QCoreApplication::setOrganizationName(QString::fromUtf8(OrganizationName));
        QCoreApplication::setOrganizationDomain(QString::fromUtf8(OrganizationDomain));
        QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationName));

        mApplication.emplace(argc, argv);
        installProgramServices();
        setApplicationFont();
    }
    ~ProgramProcess()
    {
        mApplication.reset();
        log::shutdown();
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    QTarnApplication& application() { return *mApplication; }

private:
    std::optional<QTarnApplication> mApplication;
};

// The application object with its window loaded and its start-up begun; what follows the event
// loop happens when it is destroyed.
class LaunchedApplication {
public:
    explicit LaunchedApplication(QTarnApplication& application)
    {
        TarnSplashScreen::show(QString::fromUtf8(OrganizationName),
                               QStringLiteral("v") + QString::fromUtf8(ProgramVersionText),
                               QStringLiteral("Copyright the Marlow Pro developers. Free of charge, without warranty."));
        TarnSplashScreen::setMessage(QStringLiteral("Initializing application"));
        mApp = std::make_unique<TarnApplication>(application);
        TarnApplication& app = *mApp;
        std::setlocale(LC_NUMERIC, "C");
        TarnSplashScreen::setMessage(QStringLiteral("Checking for updates"));
        app.checkAutoUpdates();
        TarnSplashScreen::setMessage(QStringLiteral("Loading user interface"));
        log::info("Loading QML...");
        const std::int64_t qmlStart = StartupTiming::sinceProcessStart();
        app.view()->setSource(QUrl(gMainQml));
        StartupTiming::setQmlMilliseconds(StartupTiming::sinceProcessStart() - qmlStart);
        if (app.view()->status() == QQuickView::Error) {
            for (const QQmlError& error : app.view()->errors())
                log::info("QML: {}", error.toString().toStdString());
            closeSplashNow();
            log::error("QQuickView::Status: Error");
            return;
        }
        mLoaded = true;
        TarnSplashScreen::setMessage(QStringLiteral("Starting up<br>Marlow Pro - prepared to print"));
        if (gStartupObserver)
            mObserver = QObject::connect(&app, &TarnApplication::startupCompleted, &app,
                                         [&app] { gStartupObserver(app); });
        if (gLaunchObserver)
            gLaunchObserver(app);
        app.startup();
    }
    ~LaunchedApplication()
    {
        if (!mLoaded)
            return;
        QObject::disconnect(mObserver);
        TarnApplication& app = *mApp;
        app.view()->hide();
        app.installAnyUpdates();
        reports::setServiceAddress(app.reportServiceAddress());
        reports::setSendingAllowed(app.statisticsConsent());
        MiniDumpHandler::setServiceAddress(QString::fromStdString(app.dumpServiceAddress()));
        MiniDumpHandler::setUploadAllowed(app.statisticsConsent());
    }
    LaunchedApplication(const LaunchedApplication&) = delete;
    LaunchedApplication& operator=(const LaunchedApplication&) = delete;

    bool loaded() const { return mLoaded; }
    TarnApplication& app() { return *mApp; }

private:
    std::unique_ptr<TarnApplication> mApp;
    bool mLoaded = false;
    QMetaObject::Connection mObserver;
};

} // namespace programsteps

using programsteps::LaunchedApplication;
using programsteps::ProgramProcess;

int launchApp(QTarnApplication& application)
{
    LaunchedApplication launched(application);
    if (!launched.loaded())
        return -1;
    return QCoreApplication::exec();
}

int runProgram(int argc, char** argv)
{
    if (const std::optional<int> answered = AppCommandLineParams::answerInformationOptions(argc, argv, std::cout))
        return *answered;
    int status = 0;
    {
        ProgramProcess process(argc, argv);
        CriticalExitReason reason = CriticalExitReason::UnhandledException;
        bool failed = true;
        try {
            logArguments(argc, argv);
            status = launchApp(process.application());
            failed = false;
        } catch (const graphics_requirement_error& error) {
            log::error("GraphicsRequirement exception: {}", error.what());
            reason = CriticalExitReason::GraphicsRequirement;
        } catch (const _3d::RenderError& error) {
            log::error("Unhandled exception in rendering engine: {}", error.what());
        } catch (const std::exception& error) {
            log::error("Unhandled exception: {}", error.what());
        } catch (const std::string& text) {
            log::error("Unhandled string exception: {}", text);
        } catch (const char* text) {
            log::error("Unhandled char* exception: {}", text != nullptr ? text : "");
        } catch (int value) {
            log::error("Unhandled int exception: #{}", value);
        } catch (...) {
            log::error("Unhandled exception: Unexpected exception");
        }
        if (failed) {
            closeSplashNow();
            handleCriticalExit(reason);
            status = 1;
        } else {
            reports::sendReport(reports::getReport());
        }
    }
    return status;
}

struct StartedProgram::Parts {
    std::vector<QByteArray> arguments;
    std::vector<char*> argv;
    int argc = 0;
    std::optional<ProgramProcess> process;
    std::optional<LaunchedApplication> launched;
};

StartedProgram::StartedProgram(const QStringList& arguments) : mParts(std::make_unique<Parts>())
{
    Parts& parts = *mParts;
    parts.arguments.push_back(QByteArray("MarlowPro"));
    for (const QString& argument : arguments)
        parts.arguments.push_back(argument.toUtf8());
    for (QByteArray& text : parts.arguments)
        parts.argv.push_back(text.data());
    parts.argv.push_back(nullptr);
    parts.argc = static_cast<int>(parts.arguments.size());
    parts.process.emplace(parts.argc, parts.argv.data());
    logArguments(parts.argc, parts.argv.data());
    parts.launched.emplace(parts.process->application());
    if (!parts.launched->loaded())
        throw std::runtime_error("The user interface could not be loaded");
}

StartedProgram::~StartedProgram()
{
    // The event loop's last turn, as at the end of a run: the application hears that it quits.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    mParts->launched.reset();
    reports::sendReport(reports::getReport());
    mParts->process.reset();
}

TarnApplication& StartedProgram::application()
{
    return mParts->launched->app();
}

} // namespace tarn::app
