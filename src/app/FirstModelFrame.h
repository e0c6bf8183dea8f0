#pragma once

#include <atomic>
#include <memory>

#include <QMetaObject>
#include <QObject>

class QQuickWindow;

namespace tarn::_3d {
struct ResourceUploadCounts;
} // namespace tarn::_3d

namespace tarn::app {

// Logs, once per run, how long after the process start the window first drew a frame that shows
// the models of the first finished import: the first frame synchronised after arm() with no mesh
// of the view still being built aside (the counts of the view's uploads tell; without them, the
// first frame synchronised after arm()).
class FirstModelFrame : public QObject {
    Q_OBJECT
public:
    explicit FirstModelFrame(QObject* parent = nullptr) : QObject(parent) {}
    ~FirstModelFrame() override;

    // Watches the window's next frame; nothing after the first report.
    void arm(QQuickWindow* window, std::shared_ptr<const _3d::ResourceUploadCounts> uploads = nullptr);
    bool reported() const { return mState.load() == Reported; }

private:
    enum State { Idle, Armed, Synchronized, Reported };
    void release();

    std::atomic<int> mState{Idle};
    std::shared_ptr<const _3d::ResourceUploadCounts> mUploads;
    QMetaObject::Connection mSync;
    QMetaObject::Connection mSwap;
};

} // namespace tarn::app
