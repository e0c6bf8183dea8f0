#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSemaphore>
#include <QThread>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "app/QmlWarningWatch.h"
#include "render/support/ScreenshotCheck.h"

namespace tarn::test {
namespace {

QImage filled(const QColor& colour, int otherPixels)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(colour);
    for (int i = 0; i < otherPixels; ++i)
        image.setPixelColor(i % 100, i / 100, Qt::white);
    return image;
}

// A null picture and one whose colour covers more than 99.5 % of it fail; one at 99.5 % passes.
TEST(Harness, AScreenshotMustShowSomething)
{
    EXPECT_FALSE(screenshotShows(QImage(), "harness", "null"));
    EXPECT_FALSE(screenshotShows(filled(Qt::black, 0), "harness", "blank"));
    EXPECT_FALSE(screenshotShows(filled(Qt::black, 49), "harness", "almost-blank"));
    EXPECT_TRUE(screenshotShows(filled(Qt::black, 50), "harness", "enough"));
    EXPECT_DOUBLE_EQ(dominantColourShare(filled(Qt::black, 2500)), 0.75);
}

// Warnings that name a QML file or come from QML's console are QML warnings; other messages and
// QML's debug output are not.
TEST(Harness, QmlWarningsAreTheEnginesWarnings)
{
    QMessageLogContext plain;
    QMessageLogContext console("qrc:/main.qml", 3, "onClicked", "qml");
    EXPECT_TRUE(isQmlWarning(QtWarningMsg, plain, QStringLiteral("qrc:/main.qml:12: TypeError: Cannot read property")));
    EXPECT_TRUE(isQmlWarning(QtCriticalMsg, plain, QStringLiteral("qrc:/components/A.qml:4:5: QML Item: Binding loop")));
    EXPECT_TRUE(isQmlWarning(QtWarningMsg, console, QStringLiteral("something odd")));
    EXPECT_FALSE(isQmlWarning(QtDebugMsg, console, QStringLiteral("a console.log line")));
    EXPECT_FALSE(isQmlWarning(QtWarningMsg, plain, QStringLiteral("QXcbConnection: XCB error")));
}

void loadAQmlFileWithAnError()
{
    testApplication();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\nQtObject { property int value: missingObject.size }\n",
                      QUrl(QStringLiteral("qrc:/harness-warning.qml")));
    delete component.create();
}

// A QML warning fails the test it comes in.
TEST(Harness, AQmlWarningFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(loadAQmlFileWithAnError(), "QML warning: qrc:/harness-warning.qml:2: ReferenceError");
}

// A receiver whose thread is held up: the wait for its queued events gives up, and the markers
// that arrive later, once the thread goes on, write nothing into the wait's returned frame (the
// sanitizer build reports such a write).
TEST(Harness, MarkersThatArriveAfterTheWaitGaveUpTouchNothingOfIt)
{
    testApplication();
    QThread thread;
    QObject receiver;
    receiver.moveToThread(&thread);
    thread.start();
    QSemaphore release;
    QMetaObject::invokeMethod(&receiver, [&release] { release.acquire(); }, Qt::QueuedConnection);
    EXPECT_FALSE(handleQueuedEvents(receiver, 50)) << "the receiver's thread is held up";
    release.release();
    // Once the late marker has come, the thread's queue is empty again.
    QSemaphore drained;
    QMetaObject::invokeMethod(&receiver, [&drained] { drained.release(); }, Qt::QueuedConnection);
    EXPECT_TRUE(drained.tryAcquire(1, 60000));
    thread.quit();
    EXPECT_TRUE(thread.wait(60000));
}

} // namespace
} // namespace tarn::test
