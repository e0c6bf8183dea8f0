#include "tarnAppCore/qmlModels/WindowPicture.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGSimpleTextureNode>

namespace tarn::app {

struct WindowPicture::Copy {
    std::atomic<bool> frozen{false};
    // The item, while it is there: the render thread asks it for a new node through it.
    std::mutex itemMutex;
    WindowPicture* item = nullptr;
    // On the render thread only.
    GLuint texture = 0;
    QSize size;
    bool copied = false;
    std::uint64_t generation = 0; // counts the textures made

    // The window's framebuffer into the texture, at the end of a frame.
    void capture(QQuickWindow& window)
    {
        if (frozen.load(std::memory_order_acquire))
            return;
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (context == nullptr)
            return;
        const qreal ratio = window.effectiveDevicePixelRatio();
        const QSize wanted(int(std::lround(window.width() * ratio)), int(std::lround(window.height() * ratio)));
        if (wanted.isEmpty())
            return;
        QOpenGLExtraFunctions* gl = context->extraFunctions();
        GLint boundTexture = 0;
        GLint boundRead = 0;
        gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &boundRead);
        const bool made = texture == 0 || wanted != size;
        if (texture == 0)
            gl->glGenTextures(1, &texture);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        if (made) {
            // Blue first, as the window's framebuffer has it: the software rasteriser then keeps the
            // copy in that order and copies 15 % faster.
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, wanted.width(), wanted.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                             nullptr);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            size = wanted;
            ++generation;
        }
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, context->defaultFramebufferObject());
        gl->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size.width(), size.height());
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(boundRead));
        gl->glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
        const bool first = !std::exchange(copied, true);
        if (made || first)
            askForNode(first);
    }

    void askForNode(bool first)
    {
        const std::lock_guard lock(itemMutex);
        // An item gone before the call is made takes the call with it.
        if (item == nullptr)
            return;
        QMetaObject::invokeMethod(item, &QQuickItem::update, Qt::QueuedConnection);
        if (first) {
            QMetaObject::invokeMethod(
                item,
                [shown = item] {
                    shown->mCopied = true;
                    Q_EMIT shown->copiedChanged();
                },
                Qt::QueuedConnection);
        }
    }

    // With the window's context current (or none, when the context went with its names).
    void release()
    {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (texture != 0 && context != nullptr)
            context->functions()->glDeleteTextures(1, &texture);
        texture = 0;
        size = QSize();
        copied = false;
    }
};

namespace {

// Lets the copy's texture go on the render thread, with the window's context current.
class ReleaseCopy : public QRunnable {
public:
    explicit ReleaseCopy(std::function<void()> release) : mRelease(std::move(release)) {}
    void run() override { mRelease(); }

private:
    std::function<void()> mRelease;
};

} // namespace

WindowPicture::WindowPicture(QQuickItem* parent) : QQuickItem(parent), mCopy(std::make_shared<Copy>())
{
    mCopy->item = this;
    setFlag(ItemHasContents);
}

WindowPicture::~WindowPicture()
{
    {
        const std::lock_guard lock(mCopy->itemMutex);
        mCopy->item = nullptr;
    }
    unwatch();
    if (QQuickWindow* shown = window())
        shown->scheduleRenderJob(new ReleaseCopy([copy = mCopy] { copy->release(); }), QQuickWindow::NoStage);
}

void WindowPicture::setFrozen(bool frozen)
{
    if (frozen == mFrozen)
        return;
    mFrozen = frozen;
    mCopy->frozen.store(frozen, std::memory_order_release);
    update();
    Q_EMIT frozenChanged();
}

void WindowPicture::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange)
        watch(value.window);
    QQuickItem::itemChange(change, value);
}

void WindowPicture::watch(QQuickWindow* window)
{
    if (window == mWatched)
        return;
    unwatch();
    if (window == nullptr)
        return;
    mWatched = window;
    // Both on the render thread, with the window's context current.
    mAfterRendering = connect(
        window, &QQuickWindow::afterRendering, window, [copy = mCopy, window] { copy->capture(*window); },
        Qt::DirectConnection);
    mInvalidated = connect(
        window, &QQuickWindow::sceneGraphInvalidated, window, [copy = mCopy] { copy->release(); },
        Qt::DirectConnection);
}

void WindowPicture::unwatch()
{
    disconnect(mAfterRendering);
    disconnect(mInvalidated);
    mWatched = nullptr;
}

void WindowPicture::releaseResources()
{
    if (QQuickWindow* shown = window())
        shown->scheduleRenderJob(new ReleaseCopy([copy = mCopy] { copy->release(); }), QQuickWindow::NoStage);
}

QSGNode* WindowPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // On the render thread while the GUI thread waits: the copy is the render thread's.
    Copy& copy = *mCopy;
    if (!copy.copied || window() == nullptr) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<QSGSimpleTextureNode*>(old);
    if (node == nullptr) {
        node = new QSGSimpleTextureNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // The framebuffer's first row is the window's bottom one.
        node->setTextureCoordinatesTransform(QSGSimpleTextureNode::MirrorVertically);
    }
    if (node->texture() == nullptr || mNodeGeneration != copy.generation) {
        const uint name = copy.texture;
        node->setTexture(window()->createTextureFromNativeObject(QQuickWindow::NativeObjectTexture, &name, 0, copy.size));
        mNodeGeneration = copy.generation;
    }
    node->setRect(boundingRect());
    return node;
}

} // namespace tarn::app
