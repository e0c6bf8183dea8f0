#pragma once

#include <atomic>
#include <functional>

#include <QMetaObject>
#include <QObject>

class QQuickWindow;

namespace tarn::app {

// Logs, once per run, how long after the process start the window first drew a frame that shows
// the models of the first finished import: the first frame synchronised after arm() at whose
// synchronisation the view had them (the condition says so; without one, the first frame
// synchronised after arm()).
class FirstModelFrame : public QObject {
    Q_OBJECT
public:
    explicit FirstModelFrame(QObject* parent = nullptr) : QObject(parent) {}
    ~FirstModelFrame() override;

    // Watches the window's frames; nothing after the first report. The condition is asked on the
    // render thread while the window synchronises (the GUI thread waits meanwhile).
    void arm(QQuickWindow* window, std::function<bool()> shown = {});
    bool reported() const { return mState.load() == Reported; }

private:
    enum State { Idle, Armed, Synchronized, Reported };
    void release();

    std::atomic<int> mState{Idle};
    std::function<bool()> mShown;
    QMetaObject::Connection mSync;
    QMetaObject::Connection mSwap;
};

} // namespace tarn::app
