/*
 * Builds the rows of the application preferences and ties them to the GeneralSettings of the
 * store. createProperties assembles the plain rows itself and takes four more from static
 * builders, which it binds afterwards. A preference flows into its row through updateSourceValue,
 * and updateBindings repeats that for the whole page. The constructor registers the page with
 * GeneralSettings and the destructor withdraws it, so the settings have to outlive the page.
 */
#include "tarnAppCore/settingsPages/GeneralSettingsPageModel.h"

#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

namespace {

const QString ApplicationCategory = QStringLiteral("Application");
const QString AsynchronousCategory = QStringLiteral("Asynchronous Layer Sequences");
const QString RenderingCategory = QStringLiteral("Rendering");

// The category is held by reference, so the string has to outlive the struct; the constants above
// do, as they live until the program ends. hasDefault says whether the row gets a default, and
// that default is true.
struct BoolPreference {
    const QString& category;
    const char* name;
    const char* viewName;
    const char* path;
    const char* toolTip;
    bool hasDefault;
};

void describe(PropertyItem& item, const QString& category, const char* name, const char* viewName,
              const char* toolTip)
{
    item.setCategory(category);
    item.setName(QString::fromLatin1(name));
    item.setViewName(QString::fromLatin1(viewName));
    item.setToolTip(QString::fromUtf8(toolTip));
}

// Makes a row without a parent and hands it to the caller. Without hasDefault the row gets no
// default at all, which is not the same as a default of false.
PropertyItem* boolItem(GeneralSettings& general, const BoolPreference& preference)
{
    auto* item = new BoolPropertyItem(nullptr);
    describe(*item, preference.category, preference.name, preference.viewName, preference.toolTip);
    // The stored value first: the default then decides whether the item offers its reset.
    item->valueBinding().setTarget(&general, preference.path);
    item->updateSourceValue(false);
    if (preference.hasDefault)
        item->setDefaultValue(QVariant(true));
    return item;
}

} // namespace

GeneralSettingsPageModel::GeneralSettingsPageModel(SettingsPageHost host, AppSettings& settings,
                                                   SlicerParameterDictionary& dictionary)
    : SettingsPageModel(std::move(host), settings, dictionary, AppSettingType::General, false, false, false)
{
    settings.generalSettings.setPage(this);
}

GeneralSettingsPageModel::~GeneralSettingsPageModel()
{
    // A newer page may have registered itself before this one goes; clearing without the test
    // would cut that newer page off.
    if (settings().generalSettings.page() == this)
        settings().generalSettings.setPage(nullptr);
}

GeneralSettingsPageItem* GeneralSettingsPageModel::findPropertyItemByName(const QString& name)
{
    // The cast picks the const overload of the base class. Called plainly on this, the name would
    // resolve to this very override and the call would recurse without end.
    return static_cast<const SettingsPageModel*>(this)->findPropertyItemByName(name);
}

// Both arguments are ignored: the page has one fixed set of rows, whatever the setting name or the
// exclusions.
DynamicArray<PropertyItem*> GeneralSettingsPageModel::createProperties(const std::string&,
                                                                       const DynamicArray<std::string>&)
{
    GeneralSettings& general = settings().generalSettings;
    DynamicArray<PropertyItem*> items;
    items.push_back(boolItem(general, {ApplicationCategory, "AutoUpdateApplication", "Auto update application",
                                       "enableAutoUpdate", "To enable auto updating of application.", false}));
    items.push_back(boolItem(general, {ApplicationCategory, "AutoMultiOpenGrouping", "Auto group multi-open objects",
                                       "enableAutoMultiOpenGrouping",
                                       "To enable auto grouping of multi-open objects.", false}));
    items.push_back(boolItem(general, {ApplicationCategory, "AutoRepairNonManifoldSurfaces",
                                       "Auto repair non-manifold surfaces on import",
                                       "enableAutoRepairNonManifoldSurfaces",
                                       "To enable auto repairing of non-manifold surfaces when importing models.",
                                       false}));
    items.push_back(boolItem(general, {ApplicationCategory, "StatisticsApplication", "Usage statistics",
                                       "statisticsEnabled",
                                       "Help us improve the Marlow Pro and allow us to collect usage statistics and "
                                       "error reports.",
                                       true}));

    auto* sequences = new IntPropertyItem(nullptr);
    describe(*sequences, AsynchronousCategory, "MaxAsynchronousProcesses", "Maximum Asynchronous Layer Sequences",
             "Maximum number of Asynchronous slice Layer Sequences in a strategy when Per Mesh Slice is enabled\n"
             "High number of sequences can slow the slicing process");
    // Same order as in boolItem: bind, read the stored count, then set the default. The limits are
    // 1 and 100, the default is 5.
    sequences->valueBinding().setTarget(&general, "maxAsynchronousProcesses");
    sequences->updateSourceValue(false);
    sequences->setMinValue(QVariant(1));
    sequences->setDefaultValue(QVariant(5));
    sequences->setMaxValue(QVariant(100));
    items.push_back(sequences);

    items.push_back(boolItem(general, {AsynchronousCategory, "AskAsynchronousProcessesSupport",
                                       "Ask if exceeds in case of Supports", "askAsynchronousProcessesSupport",
                                       "If the Maximum asynchronous slice Layer Sequence Count value exceeded in case "
                                       "of support, message pop-up will ask what to do",
                                       true}));
    items.push_back(boolItem(general, {AsynchronousCategory, "AskAsynchronousProcessesContour",
                                       "Ask if exceeds in case of Contours", "askAsynchronousProcessesContour",
                                       "If the Maximum asynchronous slice Layer Sequence Count value exceeded in case "
                                       "of contours, message pop-up will ask what to do",
                                       true}));

    // This builder and the next have already loaded the stored value, so the binding is added
    // without a further read.
    PropertyItem* startOnPrepare = createStartOnPrepareProperty(general);
    startOnPrepare->valueBinding().setTarget(&general, "StartOnPrepare");
    items.push_back(startOnPrepare);
    PropertyItem* shaders = createUseHQGCodeShadersProperty(general);
    shaders->valueBinding().setTarget(&general, "useHQGCodeShaders");
    items.push_back(shaders);
    // The camera and scale builders do not look at the stored value and start at Smooth and 1.0;
    // the read after the binding replaces that with the preference.
    PropertyItem* camera = createCameraControlModeProperty(general);
    camera->valueBinding().setTarget(&general, "cameraControlMode");
    camera->updateSourceValue(false);
    items.push_back(camera);
    // The cast relies on createUIScaleProperty making a DecimalSliderPropertyItem, so the two have
    // to change together.
    auto* scale = static_cast<DecimalSliderPropertyItem*>(createUIScaleProperty(general));
    scale->setLiveUpdate(false);
    scale->valueBinding().setTarget(&general, "UIScale");
    scale->updateSourceValue(false);
    items.push_back(scale);
    return items;
}

// Copies the current preference into the row but binds nothing, so the caller has to connect the
// row to the settings itself. createUseHQGCodeShadersProperty works the same way.
PropertyItem* GeneralSettingsPageModel::createStartOnPrepareProperty(GeneralSettings& general)
{
    auto* item = new BoolPropertyItem(nullptr);
    item->setValue(QVariant(general.startOnPrepare()));
    item->setDefaultValue(QVariant(true));
    describe(*item, ApplicationCategory, "StartOnPrepare", "Start on Prepare Page",
             "If set, Marlow Pro will start on the Prepare Page by default instead of the Design Page");
    return item;
}

PropertyItem* GeneralSettingsPageModel::createUseHQGCodeShadersProperty(GeneralSettings& general)
{
    auto* item = new BoolPropertyItem(nullptr);
    item->setValue(QVariant(general.useHQGCodeShaders()));
    item->setDefaultValue(QVariant(true));
    describe(*item, RenderingCategory, "UseHQGCodeShaders", "Use HQ g-code shaders",
             "Displays rendered g-code in high quality");
    return item;
}

PropertyItem* GeneralSettingsPageModel::createCameraControlModeProperty(GeneralSettings&)
{
    auto* item = new EnumChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    describe(*item, RenderingCategory, "CameraControlMode", "Camera control mode", "Changes the camera control mode");
    // Gives the row a CameraControlMode source of its own, set to Smooth, so it has a value before
    // a caller binds it to a preference.
    item->initBindingSource<CameraControlMode>(CameraControlMode::Smooth);
    item->updateSourceValue(false);
    return item;
}

PropertyItem* GeneralSettingsPageModel::createUIScaleProperty(GeneralSettings&)
{
    auto* item = new DecimalSliderPropertyItem(nullptr);
    describe(*item, RenderingCategory, "UIScale", "UI scale", "UI scale");
    // From 1.0 to 2.0 in steps of 0.25 gives five positions: 1.00, 1.25, 1.50, 1.75 and 2.00. The
    // quarters need the two decimal places; with one, 1.25 would lose its last digit.
    item->setMinValue(QVariant(1.0f));
    item->setMaxValue(QVariant(2.0f));
    item->setStepSmall(0.25);
    item->setStepLarge(0.25);
    item->setDefaultValue(QVariant(1.0f));
    item->setValue(QVariant(1.0f));
    item->setDecimalPlaces(2);
    return item;
}

void GeneralSettingsPageModel::postEditCreatedProperties(DynamicArray<PropertyItem*>&) const {}

void GeneralSettingsPageModel::updateBindings(const std::string&)
{
    // Every item reads its preference again (after a reset or a load of the settings).
    for (PropertyItem* item : propertyItemListModel()->flattenedPropertyItems())
        item->updateSourceValue(false);
}

// Nothing to release: the rows stay bound to the one GeneralSettings of the store, which no
// selection exchanges.
void GeneralSettingsPageModel::unbindItems() {}

// The page resets nothing by itself: the work is the host's resetAllSettings, and a host that
// leaves it empty makes the reset do nothing.
void GeneralSettingsPageModel::resetSettingToDefault()
{
    if (host().resetAllSettings)
        host().resetAllSettings();
}

bool GeneralSettingsPageModel::resetFromTemplate(const std::string&, std::string&)
{
    return false;
}

} // namespace tarn::app
