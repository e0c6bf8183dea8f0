#include <cstdlib>

#include <QByteArray>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include "render/support/GLTestContext.h"

// The view tests run Qt Quick's threaded render loop, so that the GUI and render threads both do
// their real work; the context is the program's 4.3 core one.
int main(int argc, char** argv)
{
    qputenv("QSG_RENDER_LOOP", "threaded");
    qputenv("QSG_INFO", "1");
    QSurfaceFormat format;
    format.setVersion(4, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    return tarn::test::runGLTests(argc, argv);
}
