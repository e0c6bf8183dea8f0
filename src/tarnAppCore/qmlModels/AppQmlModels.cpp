/*
 * Registers the QML types and ties the application's models to the root context by name. The
 * constructor first publishes each model name as null, then makes the menus, the page model, the
 * tooltip handler and the status note and replaces their nulls. createProjectModels and
 * createObjectContextModels add the later models, and fillMenus fills menus that already exist.
 * publish() records names in the order they first appear; the destructor walks that list
 * backwards, setting a property to null before deleting the model behind it, so the order of names
 * also steers the order of destruction.
 */
#include "tarnAppCore/qmlModels/AppQmlModels.h"

#include <mutex>

#include <QQmlContext>
#include <QQmlEngine>

#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/propertyItems/PropertyItemRegistration.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/qmlModels/ComboTabListModel.h"
#include "tarnAppCore/qmlModels/ObjectContextModels.h"
#include "tarnAppCore/qmlModels/StrategyEditListModel.h"
#include "tarnAppCore/qmlModels/HeightManager.h"
#include "tarnAppCore/qmlModels/MenuModel.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"
#include "tarnAppCore/qmlModels/RoundTab.h"
#include "tarnAppCore/qmlModels/WindowPicture.h"
#include "tarnAppCore/qmlModels/TarnColumn.h"
#include "tarnAppCore/qmlModels/TooltipHandler.h"
#include "tarnAppCore/qmlModels/SelectionInfoModel.h"
#include "tarnAppCore/qmlModels/TreeView.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/qmlModels/StatusNote.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"
#include "tarnAppCore/qmlModels/ViewSettingsModel.h"
#include "tarnAppCore/qmlModels/WidthManager.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

namespace {

// The message the QML engine reports when QML tries to create one of the enum types as an object.
constexpr const char* EnumsOnly = "Error: enums only";

// The enum namespaces, in registration order; each module gives QML every enumerator of the
// namespace.
constexpr const char* EnumNamespaces[] = {
    "MenuItemType", "UIHorizontalAlignment", "AppSettingPageType", "GridItemType", "UIComboBoxType", "WizardType",
    "WizardPageType", "WizardHeightMode", "ComboTabType", "ContextMenuItemType", "ProjectTreeItemType",
    "ProjectObjectIconType", "ViewSettingsItemType", "UIGCodeStatItemType", "UIHandleBarType", "BindingTypes",
    "EnabledCheckboxType",
};

// Every root-context property, in publication order; the destructor clears them in reverse.
const QStringList& objectProperties()
{
    // A name's place here decides when its model dies, because the destructor goes through the
    // names from the bottom. "statusNote" is last, so the note goes first; "pageNavModel" stands
    // below "titleBarMenuModel", so the pages go before the title bar menu.
    static const QStringList names = {
        // menu models
        QStringLiteral("titleBarMenuModel"), QStringLiteral("popupMenuModel"),
        // pages
        QStringLiteral("pageNavModel"),
        // slicer-parameter models
        QStringLiteral("slicerComboTabModel"), QStringLiteral("slicerParamsOverridesListModel"),
        QStringLiteral("slicerModeHandler"), QStringLiteral("slicerStrategySummaryModel"),
        // context menus
        QStringLiteral("contextMenuModel"), QStringLiteral("objectColorComboModel"),
        QStringLiteral("slicingStrategyComboModel"), QStringLiteral("slicingRoleComboModel"),
        QStringLiteral("printerHeadComboModel"),
        // settings page models (null while no settings are loaded)
        QStringLiteral("slicerSettingsPageModel"), QStringLiteral("extruderSettingsPageModel"),
        QStringLiteral("bedSettingsPageModel"), QStringLiteral("filamentSettingsPageModel"),
        QStringLiteral("printerSettingsPageModel"), QStringLiteral("keyboardSettingsPageModel"),
        QStringLiteral("generalSettingsPageModel"), QStringLiteral("printerConfigModel"),
        QStringLiteral("settingsWizardModel"),
        // the long-lived models
        QStringLiteral("appSettingsDialog"), QStringLiteral("aboutMenuModel"), QStringLiteral("messagePopupModel"),
        QStringLiteral("printerInterfaceModel"), QStringLiteral("printerInterfaceURLPopupModel"),
        QStringLiteral("selectionInfoModel"), QStringLiteral("gcodeHandler"), QStringLiteral("tooltipHandler"),
        QStringLiteral("viewSettingsModel"), QStringLiteral("statusNote"),
    };
    return names;
}

} // namespace

void AppQmlModels::registerQmlTypes()
{
    // The type registry belongs to the process, while the constructor calls this for each
    // instance; the flag lets the body run a single time.
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<UIHorizontalAlignment>("UIHorizontalAlignment");
        qRegisterMetaType<MessagePopupParams*>("MessagePopupParams");
        qRegisterMetaType<TreeViewItem*>("tarn::app::TreeViewItem*");
        qmlRegisterType<_3d::GraphicsLayer>("Tarn", 1, 0, "GraphicsLayer");
        qmlRegisterType<RoundTab>("RoundTab", 1, 0, "RoundTab");
        qmlRegisterType<WindowPicture>("Tarn", 1, 0, "WindowPicture");
        qmlRegisterType<TarnColumn>("TarnColumn", 1, 0, "TarnColumn");
        qmlRegisterType<TreeView>("TreeView", 1, 0, "TreeView");
        qmlRegisterType<WidthManager>("WidthManager", 1, 0, "WidthManager");
        qmlRegisterType<HeightManager>("HeightManager", 1, 0, "HeightManager");
        qmlRegisterType<ComboTabListModel>("ComboTabListModel", 1, 0, "ComboTabListModel");
        qmlRegisterType<StrategyEditListModel>("StrategyEditListModel", 1, 0, "StrategyEditListModel");
        for (const char* name : EnumNamespaces) {
            const QByteArray module = QByteArrayLiteral("tarn.app.") + name;
            // The registration keeps the pointers: the module names live as long as the process.
            static QList<QByteArray> modules;
            // For "MenuItemType" the module is "tarn.app.MenuItemType" 1.0. When the list grows,
            // the QByteArray objects may move but their character data stays where it is, so
            // pointers taken in earlier rounds remain valid.
            modules.append(module);
            qmlRegisterUncreatableMetaObject(tarn::app::staticMetaObject, modules.last().constData(), 1, 0, name,
                                             QString::fromLatin1(EnumsOnly));
        }
        registerPropertyItemQmlTypes();
    });
}

QStringList AppQmlModels::contextPropertyNames()
{
    return QStringList{QStringLiteral("appDebugBuild"), QStringLiteral("appProductionBuild")} + objectProperties();
}

AppQmlModels::AppQmlModels(QObject& application, QQmlContext& rootContext, PageChangeHandler onPageChanged,
                           ProjectSelectionHandler* selection)
    : mApplication(application), mRootContext(rootContext)
{
    registerQmlTypes();
    // The two flags skip publish(), so they are not in mPublished and the destructor leaves them
    // set.
    mRootContext.setContextProperty(QStringLiteral("appDebugBuild"), false);
    mRootContext.setContextProperty(QStringLiteral("appProductionBuild"), true);
    // A name unknown to the context is a ReferenceError in QML, while null can be tested. This
    // pass also fixes the order in mPublished, whatever order the models are made in later.
    for (const QString& name : objectProperties())
        publish(name, nullptr);

    // This object deletes them, the title bar before the popup its buttons open.
    mPopupMenuModel = std::make_unique<PopupMenuModel>(nullptr);
    publish(QStringLiteral("popupMenuModel"), mPopupMenuModel.get());
    mTitleBarMenuModel = std::make_unique<MenuModel>(*mPopupMenuModel, *mPopupMenuModel, MenuType_TitleBarMenu);
    publish(QStringLiteral("titleBarMenuModel"), mTitleBarMenuModel.get());
    mPageNavModel = std::make_unique<PageNavModel>(nullptr, mPopupMenuModel.get(), selection);
    // An empty handler makes no connection, and disconnect() in the destructor accepts the default
    // connection that is left. With mApplication as the context object, Qt drops the connection if
    // the application object goes first.
    if (onPageChanged)
        mPageChangedConnection = QObject::connect(mPageNavModel.get(), &PageNavModel::pageChanged, &mApplication,
                                                  std::move(onPageChanged));
    publish(QStringLiteral("pageNavModel"), mPageNavModel.get());
    mTooltipHandler = std::make_unique<TooltipHandler>();
    publish(QStringLiteral("tooltipHandler"), mTooltipHandler.get());
    mStatusNote = std::make_unique<StatusNote>();
    publish(QStringLiteral("statusNote"), mStatusNote.get());
}

void AppQmlModels::onProjectClearStarted()
{
    // Both models are null until createProjectModels, so a clear before that does nothing.
    if (mSelectionInfoModel != nullptr)
        mSelectionInfoModel->onProjectClearStarted();
    if (mTreeViewModel != nullptr)
        mTreeViewModel->onProjectClearStarted();
}

void AppQmlModels::createProjectModels(ApplicationServices& services, SceneHandler* scene)
{
    // mViewSettings doubles as the mark that the project models exist: a second call returns here
    // and ignores its arguments.
    if (mViewSettings)
        return;
    mViewSettings = std::make_unique<ViewSettings>(nullptr, services);
    mViewSettings->setSceneHandler(scene);
    mViewSettings->subscribe();
    // The menu model is reached through mViewSettings, so this property has to be null before the
    // view settings are deleted.
    publish(QStringLiteral("viewSettingsModel"), &mViewSettings->menuModel());
    mTreeViewModel = std::make_unique<TreeViewModel>(services, *mViewSettings);
    mPageNavModel->setTreeViewModel(mTreeViewModel.get());
    mSelectionInfoModel = std::make_unique<SelectionInfoModel>(nullptr, services);
    publish(QStringLiteral("selectionInfoModel"), mSelectionInfoModel.get());
}

void AppQmlModels::fillMenus()
{
    mTitleBarMenuModel->createItems(MenuType_TitleBarMenu);
    if (MenuModel* menu = mPageNavModel->applicationMenuModel())
        menu->createItems(MenuType_ApplicationMenu);
}

void AppQmlModels::createObjectContextModels(ApplicationServices& services, ContextMenuModel::Hooks hooks)
{
    // The old set goes before the new one is built. With a bare assignment the new models would be
    // made first, and the old set, clearing its properties as it goes, would null the names just
    // published.
    mObjectContextModels.reset();
    mObjectContextModels = std::make_unique<ObjectContextModels>(mApplication, services, *this, std::move(hooks));
}

AppQmlModels::~AppQmlModels()
{
    // Cut first, so that a page change during the teardown does not reach the handler.
    QObject::disconnect(mPageChangedConnection);
    mObjectContextModels.reset();
    // In reverse order of publication; each model goes right after its property. The tree model
    // reads the view settings: it goes with them, first, and the pages forget it.
    const auto dropProjectModels = [this] {
        // The call after the loop finds the page model already gone, hence the test.
        if (mPageNavModel)
            mPageNavModel->setTreeViewModel(nullptr);
        mTreeViewModel.reset();
        mViewSettings.reset();
    };
    // A name without a branch below is only set to null: its object is not owned here or is
    // deleted later.
    for (auto name = mPublished.crbegin(); name != mPublished.crend(); ++name) {
        mRootContext.setContextProperty(*name, static_cast<QObject*>(nullptr));
        if (*name == QLatin1String("viewSettingsModel"))
            dropProjectModels();
        else if (*name == QLatin1String("selectionInfoModel"))
            mSelectionInfoModel.reset();
        else if (*name == QLatin1String("pageNavModel")) {
            // The pages were given the tree model, so it is taken from them before they go.
            // Usually the "viewSettingsModel" step has done this already, and repeating it is
            // harmless.
            dropProjectModels();
            mPageNavModel.reset();
        } else if (*name == QLatin1String("tooltipHandler"))
            mTooltipHandler.reset();
        else if (*name == QLatin1String("statusNote"))
            mStatusNote.reset();
        else if (*name == QLatin1String("titleBarMenuModel"))
            mTitleBarMenuModel.reset();
    }
    // For models the loop has deleted, these resets do nothing. The popup has no branch there, so
    // it goes here, after the title bar menu that was built with references to it.
    dropProjectModels();
    mSelectionInfoModel.reset();
    mTooltipHandler.reset();
    mStatusNote.reset();
    mPageNavModel.reset();
    mTitleBarMenuModel.reset();
    mPopupMenuModel.reset();
}

void AppQmlModels::publish(const QString& name, QObject* object)
{
    mRootContext.setContextProperty(name, object);
    // A name published again keeps its first place: "viewSettingsModel" enters the list with null
    // in the constructor and is not appended when the real menu model arrives.
    if (!mPublished.contains(name))
        mPublished.append(name);
}

void AppQmlModels::clear(const QString& name)
{
    // The name stays in mPublished, so the destructor sets it to null once more, which changes
    // nothing.
    mRootContext.setContextProperty(name, static_cast<QObject*>(nullptr));
}

} // namespace tarn::app
