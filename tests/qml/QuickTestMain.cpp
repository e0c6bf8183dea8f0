#include <dlfcn.h>

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantList>
#include <QtQuickTest>

#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/DrawingOrderTreeViewModel.h"

// Drawing-order models for the suites, as the strategy editor fills them: "drawingOrderFixture".
class DrawingOrderFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A model owned by the fixture, filled from a list of groups (lists of area type names).
    Q_INVOKABLE QObject* model(const QVariantList& groups)
    {
        tarn::DynamicArray<tarn::slicer::DrawingGroup> stored;
        for (const QVariant& group : groups) {
            tarn::slicer::DrawingGroup names;
            for (const QVariant& name : group.toList())
                names.ids.push_back(name.toString().toStdString());
            stored.push_back(names);
        }
        auto* model = new tarn::app::DrawingOrderTreeViewModel(this);
        model->initFromDrawingGroups(stored);
        return model;
    }
    // The groups the model writes back.
    Q_INVOKABLE QVariantList groups(QObject* model) const
    {
        QVariantList result;
        if (auto* drawingOrder = qobject_cast<tarn::app::DrawingOrderTreeViewModel*>(model))
            for (const tarn::slicer::DrawingGroup& group : drawingOrder->areaDrawingGroups()) {
                QStringList names;
                for (const std::string& name : group.ids)
                    names.append(QString::fromStdString(name));
                result.append(names);
            }
        return result;
    }
};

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
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tarn_qml_items, ProgramQmlTypes)

#include "QuickTestMain.moc"
