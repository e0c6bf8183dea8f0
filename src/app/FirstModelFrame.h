#pragma once

#include <atomic>

#include <QMetaObject>
#include <QObject>

class QQuickWindow;

namespace tarn::app {

// Logs, once per run, how long after the process start the window first drew a frame that shows
// the models of the first finished import: the first frame whose synchronisation began after arm().
class FirstModelFrame : public QObject {
    Q_OBJECT
public:
    explicit FirstModelFrame(QObject* parent = nullptr) : QObject(parent) {}
    ~FirstModelFrame() override;

    // Watches the window's next frame; nothing after the first report.
    void arm(QQuickWindow* window);
    bool reported() const { return mState.load() == Reported; }

private:
    enum State { Idle, Armed, Synchronized, Reported };
    void release();

    std::atomic<int> mState{Idle};
    QMetaObject::Connection mSync;
    QMetaObject::Connection mSwap;
};

} // namespace tarn::app
