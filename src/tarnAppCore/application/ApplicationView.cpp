/*
 * Implements the main window, from the graphics check before it exists to key routing while it
 * runs. Construction probes OpenGL on an offscreen surface and throws if it will not do;
 * restoreViewGeometry() must run before the window is shown, because showEvent() applies what it
 * read. In the frameless mode the window is moved and resized here: pressed() and setOffset()
 * record where a drag began, and the setWindow methods compute each new rectangle from that record
 * until released(). With mNativeWindowHandling most of this geometry work is skipped and signals
 * are emitted instead. Simulated mouse input goes directly to the item named graphicsLayer, while
 * real keys are shared between the focused control and the window's shortcuts.
 */
#include "tarnAppCore/application/ApplicationView.h"

#include <chrono>
#include <thread>

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QGLFormat>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQuickItem>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "tarnAppCore/application/FieldEditingEnd.h"
#include "tarnAppCore/application/HiddenFocusReturn.h"
#include "tarnAppCore/application/ModalDialogs.h"
#include "tarnAppCore/application/ProgramStatistics.h"
#include "tarnAppCore/application/QuickDrawingWarmUp.h"
#include "tarnAppCore/application/SceneKeyboard.h"
#include "tarnAppCore/application/StartupProgress.h"
#include "tarnAppCore/application/ToolTipWatch.h"
#include "core/log.h"
#include "render/device/GraphicsErrors.h"
#include "render/view/GraphicsLayer.h"

namespace tarn::app {

namespace {

// The names under which geometry and state are stored between runs; with a renamed key the stored
// value is no longer found and the window opens with its defaults.
constexpr const char* GeometryKey = "windowGeometry";
constexpr const char* StateKey = "windowState";
// The longest the destructor waits for the view's timers.
constexpr auto TimerWaitLimit = std::chrono::seconds(3);
// A sample of the window's kinds of drawing (qml/components).
constexpr const char* DrawingSampleUrl = "qrc:/components/DrawingSample.qml";

// The first four are passed to glGetString, the last two to glGetIntegerv.
constexpr unsigned GlVendor = 0x1F00;
constexpr unsigned GlRenderer = 0x1F01;
constexpr unsigned GlVersion = 0x1F02;
constexpr unsigned GlShadingLanguageVersion = 0x8B8C;
constexpr unsigned GlMajorVersion = 0x821B;
constexpr unsigned GlMinorVersion = 0x821C;

using GetString = const unsigned char* (*)(unsigned);
using GetIntegerv = void (*)(unsigned, int*);

// Logs the precise reason and throws. With requirement set, the exception says that the machine
// does not meet the minimum; otherwise it carries a general text and the detail is only in the
// log. Since prepareGL() runs inside the constructor, a throw means that the view never comes into
// being and its destructor does not run.
[[noreturn]] void fail(const char* line, bool requirement)
{
    log::error(line);
    if (requirement)
        throw graphics_requirement_error();
    throw graphics_error("Graphics error due to the application or driver");
}

// glGetString returns null on an error, and building a std::string from null is undefined, so null
// becomes an empty text. The copy stays valid after the context is gone.
std::string glText(GetString getString, unsigned name)
{
    const unsigned char* text = getString(name);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The window state flags that a stored int converts to, when it does.
bool toWindowState(const QVariant& stored, Qt::WindowState& state)
{
    bool ok = false;
    const int value = stored.toInt(&ok);
    // Qt's four flags are 1, 2, 4 and 8, so their union is 15 and values from 0 to 15 are
    // accepted: 2 gives a maximised window, while 16, -1 or a text that is no number is refused.
    // On refusal the caller's state is left as it was.
    constexpr int allStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowActive;
    if (!ok || value < 0 || value > allStates)
        return false;
    state = static_cast<Qt::WindowState>(value);
    return true;
}

} // namespace

// The graphics check comes first: it may throw, and it sets the surface format, which has to be in
// place before the native window is created.
ApplicationView::ApplicationView(bool nativeWindowHandling) : QQuickView(static_cast<QWindow*>(nullptr)),
                                                              mNativeWindowHandling(nativeWindowHandling)
{
    StartupProgress::showMessage(QStringLiteral("Preparing graphics"));
    prepareGL();
    setColor(Qt::black);
    // Qt Quick does not clear the frame before it draws its items, so what is drawn beneath them
    // stays visible.
    setClearBeforeRendering(false);
    // Context and scene graph are kept while the window is hidden, so their graphics resources
    // need not be built again when it returns.
    setPersistentOpenGLContext(true);
    setPersistentSceneGraph(true);
    setResizeMode(QQuickView::SizeRootObjectToView);
    // The connections are collected so that the destructor can cut them before it runs the event
    // loop. frameSwapped may be emitted on the render thread; the queued connection brings the
    // call back to the view's own thread.
    mConnections << connect(this, &QQuickView::statusChanged, this, &ApplicationView::onStatusChanged, Qt::DirectConnection)
                 << connect(this, &QWindow::focusObjectChanged, this, &ApplicationView::onFocusObjectChanged,
                            Qt::DirectConnection)
                 << connect(this, &QWindow::heightChanged, this, &ApplicationView::onHeightChanged)
                 << connect(this, &QWindow::windowStateChanged, this, &ApplicationView::onWindowStateChanged)
                 << connect(this, &QQuickWindow::afterAnimating, this, &ApplicationView::onAfterAnimating)
                 << connect(this, &QQuickWindow::frameSwapped, this, &ApplicationView::onFrameRequested,
                            Qt::QueuedConnection);
    // With native handling the system draws the frame and title bar; without it the window has
    // none, and moving and resizing go through the methods below.
    setFlags(mNativeWindowHandling ? Qt::Window : (Qt::Window | Qt::FramelessWindowHint));
    setMinimumSize(mMinimumSize);
    mHiddenFocusReturn = std::make_unique<HiddenFocusReturn>(*this);
    mToolTipWatch = std::make_unique<ToolTipWatch>(*this);
}

ApplicationView::~ApplicationView()
{
    // The helpers were given a reference to this view or its engine, so they end first, while both
    // are still whole.
    mToolTipWatch.reset();
    mHiddenFocusReturn.reset();
    mDrawingWarmUp.reset();
    // Cut before the event loop below runs, so that no event processed there calls a slot of a
    // view that is being destroyed.
    for (const QMetaObject::Connection& connection : mConnections)
        disconnect(connection);
    // Timers of the view still registered (animations, delayed clicks) end first, but the exit
    // never hangs on them.
    const auto deadline = std::chrono::steady_clock::now() + TimerWaitLimit;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Each round lets due timers fire and finish, then waits 10 ms; with a limit of 3 s that makes
    // at most about 300 rounds. Without a dispatcher there is nothing to wait for.
    while (dispatcher != nullptr && !dispatcher->registeredTimers(this).isEmpty()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            log::info("The main window ends with {} timers still registered",
                      dispatcher->registeredTimers(this).size());
            break;
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Works on a temporary surface and context, so that a machine without suitable graphics is
// reported before the window needs them. The steps depend on each other: a context must be valid
// and current before its strings and version can be read, and the findings are judged only after
// the surface has been released.
void ApplicationView::prepareGL()
{
    log::info("prepareGL started");
    // Qt's own messages about the OpenGL platform are let into the log during the probe and
    // switched off again at its end.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.gl=true"));
    if (!QGLFormat::hasOpenGL())
        fail("Neither OpenGL nor OpenGL ES available on the system.", true);

    log::info("prepareGL /(1)");
    QSurfaceFormat surfaceFormat;
    surfaceFormat.setRenderableType(QSurfaceFormat::OpenGL);
    surfaceFormat.setProfile(QSurfaceFormat::CoreProfile);
    // 4.3 core is what is asked for; the check further down accepts any version from 4.0.
    surfaceFormat.setVersion(4, 3);

    log::info("prepareGL /(2)");
    QOffscreenSurface surface;
    surface.setFormat(surfaceFormat);
    surface.create();
    if (!surface.isValid())
        fail("The diagnostic offscreen OpenGL (or OpenGL ES) surface cannot be created.", false);

    log::info("prepareGL /(3)");
    QOpenGLContext context;
    context.setFormat(surfaceFormat);
    if (!context.create()) {
        // A driver that cannot make the 4.3 context may still make an older one: probe that, so
        // that the user learns the machine is below the minimum rather than a bare failure.
        context.setFormat(QSurfaceFormat());
        // Only if the default format fails as well is there no usable OpenGL at all, which is
        // reported as a driver error rather than as a missing requirement.
        if (!context.create()) {
            surface.destroy();
            fail("The diagnostic OpenGL (or OpenGL ES) context cannot be created.", false);
        }
    }
    log::info("prepareGL /(4)");
    if (!context.isValid()) {
        surface.destroy();
        fail("The diagnostic OpenGL (or OpenGL ES) context has been lost.", false);
    }
    log::info("prepareGL /(5)");
    if (!context.makeCurrent(&surface)) {
        surface.destroy();
        fail("The diagnostic OpenGL context cannot be made current.", false);
    }

    log::info("prepareGL /(6)");
    // The functions are looked up at run time through the probing context and called only while it
    // is current.
    auto getString = reinterpret_cast<GetString>(context.getProcAddress("glGetString"));
    auto getIntegerv = reinterpret_cast<GetIntegerv>(context.getProcAddress("glGetIntegerv"));
    ProgramStatistics& statistics = ProgramStatistics::instance();
    std::string renderer;
    // A null version string means that the context answers no queries. The statistics then stay
    // unset and the renderer name stays empty.
    if (getString != nullptr && getString(GlVersion) != nullptr) {
        const std::string vendor = glText(getString, GlVendor);
        renderer = glText(getString, GlRenderer);
        const std::string version = glText(getString, GlVersion);
        const std::string shading = glText(getString, GlShadingLanguageVersion);
        statistics.set(ProgramStatistics::GPUVendor, vendor);
        statistics.set(ProgramStatistics::GPUModel, renderer);
        statistics.set(ProgramStatistics::GLVersion, version);
        statistics.set(ProgramStatistics::GLShadingLanguageVersion, shading);
        log::info("OpenGL vendor: {}", vendor);
        log::info("OpenGL renderer: {}", renderer);
        log::info("OpenGL version: {}", version);
        log::info("OpenGL shading language version: {}", shading);
    }
    // Zero stands for an unknown version. If the query function is missing, or an old context does
    // not know these names and leaves the values alone, major remains 0 and the check for version
    // 4 fails.
    int major = 0;
    int minor = 0;
    if (getIntegerv != nullptr) {
        getIntegerv(GlMajorVersion, &major);
        getIntegerv(GlMinorVersion, &minor);
        statistics.set(ProgramStatistics::GLActualVersion, std::to_string(major) + "." + std::to_string(minor));
        log::info("OpenGL actually used version: {}.{}", major, minor);
    }
    log::info("prepareGL /(7)");
    const bool isES = context.isOpenGLES();
    // Everything needed has been read by now. Releasing context and surface here spares the two
    // checks below a cleanup of their own.
    context.doneCurrent();
    surface.destroy();
    // Tested before the version number, because OpenGL ES counts its versions separately: an ES
    // 3.2 context would otherwise be reported as an OpenGL that is too old.
    if (isES)
        fail("No OpenGL available on the system, only OpenGL ES which is not supported.", true);
    log::info("prepareGL /(8)");
    if (major < 4)
        fail("No OpenGL version 4.0 or higher is available on the system.", true);

    log::info("prepareGL /(9)");
    // The format for the real window. It still carries the core profile and version 4.3 set at the
    // top, even if the probe only succeeded with an older context.
    surfaceFormat.setRedBufferSize(8);
    surfaceFormat.setGreenBufferSize(8);
    surfaceFormat.setBlueBufferSize(8);
    surfaceFormat.setDepthBufferSize(24);
    surfaceFormat.setStencilBufferSize(8);
    surfaceFormat.setSamples(1);
    surfaceFormat.setStereo(false);
    surfaceFormat.setSwapBehavior(QSurfaceFormat::DefaultSwapBehavior);
    surfaceFormat.setSwapInterval(1);
    surfaceFormat.setOptions(QSurfaceFormat::FormatOptions());

    log::info("prepareGL /(10)");
    // Both calls have to come before the window gets its native surface, because a later change of
    // format does not affect a surface that exists.
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(surfaceFormat);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.gl=false"));
    // The software rasteriser compiles Qt Quick's shaders while the start goes on.
    if (isSoftwareRasteriser(renderer))
        mDrawingWarmUp = std::make_unique<QuickDrawingWarmUp>(*engine(), QUrl(QString::fromLatin1(DrawingSampleUrl)),
                                                              surfaceFormat, QSize(1280, 800));
    log::info("prepareGL finished");
}

// Only reads the settings; showEvent() applies them. On a first run the rectangle is null and the
// state invalid, which showEvent() takes as the signal for its defaults.
void ApplicationView::restoreViewGeometry()
{
    QSettings settings;
    const QVariant geometry = settings.value(QLatin1String(GeometryKey));
    mStoredGeometry = geometry.isValid() ? geometry.toRect() : QRect();
    mStoredWindowState = settings.value(QLatin1String(StateKey));
}

void ApplicationView::storeViewGeometry()
{
    // Until a frame has been requested the geometry is not what the user saw, and storing it would
    // overwrite the good values of the previous run.
    if (!mFirstFrameRequested)
        return;
    QSettings settings;
    // Stored as a plain int, the form that toWindowState() reads back.
    settings.setValue(QLatin1String(StateKey), static_cast<int>(windowStates()));
    settings.setValue(QLatin1String(GeometryKey), geometry());
}

// Null until the user interface has been loaded and whenever it has no item of that name, so the
// callers have to check.
QQuickItem* ApplicationView::graphicsLayer() const
{
    // Asked for every frame: the item is looked up once per loaded user interface.
    QQuickItem* root = rootObject();
    if (root == nullptr)
        return nullptr;
    // The cached item is dropped in two cases: it was destroyed, which empties the guarded
    // pointer, or another root object was loaded. A search that found nothing is repeated at the
    // next call.
    if (mGraphicsLayer.isNull() || mGraphicsLayerRoot != root) {
        mGraphicsLayer = root->findChild<QQuickItem*>(QStringLiteral("graphicsLayer"));
        mGraphicsLayerRoot = root;
    }
    return mGraphicsLayer.data();
}

// The cast gives null both for a missing item and for one of another type.
_3d::GraphicsLayer* ApplicationView::sceneLayer() const
{
    return qobject_cast<_3d::GraphicsLayer*>(graphicsLayer());
}

// With native handling this answers false whatever the real state is, as isMaximized() does too.
bool ApplicationView::isMinimized() const
{
    return !mNativeWindowHandling && (windowStates() & Qt::WindowMinimized);
}

// Full screen counts as maximised.
bool ApplicationView::isMaximized() const
{
    return !mNativeWindowHandling && (windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

QRectF ApplicationView::screenRect() const
{
    return QRectF(0, 0, width(), height());
}

// The signal goes out in both modes: with native handling it is all that happens here. Otherwise a
// real change of state emits it once more through onWindowStateChanged(), so receivers have to
// bear repeats. minimizeWindow() and normalizeWindow() work in the same way.
void ApplicationView::maximizeWindow()
{
    if (!mNativeWindowHandling)
        showMaximized();
    Q_EMIT windowSizeMaximized();
}

void ApplicationView::minimizeWindow()
{
    if (!mNativeWindowHandling)
        showMinimized();
    Q_EMIT windowSizeMinimized();
}

void ApplicationView::normalizeWindow()
{
    if (!mNativeWindowHandling)
        showNormal();
    Q_EMIT windowSizeRestored();
}

// A window without a screen is measured against itself, which leaves its size alone in
// fittedGeometry().
QRect ApplicationView::availableGeometry() const
{
    const QScreen* current = screen();
    return current != nullptr ? current->availableGeometry() : geometry();
}

// With native handling requests from drags are ignored; force lets through a change that the
// program itself needs, such as the one in onUIScaleChanged().
void ApplicationView::setGeom(QRect rect, bool force)
{
    if (mNativeWindowHandling && !force)
        return;
    setGeometry(fittedGeometry(rect));
}

// Moves only the right and bottom edges, so the top left corner stays put. QRect counts its last
// pixel as inside, hence the -1: from left 100 a width of 800 ends at 899. The screen limit is
// applied after the minimum and wins where the screen is smaller than the minimum size.
QRect ApplicationView::fittedGeometry(QRect rect) const
{
    if (rect.width() < mMinimumSize.width())
        rect.setRight(rect.left() + mMinimumSize.width() - 1);
    if (rect.height() < mMinimumSize.height())
        rect.setBottom(rect.top() + mMinimumSize.height() - 1);
    const QRect available = availableGeometry();
    if (rect.width() > available.width())
        rect.setRight(rect.left() + available.width() - 1);
    if (rect.height() > available.height())
        rect.setBottom(rect.top() + available.height() - 1);
    return rect;
}

QObject* ApplicationView::findQmlObject(const QString& qmlItemName, const QVariant& parent)
{
    if (!parent.isValid())
        return nullptr;
    // A variant that holds no item has to stop here, because findQmlItem() takes a null start as a
    // request to search the whole window.
    auto* item = qobject_cast<QQuickItem*>(parent.value<QObject*>());
    if (item == nullptr)
        return nullptr;
    return findQmlItem(qmlItemName, item);
}

QObject* ApplicationView::findQmlObject(const QString& qmlItemName)
{
    return findQmlObject(qmlItemName, QVariant());
}

// Searches depth first, testing an item before its children, so with repeated names the first in
// child order is returned. It follows the visual tree, not QObject ownership.
QQuickItem* ApplicationView::findQmlItem(const QString& name, QQuickItem* item) const
{
    if (item == nullptr)
        item = contentItem();
    if (item == nullptr)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findQmlItem(name, child))
            return found;
    }
    return nullptr;
}

// Delivers the event to the layer at once, without passing through the window, so
// mousePressEvent() and the items above the layer do not see it. No keyboard modifier is reported,
// even if one is held.
void ApplicationView::sendMouseEvent(QEvent::Type type, QPointF position, Qt::MouseButton button,
                                     Qt::MouseButtons buttons)
{
    QQuickItem* layer = graphicsLayer();
    if (layer == nullptr)
        return;
    QMouseEvent event(type, position, mapToGlobal(position.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(layer, &event);
}

void ApplicationView::sendMouseMoveEvent(float x, float y)
{
    sendMouseEvent(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::NoButton);
}

void ApplicationView::sendMouseHoverMoveEvent(float x, float y)
{
    QQuickItem* layer = graphicsLayer();
    if (layer == nullptr)
        return;
    // The old position is given one pixel to the right and below, so that the event describes a
    // real movement even when x and y are the same as last time.
    QHoverEvent event(QEvent::HoverMove, QPointF(x, y), QPointF(x + 1, y + 1));
    QCoreApplication::sendEvent(layer, &event);
}

void ApplicationView::sendMouseHoverEnterLeave(float x, float y, bool entered)
{
    QQuickItem* layer = graphicsLayer();
    if (layer == nullptr)
        return;
    QHoverEvent event(entered ? QEvent::HoverEnter : QEvent::HoverLeave, QPointF(x, y), QPointF(x + 1, y + 1));
    QCoreApplication::sendEvent(layer, &event);
}

void ApplicationView::sendPressEvent(float x, float y)
{
    sendMouseEvent(QEvent::MouseButtonPress, QPointF(x, y), Qt::LeftButton, Qt::NoButton);
}

void ApplicationView::sendReleaseEvent(float x, float y)
{
    sendMouseEvent(QEvent::MouseButtonRelease, QPointF(x, y), Qt::LeftButton, Qt::NoButton);
}

void ApplicationView::sendWheelEvent(float x, float y, int delta)
{
    QQuickItem* layer = graphicsLayer();
    if (layer == nullptr)
        return;
    // The delta is passed as a vertical angle in Qt's eighths of a degree, where 120 is one notch
    // of a common wheel; the pixel delta stays zero.
    QWheelEvent event(QPointF(x, y), QPointF(x, y), QPoint(0, 0), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized);
    QCoreApplication::sendEvent(layer, &event);
}

// The press is sent at once and the release 50 ms later from the event loop, so the click is not
// complete when this method returns.
void ApplicationView::sendClickEvent(float x, float y, Qt::MouseButton button)
{
    QQuickItem* layer = graphicsLayer();
    if (layer == nullptr)
        return;
    sendMouseEvent(QEvent::MouseButtonPress, QPointF(x, y), button, button);
    // The layer may be destroyed during those 50 ms; the guarded pointer then turns null instead
    // of dangling. With the view as the timer's context, the release is also dropped if the view
    // goes.
    QPointer<QQuickItem> target(layer);
    QTimer::singleShot(50, this, [this, target, x, y, button] {
        // If another user interface was loaded in between, its layer must not get a release for a
        // press it never saw.
        if (target.isNull() || target != graphicsLayer())
            return;
        sendMouseEvent(QEvent::MouseButtonRelease, QPointF(x, y), button, Qt::NoButton);
    });
}

void ApplicationView::sendLeftClickEvent(float x, float y)
{
    sendClickEvent(x, y, Qt::LeftButton);
}

void ApplicationView::sendRightClickEvent(float x, float y)
{
    sendClickEvent(x, y, Qt::RightButton);
}

void ApplicationView::sendMiddleClickEvent(float x, float y)
{
    sendClickEvent(x, y, Qt::MiddleButton);
}

// Sends the double-click event alone, without the press and release that surround it when a user
// double-clicks.
void ApplicationView::sendDoubleClickEvent(float x, float y)
{
    sendMouseEvent(QEvent::MouseButtonDblClick, QPointF(x, y), Qt::LeftButton, Qt::LeftButton);
}

void ApplicationView::setMousePosition(int x, int y)
{
    QCursor::setPos(x, y);
}

// The rectangle has to be in global coordinates, as the cursor position is. A variant that holds
// no rectangle converts to an empty one, which contains nothing.
bool ApplicationView::containsMouse(const QVariant& globalRect) const
{
    return globalRect.toRect().contains(QCursor::pos());
}

// Resizing works only between pressed() and released(), when the recorded press position and size
// belong to the current drag.
bool ApplicationView::canResize() const
{
    return mPressed && !isMinimized();
}

// Where the platform can resize the window itself, startSystemResize() takes over and nothing is
// computed here; the other resize methods begin the same way. Otherwise only the left edge follows
// the pointer. Pressed at x 105 with a left offset of 5 and a width of 800, the window spans 100
// to 899; at x 55 it spans 50 to 899.
void ApplicationView::setWindowWidthLeft(int x, int)
{
    if (!canResize() || startSystemResize(Qt::LeftEdge))
        return;
    const QPoint p = mPressPosition;
    setGeom(QRect(QPoint(x - mOffsetLeft, p.y() - mOffsetTop),
                  QPoint(p.x() - mOffsetLeft + mPressSize.width() - 1, p.y() - mOffsetTop + mPressSize.height() - 1)),
            false);
}

// The right offset is the distance from the pointer to the window's right end. Pressed at 895 with
// an offset of 5 and a width of 800, the left edge works out as 895 + 5 - 800 = 100 and stays
// there; at x 945 the right edge becomes 949 and the width 850.
void ApplicationView::setWindowWidthRight(int x, int)
{
    if (!canResize() || startSystemResize(Qt::RightEdge))
        return;
    const QPoint p = mPressPosition;
    setGeom(QRect(QPoint(p.x() + mOffsetRight - mPressSize.width(), p.y() - mOffsetTop),
                  QPoint(x + mOffsetRight - 1, p.y() - mOffsetTop + mPressSize.height() - 1)),
            false);
}

// The bottom edge is rebuilt from the press data and stays fixed. Pressed at y 103 with a top
// offset of 3 and a height of 600 it lies at 699; at y 53 the top becomes 50 and the height 650.
void ApplicationView::setWindowHeightTop(int, int y)
{
    if (!canResize() || startSystemResize(Qt::TopEdge))
        return;
    const QPoint p = mPressPosition;
    setGeom(QRect(QPoint(p.x() - mOffsetLeft, y - mOffsetTop),
                  QPoint(p.x() - mOffsetLeft + mPressSize.width() - 1, p.y() + mPressSize.height() - mOffsetTop - 1)),
            false);
}

// The top edge comes from the press position, the bottom offset and the height at the press, so it
// does not drift while the bottom follows the pointer.
void ApplicationView::setWindowHeightBottom(int, int y)
{
    if (!canResize() || startSystemResize(Qt::BottomEdge))
        return;
    const QPoint p = mPressPosition;
    setGeom(QRect(QPoint(p.x() - mOffsetLeft, p.y() + mOffsetBottom - mPressSize.height()),
                  QPoint(p.x() - mOffsetLeft + mPressSize.width() - 1, y + mOffsetBottom - 1)),
            false);
}

// A corner moves two edges at once, and the opposite corner is computed from the press data. Using
// that data rather than the current geometry keeps rounding and size limits from adding up over a
// drag.
void ApplicationView::setWindowTopLeft(int x, int y)
{
    if (!canResize() || startSystemResize(Qt::TopEdge | Qt::LeftEdge))
        return;
    const QPoint p = mPressPosition;
    setGeom(QRect(QPoint(x - mOffsetLeft, y - mOffsetTop),
                  QPoint(p.x() + mPressSize.width() - mOffsetLeft - 1, p.y() + mPressSize.height() - mOffsetTop - 1)),
            false);
}

// The bottom left corner stays in place: its x comes from the right offset and the width at the
// press, its y from the top offset and the height.
void ApplicationView::setWindowTopRight(int x, int y)
{
    if (!canResize() || startSystemResize(Qt::TopEdge | Qt::RightEdge))
        return;
    const QPoint p = mPressPosition;
    setGeom(QRect(QPoint(p.x() + mOffsetRight - mPressSize.width(), y - mOffsetTop),
                  QPoint(x + mOffsetRight - 1, p.y() + mPressSize.height() - mOffsetTop - 1)),
            false);
}

// Here the fixed corner is the top left one, found by going back from the press position by the
// whole size.
void ApplicationView::setWindowBottomRight(int x, int y)
{
    if (!canResize() || startSystemResize(Qt::BottomEdge | Qt::RightEdge))
        return;
    const QPoint p = mPressPosition;
    setGeom(QRect(QPoint(p.x() + mOffsetRight - mPressSize.width(), p.y() + mOffsetBottom - mPressSize.height()),
                  QPoint(x + mOffsetRight - 1, y + mOffsetBottom - 1)),
            false);
}

// The top right corner stays in place while the left and bottom edges follow the pointer.
void ApplicationView::setWindowBottomLeft(int x, int y)
{
    if (!canResize() || startSystemResize(Qt::BottomEdge | Qt::LeftEdge))
        return;
    const QPoint p = mPressPosition;
    setGeom(QRect(QPoint(x - mOffsetLeft, p.y() + mOffsetBottom - mPressSize.height()),
                  QPoint(p.x() + mPressSize.width() - mOffsetLeft - 1, y + mOffsetBottom - 1)),
            false);
}

// Takes the distances from the pointer to the window's left, top, right and bottom edges, and also
// records the current size. It has to be called at the start of a drag, before the size changes,
// because the resize methods derive the fixed edges from that size.
void ApplicationView::setOffset(int x, int y, int x2, int y2)
{
    mOffsetLeft = x;
    mOffsetTop = y;
    mOffsetRight = x2;
    mOffsetBottom = y2;
    mPressSize = size();
}

// The position must be in the same coordinates as those passed to the setWindow methods later,
// since both enter the same sums.
void ApplicationView::pressed(int x, int y)
{
    mPressed = true;
    mPressPosition = QPoint(x, y);
}

// A window dropped with its top above the desktop's zero line is moved down to it, so that its
// upper edge can be grabbed again. This goes through setGeom() without force and so does nothing
// with native handling.
void ApplicationView::released()
{
    if (y() < 0) {
        QRect rect = geometry();
        rect.moveTop(0);
        setGeom(rect, false);
    }
    mPressed = false;
    mRestoredWhileDragging = false;
}

void ApplicationView::setWindowPos(int x, int y)
{
    if (!mPressed)
        return;
    if (startSystemMove()) {
        // The platform now does the moving; what remains is to leave the maximised state and tell
        // the user interface.
        if (windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            if (!mNativeWindowHandling)
                showNormal();
            Q_EMIT windowSizeRestored();
        }
        return;
    }
    // A press without movement must not restore a maximised window, so the very first position is
    // ignored.
    if (QPoint(x, y) == mPressPosition)
        return;
    // Dragging a maximised window restores it first. The size is then read again, because the one
    // taken at the press was that of the maximised window.
    if (windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        setWindowStates(Qt::WindowNoState);
        mPressSize = size();
        mRestoredWhileDragging = true;
    }
    // After such a restore the old left offset may lie outside the smaller window, so the window
    // is centred under the pointer: with x 1000 and a width of 800 its left is 600. The flag lasts
    // until released(), so that the window does not jump during the rest of the drag.
    const int left = mRestoredWhileDragging ? x - mPressSize.width() / 2 : x - mOffsetLeft;
    setGeom(QRect(QPoint(left, y - mOffsetTop), mPressSize), false);
}

// Relative to the screen the window is on: at (2020, 50) on a screen that begins at (1920, 0) the
// result is (100, 50).
QPoint ApplicationView::windowPosition() const
{
    const QScreen* current = screen();
    return current != nullptr ? position() - current->geometry().topLeft() : position();
}

QPoint ApplicationView::windowPositionScreenRelative() const
{
    return position();
}

// Switches between maximised and normal. With native handling the state is not examined and only
// the maximise signal is sent.
void ApplicationView::restoreMaximizeWindow()
{
    if (mNativeWindowHandling) {
        Q_EMIT windowSizeMaximized();
        return;
    }
    if (windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        showNormal();
        Q_EMIT windowSizeRestored();
    } else {
        showMaximized();
        Q_EMIT windowSizeMaximized();
    }
}

// Available sizes leave out areas such as a taskbar, while the plain screen sizes further down
// include them. This method and the five after it fall back to the window's own geometry when it
// has no screen.
int ApplicationView::availableScreenWidth() const
{
    return screen() != nullptr ? screen()->availableGeometry().width() : width();
}

int ApplicationView::availableScreenHeight() const
{
    return screen() != nullptr ? screen()->availableGeometry().height() : height();
}

int ApplicationView::screenWidth() const
{
    return screen() != nullptr ? screen()->geometry().width() : width();
}

int ApplicationView::screenHeight() const
{
    return screen() != nullptr ? screen()->geometry().height() : height();
}

int ApplicationView::screenLeft() const
{
    return screen() != nullptr ? screen()->geometry().left() : x();
}

int ApplicationView::screenTop() const
{
    return screen() != nullptr ? screen()->geometry().top() : y();
}

void ApplicationView::mouseEntered(int type)
{
    mHoveredHandle = type;
}

// When the pointer crosses from one handle to the next, the new one may report its entry before
// the old one reports its exit. Comparing the type keeps the late exit from clearing the new
// handle.
void ApplicationView::mouseExited(int type)
{
    if (mHoveredHandle == type)
        mHoveredHandle = HandleBar_None;
}

// The minimum size follows the interface scale. The change is forced, so a window that has become
// too small grows with native handling as well; the current height is passed on because
// fittedGeometry() raises it where needed.
void ApplicationView::onUIScaleChanged(float scale)
{
    mMinimumSize = QSize(static_cast<int>(BaseMinimumWidth * scale), static_cast<int>(BaseMinimumHeight * scale));
    setMinimumSize(mMinimumSize);
    if (width() < mMinimumSize.width() || height() < mMinimumSize.height()) {
        const QRect current = geometry();
        setGeom(QRect(current.left(), current.top(), mMinimumSize.width(), current.height()), true);
    }
}

// Before the user interface is loaded there is no layer to tell, and only the member records the
// wish.
void ApplicationView::setRenderingPaused(bool paused)
{
    mRenderingPaused = paused;
    if (_3d::GraphicsLayer* layer = sceneLayer())
        layer->setRenderingPaused(paused);
}

void ApplicationView::setTitleBarClicked(bool clicked)
{
    mTitleBarClicked = clicked;
}

// A close request does not close the window: it is ignored and passed on as a signal, so that
// whoever receives it decides, for instance after asking about unsaved work. The base class does
// not get to see it.
bool ApplicationView::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        onFrameRequested();
    } else if (event->type() == QEvent::Close) {
        event->ignore();
        Q_EMIT closeRequested();
        return true;
    }
    return QQuickView::event(event);
}

// Reached from update requests and from swapped frames; the flag lets only the first one on a
// visible window through, so windowShown is emitted at most once. The same flag allows
// storeViewGeometry() to write.
void ApplicationView::onFrameRequested()
{
    if (!isVisible() || mFirstFrameRequested)
        return;
    mFirstFrameRequested = true;
    if (mShowHandled)
        Q_EMIT windowShown();
}

void ApplicationView::showEvent(QShowEvent* event)
{
    // Before the window's first frame: a shader compiled on both threads at once is found by neither.
    mDrawingWarmUp.reset();
    QRect stored = mStoredGeometry;
    // An inverted rectangle from the settings is treated like a missing one.
    if (stored.right() < stored.left() || stored.bottom() < stored.top())
        stored = QRect();
    const QRect available = availableGeometry();
    // One of the top corners has to be on the available area, or the window could not be grabbed.
    // A rectangle stored at x 2500 on a second monitor fails this on a single screen 1920 wide.
    if (!stored.isNull() && (available.contains(stored.topLeft()) || available.contains(stored.topRight()))) {
        setGeometry(stored);
    } else {
        // Three quarters of the available size, centred: an area of 1920 by 1080 gives a window of
        // 1440 by 810 at (240, 135).
        resize(3 * available.width() / 4, 3 * available.height() / 4);
        setPosition((available.width() - width()) / 2, (available.height() - height()) / 2);
    }
    Qt::WindowState state = Qt::WindowNoState;
    const bool valid = mStoredWindowState.isValid();
    const bool converts = valid && toWindowState(mStoredWindowState, state);
    // The window starts in its normal state only if a state was stored and it is neither maximised
    // nor full screen, or cannot be read. With no stored state, as on a first run, it starts
    // maximised, and a stored full screen also comes back as maximised.
    if (valid && (!converts || !(state & (Qt::WindowMaximized | Qt::WindowFullScreen)))) {
        mShowHandled = true;
    } else {
        if (!mNativeWindowHandling)
            setWindowStates(Qt::WindowMaximized);
        Q_EMIT windowSizeMaximized();
        mShowHandled = true;
    }
    QQuickView::showEvent(event);
    // The threaded scene graph draws the first frame on exposure without an update request of
    // the window; asking for one makes the first frame known either way.
    requestUpdate();
}

void ApplicationView::keyPressEvent(QKeyEvent* event)
{
    // A control that steps with the keys (a slider's arrows, Home and End) says so: the keys it
    // handles stay its own, the window's shortcuts take the ones it leaves. Elsewhere the window's
    // shortcuts come first (a combo box keeps no Home that would change its choice).
    const QQuickItem* focused = activeFocusItem();
    const bool controlFirst = focused != nullptr && focused->property(KeepsItsKeysProperty).toBool();
    // Key events arrive marked as accepted. The mark is cleared so that afterwards it tells
    // whether somebody really took the key.
    event->setAccepted(false);
    // Behind a modal dialog or popup (one that leaves the keyboard where it was, the progress of a
    // slice) the window's commands wait: a key reaches them only from inside a dialog.
    if ((focused == nullptr || inMainWindow(focused)) && !modaldialogs::shown(*this).isEmpty()) {
        QQuickView::keyPressEvent(event);
        return;
    }
    // The control gets the key first. If it leaves the key, the mark is cleared again before the
    // shortcuts are tried.
    if (controlFirst) {
        QQuickView::keyPressEvent(event);
        if (event->isAccepted())
            return;
        event->setAccepted(false);
    }
    Q_EMIT onKeyPressEvent(event);
    // A control that went first has already seen the key and must not get it twice; any other gets
    // what the shortcuts left over.
    if (!controlFirst && !event->isAccepted())
        QQuickView::keyPressEvent(event);
}

void ApplicationView::mousePressEvent(QMouseEvent* event)
{
    // Done before the press is delivered, so that an open field is dealt with before the press can
    // change the focus or act on its value.
    endFieldEditingOutside(*this, event->localPos());
    QQuickView::mousePressEvent(event);
    // Has to follow the delivery, because only then is it known which item grabbed the mouse.
    scenekeyboard::afterPress(*this, mouseGrabberItem());
}

// Unlike a press, a release reaches both the window and the focused item, whether or not it was
// accepted.
void ApplicationView::keyReleaseEvent(QKeyEvent* event)
{
    Q_EMIT onKeyReleaseEvent(event);
    QQuickView::keyReleaseEvent(event);
}

void ApplicationView::onStatusChanged(QQuickView::Status status)
{
    switch (status) {
    case QQuickView::Null: log::info("QML unloaded"); break;
    case QQuickView::Loading: log::info("Loading QML from network..."); break;
    case QQuickView::Error: log::info("Loading QML... error"); break;
    case QQuickView::Ready:
        log::info("Loading QML... done");
        // Set before the signal, so that receivers of loaded() already find the view marked as
        // loaded. A missing graphics layer is logged but does not stop the start.
        mLoaded = true;
        if (graphicsLayer() == nullptr)
            log::error("No GraphicsLayer present!");
        Q_EMIT loaded();
        break;
    }
}

namespace {

// Whether the item lies inside one whose fields' values are undo steps of the window.
bool fieldsAreUndone(const QQuickItem* item)
{
    // The item itself counts, then each parent up to the root. A property that an item does not
    // have converts to false, and a null item gives false at once.
    for (; item != nullptr; item = item->parentItem())
        if (item->property(ApplicationView::FieldsAreUndoneProperty).toBool())
            return true;
    return false;
}

} // namespace

// At most one of the first three signals carries true: the 3D layer, another part of the main
// window, or a text field in it. The undo signal is independent and can be true together with the
// text field one. All four go out at every change, so that a receiver also learns when its case
// has ended; with no focus object all are false.
void ApplicationView::onFocusObjectChanged(QObject* object)
{
    QQuickItem* layer = graphicsLayer();
    const bool view = layer != nullptr && object == layer;
    const auto* item = qobject_cast<const QQuickItem*>(object);
    const bool mainWindow = inMainWindow(item);
    // inMainWindow() is false for null, so the test before it guards the dereference of item; the
    // order of the conditions matters.
    const bool window = !view && (object == this || (mainWindow && !editsText(*item)));
    const bool textField = !view && mainWindow && editsText(*item);
    // In a dialog too (the settings dialog's strategies): its rows' values are steps of the window.
    const bool undoField = !view && item != nullptr && editsText(*item) && fieldsAreUndone(item);
    Q_EMIT onFocusChanged(view);
    Q_EMIT onWindowFocusChanged(window);
    Q_EMIT onTextFieldFocusChanged(textField);
    Q_EMIT onUndoFieldFocusChanged(undoField);
}

// The window's content item counts although it lies above the named main window item. Otherwise
// the item or one of its parents must bear that name, so dialogs placed outside it do not belong
// to the main window.
bool ApplicationView::inMainWindow(const QQuickItem* item) const
{
    if (item != nullptr && item == contentItem())
        return true;
    for (; item != nullptr; item = item->parentItem())
        if (item->objectName() == QLatin1String(MainWindowItemName))
            return true;
    return false;
}

// Falls back to the content item when no interface is loaded or its root lies outside the main
// window item.
QQuickItem* ApplicationView::windowKeyboardItem() const
{
    QQuickItem* own = rootObject();
    return own != nullptr && inMainWindow(own) ? own : contentItem();
}

void ApplicationView::giveKeyboardToWindow()
{
    windowKeyboardItem()->forceActiveFocus(Qt::OtherFocusReason);
}

bool ApplicationView::textFieldHasFocus() const
{
    const QQuickItem* focused = activeFocusItem();
    return focused != nullptr && editsText(*focused);
}

void ApplicationView::onHeightChanged(int height)
{
    if (mNativeWindowHandling)
        return;
    const int available = availableScreenHeight();
    // Setting the height calls this method again with the available height, which no longer
    // exceeds the limit, so the repetition ends there.
    if (height > available)
        setHeight(available);
}

void ApplicationView::onWindowStateChanged(Qt::WindowState state)
{
    // A window minimised while maximised comes back maximised, whoever restores it (the window
    // manager's taskbar reports the plain state).
    if (state == Qt::WindowMinimized) {
        // Relies on mLastWindowState still holding the state before this change, which is why that
        // member is updated only further down.
        mMaximizedBeforeMinimize = mLastWindowState == Qt::WindowMaximized;
    } else if (state == Qt::WindowNoState && mLastWindowState == Qt::WindowMinimized && mMaximizedBeforeMinimize &&
               !mNativeWindowHandling) {
        mMaximizedBeforeMinimize = false;
        // Updated before showMaximized(), because that call can enter this method again and must
        // find the plain state as the last one. The return skips the restored signal; the nested
        // change reports the maximised state.
        mLastWindowState = state;
        showMaximized();
        return;
    }
    mLastWindowState = state;
    switch (state) {
    case Qt::WindowNoState: Q_EMIT windowSizeRestored(); break;
    case Qt::WindowMinimized: Q_EMIT windowSizeMinimized(); break;
    case Qt::WindowMaximized: Q_EMIT windowSizeMaximized(); break;
    case Qt::WindowFullScreen: Q_EMIT windowSizeFullScreen(); break;
    default: break;
    }
    // The limit on the height is checked again, since a change of state can bring back a size
    // taller than the screen allows.
    onHeightChanged(height());
}

// Runs on the GUI thread before each frame is handed to the scene graph, so the layer can advance
// its animations in time for that frame.
void ApplicationView::onAfterAnimating()
{
    if (_3d::GraphicsLayer* layer = sceneLayer())
        layer->doAnimate();
}

} // namespace tarn::app
