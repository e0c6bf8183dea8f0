#include "app/TarnSplashScreen.h"

#include <cmath>

#include <QCoreApplication>
#include <QPainter>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTextDocument>

#include "core/log.h"
#include "tarnAppCore/application/StartupProgress.h"

namespace tarn::app {

TarnSplashScreen* TarnSplashScreen::sInstance = nullptr;

namespace {

constexpr int TextLeft = 50;
constexpr int VersionTop = 27;
constexpr int MessageBottomMargin = 54;
constexpr int TextWidthMargin = 85;
constexpr int LegalBottomMargin = 14;

QString versionHtml(const QString& version)
{
    return QStringLiteral("<font size='4' color='#2f2f2f'><b>") + version + QStringLiteral("</b>");
}

QString messageHtml(const QString& message)
{
    return QStringLiteral("<font size='4' color='#2f2f2f'>") + message + QStringLiteral("</font>");
}

QString legalHtml()
{
    return QStringLiteral("<font size='2' color='#5a6470'>&copy; 2026 The Marlow Pro authors. All rights reserved.</font>");
}

// One text of the splash, laid out over the picture's width: from the top edge, or ending the given
// distance above the bottom edge.
void drawText(QPainter& painter, const QString& html, Qt::Alignment alignment, int edgeDistance)
{
    QTextDocument document;
    QTextOption option(alignment);
    option.setTextDirection(Qt::LeftToRight);
    document.setDefaultTextOption(option);
    document.setHtml(html);
    const QRect area = painter.window();
    document.setTextWidth(area.width() - TextWidthMargin);
    const int top = (alignment & Qt::AlignBottom)
                        ? static_cast<int>(area.height() - edgeDistance - document.size().height())
                        : edgeDistance;
    painter.save();
    painter.translate(TextLeft, top);
    document.drawContents(&painter);
    painter.restore();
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
    StartupProgress::setDisplay(&TarnSplashScreen::setMessage, &TarnSplashScreen::close);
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

    drawText(painter, versionHtml(mVersion), Qt::AlignRight | Qt::AlignTop, VersionTop);
    drawText(painter, messageHtml(mMessage), Qt::AlignLeft | Qt::AlignBottom, MessageBottomMargin);
    drawText(painter, legalHtml(), Qt::AlignRight | Qt::AlignBottom, LegalBottomMargin);
}

} // namespace tarn::app
