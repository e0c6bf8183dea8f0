#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "app/Program.h"
#include "app/TarnSplashScreen.h"
#include "render/support/GLTestContext.h"

namespace tarn::app {
namespace {

class SplashScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::testApplication();
        registerProgramResources();
    }
    void TearDown() override
    {
        TarnSplashScreen::close();
        test::waitFor([] { return TarnSplashScreen::instance() == nullptr; }, 15000);
    }
};

TEST_F(SplashScreen, MessagesAndCloseBeforeShowDoNothing)
{
    TarnSplashScreen::setMessage(QStringLiteral("early"));
    TarnSplashScreen::close();
    EXPECT_EQ(TarnSplashScreen::instance(), nullptr);
}

// The splash shows the picture with the version at the top and the message at the bottom; a
// second show keeps the first window and its texts.
TEST_F(SplashScreen, ShowsThePictureVersionAndMessage)
{
    TarnSplashScreen::show(QStringLiteral("Kestrel"), QStringLiteral("v1.2.0.125"), QStringLiteral("notice"));
    TarnSplashScreen* splash = TarnSplashScreen::instance();
    ASSERT_NE(splash, nullptr);
    TarnSplashScreen::show(QStringLiteral("Other"), QStringLiteral("v9"), QStringLiteral("other"));
    EXPECT_EQ(TarnSplashScreen::instance(), splash);
    EXPECT_EQ(splash->versionText(), QStringLiteral("v1.2.0.125"));
    EXPECT_EQ(splash->brandText(), QStringLiteral("Kestrel"));
    EXPECT_EQ(splash->size(), QSize(640, 380));

    TarnSplashScreen::setMessage(QStringLiteral("Loading settings"));
    EXPECT_EQ(splash->message(), QStringLiteral("Loading settings"));
    ASSERT_TRUE(test::waitFor([&] { return splash->isExposed(); }, 5000));
    QImage picture;
    // The version is written in dark grey at the top right, the message at the bottom left.
    auto darkPixels = [&](QRect area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 110 ? 1 : 0;
        return dark;
    };
    // The message set after the show is painted by a later update: the picture that shows it.
    test::waitFor(
        [&] {
            QCoreApplication::processEvents();
            picture = splash->screen()->grabWindow(splash->winId()).toImage();
            return !picture.isNull() && picture.pixelColor(5, 3) == QColor("#1f6f8b")
                   && darkPixels(QRect(50, 300, 200, 26)) > 10;
        },
        5000);
    test::saveScreenshot(picture, "app/splash.png");
    ASSERT_EQ(picture.size(), QSize(640, 380));
    EXPECT_EQ(picture.pixelColor(5, 3), QColor("#1f6f8b")) << "the picture's top band";
    EXPECT_GT(darkPixels(QRect(450, 27, 140, 20)), 10) << "version at the top right";
    EXPECT_GT(darkPixels(QRect(50, 300, 200, 26)), 10) << "message at the bottom left";
    EXPECT_EQ(darkPixels(QRect(50, 27, 200, 20)), 0) << "the version is aligned right";

    // A long message wraps within the width and grows upwards.
    const int oneLine = splash->messageHeight();
    TarnSplashScreen::setMessage(QString(40, QLatin1Char('x')).append(QLatin1Char(' ')).repeated(6));
    EXPECT_GT(splash->messageHeight(), 2 * oneLine);

    // A click hides the window; messages still reach it.
    splash->hide();
    TarnSplashScreen::setMessage(QStringLiteral("after"));
    EXPECT_EQ(splash->message(), QStringLiteral("after"));
}

TEST_F(SplashScreen, AHighDensityPictureGivesAWindowOfHalfItsPixels)
{
    TarnSplashScreen::show(QStringLiteral("Kestrel"), QStringLiteral("v1"), QString());
    TarnSplashScreen* splash = TarnSplashScreen::instance();
    ASSERT_NE(splash, nullptr);
    QPixmap picture(QStringLiteral(":/splash.png"));
    picture.setDevicePixelRatio(2.0);
    splash->setPixmap(picture, QGuiApplication::primaryScreen());
    EXPECT_EQ(splash->size(), QSize(320, 190));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(splash->position(), QPoint((screen.left() + screen.right()) / 2 - 159, (screen.top() + screen.bottom()) / 2 - 94));
}

} // namespace
} // namespace tarn::app
