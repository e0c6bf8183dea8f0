#include <dlfcn.h>

#include <QObject>
#include <QtQuickTest>

#include "tarnAppCore/qmlModels/AppQmlModels.h"

// The Qt Quick Test suites of the interface's own items, with the program's QML types registered
// as the application registers them.
class ProgramQmlTypes : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable()
    {
        // The software rasteriser stays loaded to the end, so that what it keeps for the process is
        // reported with its name (and suppressed by it) rather than from an unloaded module.
        for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"})
            dlopen(driver, RTLD_LAZY | RTLD_NODELETE);
        tarn::app::AppQmlModels::registerQmlTypes();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tarn_qml_items, ProgramQmlTypes)

#include "QuickTestMain.moc"
