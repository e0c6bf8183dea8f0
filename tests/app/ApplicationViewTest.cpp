#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/ProgramStatistics.h"
#include "app/QTarnApplication.h"

namespace tarn::app {
namespace {

class ApplicationViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::testApplication();
        QSettings settings;
        settings.remove(QStringLiteral("windowGeometry"));
        settings.remove(QStringLiteral("windowState"));
        available = QGuiApplication::primaryScreen()->availableGeometry();
    }

    // Shows the view as the start-up does and waits for its first frame.
    static bool showAndWait(ApplicationView& view)
    {
        QSignalSpy shown(&view, &ApplicationView::windowShown);
        view.restoreViewGeometry();
        view.show();
        return test::waitFor([&] { return shown.count() == 1; });
    }

    static void store(const QVariant& geometry, const QVariant& state)
    {
        QSettings settings;
        settings.setValue(QStringLiteral("windowGeometry"), geometry);
        settings.setValue(QStringLiteral("windowState"), state);
    }

    QRect available;
};

// The OpenGL check passes on the 4.5 context of the software rasteriser, records the driver's
// facts and gives the window a 4.3 core format.
TEST_F(ApplicationViewTest, TheOpenGLCheckRecordsTheDriverAndSetsTheFormat)
{
    ApplicationView view(false);
    const nlohmann::json statistics = ProgramStatistics::instance().json_object(false);
    EXPECT_FALSE(statistics.value("GPUVendor", std::string()).empty());
    EXPECT_FALSE(statistics.value("GLVersion", std::string()).empty());
    EXPECT_GE(std::stod(statistics.value("GLActualVersion", std::string("0"))), 4.0);
    EXPECT_EQ(view.format().majorVersion(), 4);
    EXPECT_EQ(view.format().minorVersion(), 3);
    EXPECT_EQ(view.format().profile(), QSurfaceFormat::CoreProfile);
    EXPECT_TRUE(view.flags() & Qt::FramelessWindowHint);
    EXPECT_EQ(view.minimumSize(), QSize(634, 480));
}

// First run: maximised. A stored normal window on the screen comes back where it was; one stored
// off every screen opens at three quarters of the available area, centred.
TEST_F(ApplicationViewTest, RestoresTheGeometryOrFallsBackToMaximisedOrThreeQuarters)
{
    {
        ApplicationView view(false);
        QSignalSpy maximized(&view, &ApplicationView::windowSizeMaximized);
        ASSERT_TRUE(showAndWait(view));
        EXPECT_TRUE(view.windowStates() & Qt::WindowMaximized);
        EXPECT_GE(maximized.count(), 1);
        view.storeViewGeometry();
    }
    EXPECT_EQ(QSettings().value(QStringLiteral("windowState")).toInt() & Qt::WindowMaximized, Qt::WindowMaximized);

    store(QRect(100, 120, 800, 600), 0);
    {
        ApplicationView view(false);
        ASSERT_TRUE(showAndWait(view));
        EXPECT_FALSE(view.windowStates() & Qt::WindowMaximized);
        EXPECT_EQ(view.geometry(), QRect(100, 120, 800, 600));
    }

    store(QRect(available.right() + 4000, 5000, 800, 600), 0);
    {
        ApplicationView view(false);
        ASSERT_TRUE(showAndWait(view));
        const QSize size(3 * available.width() / 4, 3 * available.height() / 4);
        EXPECT_EQ(view.size(), size);
        EXPECT_EQ(view.position(),
                  QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2));
    }
}

TEST_F(ApplicationViewTest, StoresNothingBeforeTheFirstFrame)
{
    ApplicationView view(false);
    view.storeViewGeometry();
    EXPECT_FALSE(QSettings().contains(QStringLiteral("windowGeometry")));
}

// Gestures keep the window at least at the minimum and at most at the available size; a drag that
// ends above the screen's top moves the window down to it.
TEST_F(ApplicationViewTest, GeometryChangesKeepTheLimits)
{
    store(QRect(50, 60, 700, 500), 0);
    ApplicationView view(false);
    ASSERT_TRUE(showAndWait(view));

    view.setGeom(QRect(10, 20, 100, 50), false);
    EXPECT_EQ(view.geometry(), QRect(10, 20, 634, 480));
    view.setGeom(QRect(0, 0, available.width() + 500, available.height() + 300), false);
    EXPECT_EQ(view.geometry().size(), available.size());

    view.setGeom(QRect(40, -30, 700, 500), false);
    view.pressed(100, 10);
    view.released();
    EXPECT_EQ(view.geometry(), QRect(40, 0, 700, 500));

    // A handle drag: the right edge follows the pointer, the left edge stays.
    view.setGeom(QRect(100, 100, 800, 600), false);
    view.pressed(899, 300);
    view.setOffset(799, 200, 1, 400);
    view.setWindowWidthRight(999, 300);
    view.released();
    EXPECT_EQ(view.geometry(), QRect(100, 100, 900, 600));

    view.onUIScaleChanged(2.0f);
    EXPECT_EQ(view.minimumSize(), QSize(1268, 960));
    EXPECT_GE(view.width(), 1268);
    view.onUIScaleChanged(1.0f);
}

TEST_F(ApplicationViewTest, FindsQmlItemsAndTracksTheHoveredHandle)
{
    ApplicationView view(false);
    QQuickItem root;
    QQuickItem child(&root);
    QQuickItem grandChild(&child);
    grandChild.setObjectName(QStringLiteral("target"));
    EXPECT_EQ(view.findQmlObject(QStringLiteral("target")), nullptr);
    QObject plain;
    EXPECT_EQ(view.findQmlObject(QStringLiteral("target"), QVariant::fromValue(&plain)), nullptr);
    EXPECT_EQ(view.findQmlObject(QStringLiteral("target"), QVariant::fromValue(static_cast<QObject*>(&root))),
              &grandChild);
    EXPECT_EQ(view.graphicsLayer(), nullptr);

    view.mouseEntered(HandleBar_Left);
    view.mouseExited(HandleBar_Right);
    EXPECT_EQ(view.hoveredHandle(), HandleBar_Left);
    view.mouseExited(HandleBar_Left);
    EXPECT_EQ(view.hoveredHandle(), HandleBar_None);
}

// A key press that a receiver of the view's key signal accepts never reaches the QML; releases
// always do.
TEST_F(ApplicationViewTest, AcceptedKeyPressesStayAwayFromTheQml)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Keys.qml"));
    QFile qml(file);
    ASSERT_TRUE(qml.open(QIODevice::WriteOnly));
    qml.write("import QtQuick 2.15\nItem { width: 200; height: 100; focus: true; property int presses: 0;"
              " property int releases: 0; Keys.onPressed: presses++; Keys.onReleased: releases++ }\n");
    qml.close();
    ApplicationView view(false);
    view.setSource(QUrl::fromLocalFile(file));
    ASSERT_TRUE(view.isLoaded());
    QObject::connect(&view, &ApplicationView::onKeyPressEvent, [](QKeyEvent* event) {
        if (event->key() == Qt::Key_A)
            event->accept();
    });
    ASSERT_TRUE(showAndWait(view));
    view.requestActivate();
    test::waitFor([&] { return view.isActive(); }, 15000);
    QTest::keyClick(&view, Qt::Key_A);
    QTest::keyClick(&view, Qt::Key_B);
    EXPECT_EQ(view.rootObject()->property("presses").toInt(), 1);
    EXPECT_EQ(view.rootObject()->property("releases").toInt(), 2);
}

// Closing the window asks the application; the window stays until it decides.
TEST_F(ApplicationViewTest, ACloseRequestGoesToTheApplication)
{
    ApplicationView view(false);
    ASSERT_TRUE(showAndWait(view));
    QSignalSpy requested(&view, &ApplicationView::closeRequested);
    view.close();
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(view.isVisible());
}

} // namespace
} // namespace tarn::app
