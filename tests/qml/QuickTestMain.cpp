#include <dlfcn.h>

#include <QDir>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>
#include <QtQuickTest>

#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "QmlTestFixtures.h"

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
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("drawingOrderFixture"),
                                                  new DrawingOrderFixture(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("comboTreeFixture"), new ComboTreeFixture(engine));
        auto* outside = new OutsideTextFixture(
            engine, QUrl::fromLocalFile(QStringLiteral(QUICK_TEST_SOURCE_DIR "/../../src/app/resources/splash.png"))
                        .toString());
        engine->rootContext()->setContextProperty(QStringLiteral("outsideTextFixture"), outside);
        engine->rootContext()->setContextProperty(QStringLiteral("statusNote"), &outside->statusNote());
        // The program's models that items take by default; the suites give them their own.
        for (const char* name : {"messagePopupModel", "printerInterfaceURLPopupModel", "selectionInfoModel"})
            engine->rootContext()->setContextProperty(QString::fromLatin1(name), static_cast<QObject*>(nullptr));
        // Pictures of the trees for a person to look at.
        const QString trees = QStringLiteral(TARN_SCREENSHOT_DIR "/trees");
        QDir().mkpath(trees);
        engine->rootContext()->setContextProperty(QStringLiteral("treeScreenshotDir"), trees);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tarn_qml_items, ProgramQmlTypes)

#include "QuickTestMain.moc"
