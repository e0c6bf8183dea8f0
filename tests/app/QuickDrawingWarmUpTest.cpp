/*
 * Checks which OpenGL renderer names count as software rasterisers, and that a warm-up has drawn
 * its QML sample off screen by the time finish returns. The warm-up tests first get the shared
 * application, which a QML engine needs, and then build an engine of their own. The engine is
 * declared before the warm-ups that use it, so it outlives them.
 */
#include <gtest/gtest.h>

#include <string>

#include <QOpenGLContext>
#include <QQmlEngine>
#include <QSurfaceFormat>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/QuickDrawingWarmUp.h"

namespace tarn::app {
namespace {

TEST(QuickDrawingWarmUp, OnlyMesasSoftwareRasterisersAskForIt)
{
    // The sixth name holds "LLVM 15.0.6" just as the first does, yet only the first is a software
    // rasteriser, so a search for "LLVM" alone would fail here.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

// The window's format, as the OpenGL check completes it.
QSurfaceFormat windowFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(4, 3);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(1);
    return format;
}

TEST(QuickDrawingWarmUp, DrawsTheWindowsSampleOffScreenOnAThreadOfItsOwn)
{
    test::testApplication();
    QQmlEngine engine;
    QuickDrawingWarmUp warmUp(
        engine, QUrl(QStringLiteral("qrc:/components/DrawingSample.qml")), windowFormat(), QSize(1280, 800));
    warmUp.finish();
    EXPECT_TRUE(warmUp.drawn()) << "every item of the sample is made and drawn";
    warmUp.finish();
    EXPECT_TRUE(warmUp.drawn()) << "a second finish changes nothing";
}

TEST(QuickDrawingWarmUp, ASampleThatCannotBeMadeDrawsNothingAndFinishes)
{
    test::testApplication();
    QQmlEngine engine;
    // The address names no resource, so there is nothing to draw; finish must still return instead
    // of waiting for a drawing that never comes.
    QuickDrawingWarmUp missing(
        engine, QUrl(QStringLiteral("qrc:/components/NoSuchSample.qml")), windowFormat(), QSize(640, 480));
    missing.finish();
    EXPECT_FALSE(missing.drawn());
    // Going without finish first finishes.
    {
        QuickDrawingWarmUp unfinished(
            engine, QUrl(QStringLiteral("qrc:/components/DrawingSample.qml")), windowFormat(), QSize(640, 480));
    }
    // The context of the thread is free again: another draws.
    QuickDrawingWarmUp again(
        engine, QUrl(QStringLiteral("qrc:/components/DrawingSample.qml")), windowFormat(), QSize(640, 480));
    again.finish();
    EXPECT_TRUE(again.drawn());
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr) << "this thread's context is left as it was";
}

} // namespace
} // namespace tarn::app
