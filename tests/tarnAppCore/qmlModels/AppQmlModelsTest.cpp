/*
 * Checks the bridge between the C++ models and QML: which context properties exist and when they
 * are cleared, how page changes travel in both directions, and which types and enumerators QML can
 * import. The fixture owns the engine, and the tests construct the models on its root context and
 * then compile small QML texts that read them. Models are therefore made before the QML objects
 * that use them and destroyed after them. The enum tests read values through the QML engine and
 * compare them with fixed numbers or with the namespace's meta object.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QMetaEnum>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/StatusNote.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/MenuModel.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"
#include "tarnAppCore/qmlModels/TooltipHandler.h"

namespace tarn::app {
namespace {

// Holds the engine and the application object that the models are built on. Models are locals of
// the test bodies, so they are gone before these members are, and their destructor still finds a
// living root context to clear.
class AppQmlModelsTest : public testing::Test {
protected:
    // Compiles the text and creates its root object in the fixture's engine, where it sees the
    // context properties. The result is null when the text does not compile or the object cannot
    // be created; the reason then goes to errors, if given. The caller owns the object, which
    // outlives the component that made it.
    std::unique_ptr<QObject> component(const QByteArray& text, QString* errors = nullptr)
    {
        QQmlComponent made(&engine);
        made.setData(text, QUrl(QStringLiteral("qrc:/test.qml")));
        std::unique_ptr<QObject> object(made.create());
        // The message is read after create(), so it covers failures of creation as well as of
        // compilation.
        if (errors != nullptr)
            *errors = made.errorString();
        return object;
    }
    // Gives null both for a property that holds a null object and for a name that was never set. A
    // test that must tell the two apart has to look at the QVariant itself.
    QObject* property(const QString& name) const { return engine.rootContext()->contextProperty(name).value<QObject*>(); }

    QObject application;
    QQmlEngine engine;
};

// Every property of the interface exists from the start: null until its model is there, the page
// model, the popup, the title-bar menu, the tooltip handler and the status note set, the two build
// flags set.
TEST_F(AppQmlModelsTest, EveryContextPropertyExistsFromTheStart)
{
    // No page handler is passed, which the constructor has to accept.
    AppQmlModels models(application, *engine.rootContext(), nullptr);
    const QStringList names = AppQmlModels::contextPropertyNames();
    EXPECT_TRUE(names.contains(QStringLiteral("viewSettingsModel")));
    EXPECT_TRUE(names.contains(QStringLiteral("generalSettingsPageModel")));
    EXPECT_EQ(names.size(), 33);
    for (const QString& name : names) {
        const QVariant value = engine.rootContext()->contextProperty(name);
        // A property holding a null object is still a valid QVariant, whereas an unknown name
        // gives an invalid one. This is what separates "published as null" from "missing", which
        // the comparison with nullptr at the end of the chain could not do.
        EXPECT_TRUE(value.isValid()) << name.toStdString();
        // The two build flags are plain booleans, so they are compared as values and kept away
        // from the conversions to QObject* below.
        if (name == QLatin1String("appDebugBuild"))
            EXPECT_EQ(value, QVariant(false));
        else if (name == QLatin1String("appProductionBuild"))
            EXPECT_EQ(value, QVariant(true));
        else if (name == QLatin1String("pageNavModel"))
            EXPECT_EQ(value.value<QObject*>(), &models.pageNavModel());
        else if (name == QLatin1String("popupMenuModel"))
            EXPECT_EQ(value.value<QObject*>(), static_cast<QObject*>(&models.popupMenuModel()));
        else if (name == QLatin1String("titleBarMenuModel"))
            EXPECT_EQ(value.value<QObject*>(), static_cast<QObject*>(&models.titleBarMenuModel()));
        else if (name == QLatin1String("tooltipHandler"))
            EXPECT_EQ(value.value<QObject*>(), static_cast<QObject*>(&models.tooltipHandler()));
        else if (name == QLatin1String("statusNote"))
            EXPECT_EQ(value.value<QObject*>(), static_cast<QObject*>(&models.statusNote()));
        else
            EXPECT_EQ(value.value<QObject*>(), nullptr) << name.toStdString();
    }
}

// The page model's page changes reach the handler; QML reads the pages through data(row, name).
TEST_F(AppQmlModelsTest, PageChangesReachTheHandlerAndQmlReadsThePages)
{
    // Declared before the models because the handler keeps a reference to it.
    std::vector<std::pair<Page*, Page*>> changes;
    AppQmlModels models(application, *engine.rootContext(),
                        [&changes](Page* previous, Page* next) { changes.emplace_back(previous, next); });
    PageNavModel& pages = models.pageNavModel();
    // The properties of this object are bindings, not one-time reads: index and gcodeActive have
    // to follow the page model by its change signals. Rows are addressed by number and the role by
    // its name, so row 1 is the page named "PREPARE" and row 2 the G-code page.
    std::unique_ptr<QObject> reader = component(R"(
        import QtQml 2.15
        QtObject {
            property int index: pageNavModel ? pageNavModel.activePageIndex : -1
            property string prepareName: pageNavModel.data(1, "pageRole").name
            property bool gcodeActive: pageNavModel.data(2, "pageRole").active
            function activate(page) { pageNavModel.activatePage(page) }
        })");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->property("prepareName").toString(), QStringLiteral("PREPARE"));
    // An untyped QML function takes its parameters as QVariant, so the number must be wrapped in
    // one for invokeMethod to find the function.
    QMetaObject::invokeMethod(reader.get(), "activate", Q_ARG(QVariant, 2));
    EXPECT_EQ(reader->property("index").toInt(), 2);
    EXPECT_TRUE(reader->property("gcodeActive").toBool());
    // The second change comes from C++ and by page type instead of row; the QML binding must
    // notice it just the same.
    pages.activatePage(PageType::Design);
    ASSERT_EQ(changes.size(), 2u);
    // No page was active before the first activation, so the handler gets null as the previous
    // page. The second call gets the G-code page as previous, which shows that the model hands on
    // the page it leaves.
    EXPECT_EQ(changes[0], std::make_pair(static_cast<Page*>(nullptr), pages.page(PageType::GCode)));
    EXPECT_EQ(changes[1], std::make_pair(pages.page(PageType::GCode), pages.page(PageType::Design)));
    EXPECT_FALSE(reader->property("gcodeActive").toBool());
}

// The destructor clears every property it published, the page model's before the model goes.
TEST_F(AppQmlModelsTest, TheDestructorClearsThePropertiesBeforeTheModelsGo)
{
    // The camera stands for a model owned elsewhere. It is declared before the models, so it is
    // still alive when their destructor clears the property pointing to it.
    QObject camera;
    // Held by pointer so that the test can choose the moment of destruction and look at the
    // context afterwards.
    auto models = std::make_unique<AppQmlModels>(application, *engine.rootContext(), nullptr);
    models->publish(QStringLiteral("cameraHandler"), &camera);
    EXPECT_EQ(property(QStringLiteral("cameraHandler")), &camera);
    models->clear(QStringLiteral("cameraHandler"));
    EXPECT_EQ(property(QStringLiteral("cameraHandler")), nullptr);
    // Published a second time so that the destructor, and not the explicit clear() above, has to
    // reset it.
    models->publish(QStringLiteral("cameraHandler"), &camera);

    QVariant pageModelWhileDeleted(QStringLiteral("not deleted"));
    // destroyed is emitted from the QObject destructor, so the lambda reads the context while the
    // page model is going. A property still pointing to the model then would hand QML bindings an
    // object that is partly destroyed.
    QObject::connect(&models->pageNavModel(), &QObject::destroyed, [this, &pageModelWhileDeleted] {
        pageModelWhileDeleted = engine.rootContext()->contextProperty(QStringLiteral("pageNavModel"));
    });
    models.reset();
    // Valid but null means the property was set to null; its name stays known to the context.
    EXPECT_TRUE(pageModelWhileDeleted.isValid());
    EXPECT_EQ(pageModelWhileDeleted.value<QObject*>(), nullptr);
    EXPECT_EQ(property(QStringLiteral("cameraHandler")), nullptr);
    EXPECT_EQ(property(QStringLiteral("pageNavModel")), nullptr);
}

// The QML types are registered in their modules, and every enum namespace name gives the
// enumerators of all the namespace's enums; the namespaces cannot be created.
TEST_F(AppQmlModelsTest, TypesAndEnumNamespacesAreRegistered)
{
    AppQmlModels models(application, *engine.rootContext(), nullptr);
    // Each of these modules has the same name as its type, so the string serves both as module and
    // as element name. qmlTypeId returns a negative number for a type that is not registered.
    for (const char* type : {"RoundTab", "TarnColumn", "TreeView", "WidthManager", "HeightManager"})
        EXPECT_GE(qmlTypeId(type, 1, 0, type), 0) << type;
    EXPECT_GE(qmlTypeId("Tarn", 1, 0, "GraphicsLayer"), 0);

    // The last property reads WizardPageType_Html through UIHandleBarType, an enumerator of one
    // enum through the name of another. The others use names that match or, for the alignment,
    // again a foreign one.
    std::unique_ptr<QObject> values = component(R"(
        import QtQml 2.15
        import tarn.app.UIHandleBarType 1.0
        import tarn.app.WizardType 1.0
        import tarn.app.ProjectObjectIconType 1.0
        QtObject {
            property int handle: UIHandleBarType.HandleBar_None
            property int alignment: WizardType.UIHAlign_Center
            property int icon: ProjectObjectIconType.Icon_printerHead
            property int wizardPage: UIHandleBarType.WizardPageType_Html
        })");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->property("handle").toInt(), 9);
    EXPECT_EQ(values->property("alignment").toInt(), 2);
    EXPECT_EQ(values->property("icon").toInt(), 15);
    EXPECT_EQ(values->property("wizardPage").toInt(), 17);

    QString errors;
    // The import itself succeeds and it is the creation of the element that must fail: the object
    // is null and the error text carries the registered reason.
    EXPECT_EQ(component("import QtQml 2.15\nimport tarn.app.WizardType 1.0\nWizardType {}\n", &errors), nullptr);
    EXPECT_TRUE(errors.contains(QStringLiteral("Error: enums only"))) << errors.toStdString();

    // The spacing is set to 3 so that an empty column which counted it would show a height other
    // than 0.
    std::unique_ptr<QObject> column = component("import TarnColumn 1.0\nTarnColumn { spacing: 3 }\n");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->property("implicitHeight").toDouble(), 0.0) << "an empty column has no height";
}

// Each of the seventeen enum namespace names gives the enumerators of its own enum, with the numbers
// the QML views rely on.
TEST_F(AppQmlModelsTest, EveryEnumNamespaceNameGivesItsOwnEnumerators)
{
    AppQmlModels models(application, *engine.rootContext(), nullptr);
    struct Case {
        const char* name;
        const char* enumerator;
        int value;
    };
    // The numbers are written out instead of taken from the C++ enums, so an enumerator inserted
    // in the middle or reordered makes a row fail. MenuItemType has two rows, one of them with a
    // negative value.
    const Case cases[] = {
        {"MenuItemType", "MenuItem_None", -1},
        {"MenuItemType", "MenuItem_ModelWrapper", 26},
        {"UIHorizontalAlignment", "UIHAlign_Center", 2},
        {"AppSettingPageType", "AppSettingPageType_General", 7},
        {"GridItemType", "GridItemType_Property", 1},
        {"UIComboBoxType", "ComboBoxType_TitleCombo", 2},
        {"WizardType", "WizardType_QuickStart", 1},
        {"WizardPageType", "WizardPageType_QuickStartPage_LAST", 29},
        {"WizardHeightMode", "WizardHeightMode_Fill", 1},
        {"ComboTabType", "ComboTabType_Smart", 2},
        {"ContextMenuItemType", "Separator_CM", 5},
        {"ProjectTreeItemType", "TreeItem_UserCreated", 2},
        {"ProjectObjectIconType", "Icon_printerHead", 15},
        {"ViewSettingsItemType", "Slider", 3},
        {"UIGCodeStatItemType", "GCodeStatWideLabelItem", 4},
        {"UIHandleBarType", "HandleBar_None", 9},
        {"BindingTypes", "Value", 3},
        {"EnabledCheckboxType", "EnabledCheckboxType_HiddenUnchecked", 4},
    };
    for (const Case& c : cases) {
        // For the row of GridItemType this gives an import of tarn.app.GridItemType and the
        // expression GridItemType.GridItemType_Property, which must read as 1.
        const QByteArray text = QByteArrayLiteral("import QtQml 2.15\nimport tarn.app.") + c.name
            + " 1.0\nQtObject { property var value: " + c.name + "." + c.enumerator + " }\n";
        QString errors;
        std::unique_ptr<QObject> reader = component(text, &errors);
        ASSERT_NE(reader, nullptr) << c.name << ": " << errors.toStdString();
        const QVariant value = reader->property("value");
        // JavaScript reads a missing enumerator as undefined without raising an error, and that
        // arrives here as an invalid QVariant. This check names the cause where the number below
        // would just be wrong.
        EXPECT_TRUE(value.isValid()) << c.name << "." << c.enumerator << " is undefined";
        EXPECT_EQ(value.toInt(), c.value) << c.name << "." << c.enumerator;
    }
}

// Every name gives every enumerator of every enum of the namespace: GridItemType_Text read
// through the name ComboTabType is 0, and so on for each name and each enumerator.
TEST_F(AppQmlModelsTest, EveryEnumNamespaceNameGivesTheEnumeratorsOfAllTheOthers)
{
    AppQmlModels models(application, *engine.rootContext(), nullptr);
    std::unique_ptr<QObject> crossRead = component(R"(
        import QtQml 2.15
        import tarn.app.ComboTabType 1.0
        QtObject { property var gridText: ComboTabType.GridItemType_Text })");
    ASSERT_NE(crossRead, nullptr);
    const QVariant gridText = crossRead->property("gridText");
    // The expected number is 0, which toInt() also returns for an invalid QVariant. Without this
    // check a missing enumerator would pass.
    ASSERT_TRUE(gridText.isValid()) << "GridItemType_Text is undefined through ComboTabType";
    EXPECT_EQ(gridText.toInt(), 0);

    const QMetaObject& namespaceObject = tarn::app::staticMetaObject;
    // The list below has one name for each of these enums. A new enum changes the count and stops
    // the test until the number, and with it the list, is looked at again.
    ASSERT_EQ(namespaceObject.enumeratorCount(), 17);
    const char* names[] = {
        "MenuItemType", "UIHorizontalAlignment", "AppSettingPageType", "GridItemType", "UIComboBoxType", "WizardType",
        "WizardPageType", "WizardHeightMode", "ComboTabType", "ContextMenuItemType", "ProjectTreeItemType",
        "ProjectObjectIconType", "ViewSettingsItemType", "UIGCodeStatItemType", "UIHandleBarType", "BindingTypes",
        "EnabledCheckboxType",
    };
    for (const char* name : names) {
        // The enumerator is looked up by a key passed in at run time, so one compiled object per
        // name serves all keys. An undefined result is turned into the text "undefined", which
        // then appears in the failure message.
        const QByteArray text = QByteArrayLiteral("import QtQml 2.15\nimport tarn.app.") + name
            + " 1.0\nQtObject { function read(key) { var value = " + name
            + "[key]; return value === undefined ? \"undefined\" : value } }\n";
        QString errors;
        std::unique_ptr<QObject> reader = component(text, &errors);
        ASSERT_NE(reader, nullptr) << name << ": " << errors.toStdString();
        // Walks the C++ meta object, so enumerators added later are covered without a change here.
        // Every key is read through the current name, whichever enum it belongs to.
        for (int e = 0; e < namespaceObject.enumeratorCount(); ++e) {
            const QMetaEnum metaEnum = namespaceObject.enumerator(e);
            for (int k = 0; k < metaEnum.keyCount(); ++k) {
                QVariant read;
                // Argument and result must both be declared as QVariant, the types QML gives to an
                // untyped function; with QString or int the call would not find it.
                QMetaObject::invokeMethod(reader.get(), "read", Q_RETURN_ARG(QVariant, read),
                                          Q_ARG(QVariant, QString::fromLatin1(metaEnum.key(k))));
                EXPECT_EQ(read, QVariant(metaEnum.value(k)))
                    << name << "." << metaEnum.key(k) << " (enum " << metaEnum.name() << ")";
            }
        }
    }
}

} // namespace
} // namespace tarn::app
