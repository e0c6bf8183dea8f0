#include "app/TarnSplashScreen.h"

#include <cmath>

#include <QCoreApplication>
#include <QPainter>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTextDocument>

#include "core/log.h"

namespace tarn::app {

TarnSplashScreen* TarnSplashScreen::sInstance = nullptr;

namespace {

constexpr int TextLeft = 50;
constexpr int VersionTop = 27;
constexpr int MessageBottomMargin = 54;
constexpr int TextWidthMargin = 85;

QString versionHtml(const QString& version)
{
    return QStringLiteral("<font size='4' color='#2f2f2f'><b>") + version + QStringLiteral("</b>");
}

QString messageHtml(const QString& message)
{
    return QStringLiteral("<font size='4' color='#2f2f2f'>") + message + QStringLiteral("</font>");
}

} // namespace

TarnSplashScreen::TarnSplashScreen(const QString& brand, const QString& version, const QString& notice)
    : mBrand(brand), mVersion(version), mNotice(notice)
{
    setFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setTitle(QStringLiteral("Marlow Pro splash"));
    setPixmap(QPixmap(QStringLiteral(":/splash.png")), nullptr);
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
    mTimer.start(1000, this);
}

TarnSplashScreen::~TarnSplashScreen()
{
    if (sInstance == this)
        sInstance = nullptr;
}

void TarnSplashScreen::show(const QString& brand, const QString& version, const QString& notice)
{
    if (sInstance != nullptr)
        return;
    sInstance = new TarnSplashScreen(brand, version, notice);
    sInstance->QRasterWindow::show();
    sInstance->requestUpdate();
    QCoreApplication::processEvents();
}

void TarnSplashScreen::setMessage(const QString& message)
{
    if (sInstance == nullptr)
        return;
    log::info("Splash: {}", QString(message).replace(QStringLiteral("<br>"), QStringLiteral(" ")).toStdString());
    sInstance->mMessage = message;
    sInstance->update();
    QCoreApplication::processEvents();
}

void TarnSplashScreen::close()
{
    if (sInstance == nullptr)
        return;
    TarnSplashScreen* window = sInstance;
    window->mTimer.stop();
    QCoreApplication::processEvents();
    window->QRasterWindow::close();
    window->deleteLater();
}

void TarnSplashScreen::setPixmap(const QPixmap& pixmap, const QScreen* screen)
{
    mPixmap = pixmap;
    const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    const int width = static_cast<int>(std::lround(pixmap.width() / ratio));
    const int height = static_cast<int>(std::lround(pixmap.height() / ratio));
    resize(width, height);
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        setPosition((area.left() + area.right()) / 2 - (width - 1) / 2, (area.top() + area.bottom()) / 2 - (height - 1) / 2);
    }
    if (isVisible())
        update();
}

int TarnSplashScreen::messageHeight() const
{
    QTextDocument document;
    document.setHtml(messageHtml(mMessage));
    document.setTextWidth(width() - TextWidthMargin);
    return static_cast<int>(document.size().height());
}

void TarnSplashScreen::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == mTimer.timerId())
        QCoreApplication::processEvents();
    QRasterWindow::timerEvent(event);
}

void TarnSplashScreen::mousePressEvent(QMouseEvent*)
{
    hide();
}

void TarnSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setLayoutDirection(Qt::LeftToRight);
    if (!mPixmap.isNull())
        painter.drawPixmap(0, 0, mPixmap);

    QTextDocument version;
    QTextOption right(Qt::AlignRight | Qt::AlignTop);
    right.setTextDirection(Qt::LeftToRight);
    version.setDefaultTextOption(right);
    version.setHtml(versionHtml(mVersion));
    version.setTextWidth(width() - TextWidthMargin);
    painter.save();
    painter.translate(TextLeft, VersionTop);
    version.drawContents(&painter);
    painter.restore();

    QTextDocument message;
    QTextOption left(Qt::AlignLeft | Qt::AlignBottom);
    left.setTextDirection(Qt::LeftToRight);
    message.setDefaultTextOption(left);
    message.setHtml(messageHtml(mMessage));
    message.setTextWidth(width() - TextWidthMargin);
    const int top = static_cast<int>(height() - MessageBottomMargin - message.size().height());
    painter.save();
    painter.translate(TextLeft, top);
    message.drawContents(&painter);
    painter.restore();
}

} // namespace tarn::app
