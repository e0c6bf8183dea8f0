#pragma once

#include <memory>

#include <QCursor>
#include <QRectF>
#include <QSize>

#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/SceneView.h"

namespace tarn::test {

// A window for the interaction handlers: a graphics layer of the given size that no window shows
// (none at all when made without one), its rectangle and the last cursor set.
class SceneViewStandIn : public app::SceneView {
public:
    SceneViewStandIn(bool withLayer, QSize size) : mSize(size)
    {
        if (withLayer) {
            mLayer = std::make_unique<_3d::GraphicsLayer>();
            mLayer->setSize(QSizeF(size));
        }
    }
    _3d::GraphicsLayer* sceneLayer() const override { return mLayer.get(); }
    QRectF sceneRect() const override { return QRectF(QPointF(0, 0), QSizeF(mSize)); }
    QSize sceneWindowSize() const override { return mSize; }
    void setSceneCursor(const QCursor& cursor) override { mCursor = cursor.shape(); }
    Qt::CursorShape cursor() const { return mCursor; }

private:
    QSize mSize;
    std::unique_ptr<_3d::GraphicsLayer> mLayer;
    Qt::CursorShape mCursor = Qt::BlankCursor;
};

} // namespace tarn::test
