#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QSurfaceFormat>
#include <QThread>
#include <QUrl>

class QOffscreenSurface;
class QOpenGLContext;
class QQmlComponent;
class QQmlEngine;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;

namespace tarn::app {

// Whether the OpenGL renderer's name is one of Mesa's software rasterisers.
bool isSoftwareRasteriser(const std::string& rendererName);

// Qt Quick's drawing of a sample of the window's items (DrawingSample.qml), done once off screen
// on a thread of its own while the GUI thread goes on with the start. A software rasteriser
// compiles a shader variant for every material, state and target format the first time it is
// drawn and keeps it in Mesa's shader cache; the window's first frame, which the GUI thread waits
// for whole, then finds most of Qt Quick's variants there. The surface has the window's format,
// so that the variants are the window's. Made and finished on the GUI thread; whatever fails is
// logged and leaves the start as it was without it.
class QuickDrawingWarmUp {
public:
    QuickDrawingWarmUp(QQmlEngine& engine, const QUrl& sample, const QSurfaceFormat& format, QSize size);
    // Finishes first.
    ~QuickDrawingWarmUp();
    QuickDrawingWarmUp(const QuickDrawingWarmUp&) = delete;
    QuickDrawingWarmUp& operator=(const QuickDrawingWarmUp&) = delete;

    // Waits for the drawing (before the window shows: a variant compiled twice at once is found
    // by neither) and gives everything back. Once; later calls do nothing.
    void finish();
    bool drawn() const { return mDrawn.load(); }

private:
    // Runs the calls queued to it on the drawing thread.
    class Worker : public QObject { };

    void startOnWorker(const QSurfaceFormat& format);
    void drawOnWorker();
    void releaseOnWorker();

    QThread mThread;
    Worker mWorker;
    std::mutex mMutex;
    std::condition_variable mSynchronised;
    bool mSynchronising = false; // guarded by mMutex
    bool mStarted = false;
    bool mFinished = false;
    std::atomic<bool> mDrawn {false}; // set on the drawing thread
    QOffscreenSurface* mSurface = nullptr;
    QQuickRenderControl* mControl = nullptr;
    QQuickWindow* mWindow = nullptr;
    QOpenGLContext* mContext = nullptr; // made, used and deleted on the drawing thread
    QQmlComponent* mComponent = nullptr;
    QQuickItem* mRoot = nullptr;
    QElapsedTimer mClock; // from the beginning
};

} // namespace tarn::app
