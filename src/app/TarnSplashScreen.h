#pragma once

#include <QBasicTimer>
#include <QPixmap>
#include <QRasterWindow>
#include <QString>

class QScreen;

namespace tarn::app {

// The start-up picture with the version and a progress message, shown while the application
// object is built and the user interface loads. The GUI thread is busy meanwhile, so every change
// repaints at once and processes the pending events; a one-second timer keeps the window alive.
class TarnSplashScreen : public QRasterWindow {
    Q_OBJECT
public:
    // Shows the splash unless one exists; the brand and notice texts are kept, the version painted.
    static void show(const QString& brand, const QString& version, const QString& notice);
    static void setMessage(const QString& message);
    // Closes the window and deletes it later.
    static void close();
    // The window on screen (or hidden by a click), null before show and after deletion.
    static TarnSplashScreen* instance() { return sInstance; }

    // Sets the picture and sizes the window to it (in device-independent pixels); with a screen
    // also centres the window on it.
    void setPixmap(const QPixmap& pixmap, const QScreen* screen);
    const QString& message() const { return mMessage; }
    const QString& versionText() const { return mVersion; }
    const QString& brandText() const { return mBrand; }
    const QString& noticeText() const { return mNotice; }
    // The laid-out height of the message at the window's width (what paintEvent draws).
    int messageHeight() const;

    ~TarnSplashScreen() override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TarnSplashScreen(const QString& brand, const QString& version, const QString& notice);

    static TarnSplashScreen* sInstance;
    QPixmap mPixmap;
    QString mBrand;
    QString mVersion;
    QString mNotice;
    QString mMessage;
    QBasicTimer mTimer;
};

} // namespace tarn::app
