/*
 * Splits one off-screen drawing between the GUI thread, which makes the surface, window and items,
 * and a second thread, which owns the OpenGL context and renders. The constructor queues the
 * context's set-up, then the drawing, and waits only until the items are synchronised; the
 * rendering goes on after it returns. finish queues the release behind both, joins the thread and
 * only then deletes the GUI thread's objects. The queue's order keeps these steps apart, while
 * mMutex covers just the synchronising.
 */
#include "tarnAppCore/application/QuickDrawingWarmUp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>

#include "core/log.h"

namespace tarn::app {

// Looks for the name anywhere in the text, minding case: "llvmpipe (LLVM, 256 bits)" matches,
// "LLVMPIPE" does not.
bool isSoftwareRasteriser(const std::string& rendererName)
{
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (rendererName.find(name) != std::string::npos)
            return true;
    return false;
}

QuickDrawingWarmUp::QuickDrawingWarmUp(QQmlEngine& engine, const QUrl& sample, const QSurfaceFormat& format, QSize size)
{
    mClock.start();
    // Made here because Qt wants offscreen surfaces created on the GUI thread; the drawing thread
    // only makes its context current on it.
    mSurface = new QOffscreenSurface();
    mSurface->setFormat(format);
    mSurface->create();
    if (!mSurface->isValid()) {
        log::info("Drawing warm-up: no offscreen surface; the window draws without it");
        return;
    }
    mControl = new QQuickRenderControl();
    mWindow = new QQuickWindow(mControl);
    mWindow->setGeometry(QRect(QPoint(0, 0), size));
    mControl->prepareThread(&mThread);
    mWorker.moveToThread(&mThread);
    mThread.start();
    // From here on finish has a thread to stop, even if the sample fails below.
    mStarted = true;
    QMetaObject::invokeMethod(
        &mWorker, [this, format] { startOnWorker(format); }, Qt::QueuedConnection);

    mComponent = new QQmlComponent(&engine, sample, QQmlComponent::PreferSynchronous);
    QObject* object = mComponent->isReady() ? mComponent->create() : nullptr;
    mRoot = qobject_cast<QQuickItem*>(object);
    if (mRoot == nullptr) {
        delete object;
        log::info("Drawing warm-up: the sample cannot be made ({}); the window draws without it",
            mComponent->errorString().trimmed().toStdString());
        return;
    }
    mRoot->setParentItem(mWindow->contentItem());
    mRoot->setSize(QSizeF(size));
    mControl->polishItems();
    // The drawing thread takes the items over while this thread waits, then draws on its own.
    std::unique_lock lock(mMutex);
    // Set under the lock before the drawing is queued. The worker needs the same lock to clear it,
    // so its signal cannot slip by before the wait begins.
    mSynchronising = true;
    QMetaObject::invokeMethod(
        &mWorker, [this] { drawOnWorker(); }, Qt::QueuedConnection);
    mSynchronised.wait(lock, [this] { return !mSynchronising; });
}

QuickDrawingWarmUp::~QuickDrawingWarmUp()
{
    finish();
}

void QuickDrawingWarmUp::startOnWorker(const QSurfaceFormat& format)
{
    auto* context = new QOpenGLContext();
    context->setFormat(format);
    if (!context->create() || !context->makeCurrent(mSurface)) {
        // mContext stays null, which is how drawOnWorker and releaseOnWorker learn that there is
        // nothing to draw or release.
        delete context;
        log::info("Drawing warm-up: no OpenGL context; the window draws without it");
        return;
    }
    mContext = context;
    mControl->initialize(mContext);
}

void QuickDrawingWarmUp::drawOnWorker()
{
    std::unique_lock lock(mMutex);
    const bool current = mContext != nullptr && mContext->makeCurrent(mSurface);
    if (current)
        mControl->sync();
    // Cleared even when there was no context to draw with, or the constructor would wait for ever.
    mSynchronising = false;
    lock.unlock();
    mSynchronised.notify_one();
    if (!current)
        return;
    mControl->render();
    // The driver compiles as it draws: done when the drawing is.
    mContext->functions()->glFinish();
    mDrawn.store(true);
}

void QuickDrawingWarmUp::releaseOnWorker()
{
    if (mContext != nullptr) {
        if (mContext->makeCurrent(mSurface))
            mControl->invalidate();
        mContext->doneCurrent();
        delete mContext;
        mContext = nullptr;
    }
    // Qt lets an object be moved only from the thread it lives in, so the worker moves itself back
    // before its thread ends.
    mWorker.moveToThread(QCoreApplication::instance()->thread());
    mThread.quit();
}

void QuickDrawingWarmUp::finish()
{
    if (mFinished)
        return;
    mFinished = true;
    const qint64 waitFrom = mClock.elapsed();
    if (mStarted) {
        QMetaObject::invokeMethod(
            &mWorker, [this] { releaseOnWorker(); }, Qt::QueuedConnection);
        mThread.wait();
    }
    const qint64 waited = mClock.elapsed() - waitFrom;
    // The render control before the items and the window it draws.
    delete mControl;
    delete mRoot;
    delete mComponent;
    delete mWindow;
    delete mSurface;
    mControl = nullptr;
    mRoot = nullptr;
    mComponent = nullptr;
    mWindow = nullptr;
    mSurface = nullptr;
    if (mDrawn)
        log::info("Drawing warm-up: done {} ms after it began, the window waited {} ms for it",
            mClock.elapsed(), waited);
}

} // namespace tarn::app
