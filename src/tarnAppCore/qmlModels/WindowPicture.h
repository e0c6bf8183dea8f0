#pragma once

#include <cstdint>
#include <memory>

#include <QMetaObject>
#include <QQuickItem>

class QQuickWindow;

namespace tarn::app {

// The window's picture as its last frame drew it, for an effect over the whole window that must
// not draw the window's items again (the blur behind popups: drawing every item of the window into
// a texture costs a software rasteriser a new variant of each item's shader). At the end of every
// frame drawn while it is not frozen, the window's framebuffer is copied into a texture of its own;
// the item shows that texture stretched over itself. A frozen picture keeps the last frame drawn
// before it froze, so that what appears in the frame that freezes it (a popup) is not in it.
// Until a frame was copied it shows nothing.
class WindowPicture : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(bool frozen READ frozen WRITE setFrozen NOTIFY frozenChanged)
    // Whether a frame was copied yet (set on this thread once the render thread has copied one).
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    explicit WindowPicture(QQuickItem* parent = nullptr);
    ~WindowPicture() override;

    bool frozen() const { return mFrozen; }
    void setFrozen(bool frozen);
    bool copied() const { return mCopied; }

Q_SIGNALS:
    void frozenChanged();
    void copiedChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void releaseResources() override;

private:
    // The copy's texture and state, used on the render thread only (but for the frozen flag).
    struct Copy;

    void watch(QQuickWindow* window);
    void unwatch();

    std::shared_ptr<Copy> mCopy;
    QQuickWindow* mWatched = nullptr;
    QMetaObject::Connection mAfterRendering;
    QMetaObject::Connection mInvalidated;
    // The copy's texture (its generation) that the node shows; in updatePaintNode only.
    std::uint64_t mNodeGeneration = 0;
    bool mFrozen = false;
    bool mCopied = false;
};

} // namespace tarn::app
