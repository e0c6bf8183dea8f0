/*
 * Fills the view settings menu from the stored settings and sends the user's changes back to them.
 * initModel rebuilds the entries for a page; a trigger then flips an entry and hands its new state
 * to the view settings, while the item state setters go the other way and change only the
 * checkmark. The colouring mode and the interface scale are no checkmarks and take their own
 * paths, through the combo's signal and setUiScale. Until initModel has run there are no entries,
 * and triggers do nothing.
 */
#include "tarnAppCore/qmlModels/ViewSettingsModel.h"

#include <cmath>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/SettingsUser.h"

namespace tarn::app {

ViewSettingsModel::ViewSettingsModel(ApplicationServices& services, ViewSettings& settings)
    : mServices(services), mSettings(settings),
      mColoringCombo(std::make_unique<EnumChoicesPropertyItem>(nullptr, UIComboBoxType::ComboBoxType_TextOnly))
{
    mColoringCombo->setName(QStringLiteral("ColoringMode"));
    mColoringCombo->setViewName(QStringLiteral("Coloring mode"));
    mColoringCombo->setToolTip(QStringLiteral("Model coloring mode"));
    mColoringCombo->initBindingSource<ObjectColorDisplayMode>(ObjectColorDisplayMode::DesignColors);
    // Connected last, so that filling the combo and setting its start value above does not reach
    // the view settings as a user's choice.
    connect(mColoringCombo.get(), &PropertyItem::valueChanged, this,
            &ViewSettingsModel::onColoringModeComboValueChanged);
}

ViewSettingsModel::~ViewSettingsModel()
{
    // The combo is destroyed only after this body, so it is cut off first and can no longer call
    // into a model that is being torn down.
    disconnect(mColoringCombo.get(), nullptr, this, nullptr);
    deleteItems();
}

// The entries have no parent and belong to mItems. No row signals are sent, so on a live model
// this has to run inside a reset, as in initModel.
void ViewSettingsModel::deleteItems()
{
    for (ViewSettingsItem* item : mItems)
        delete item;
    mItems.clear();
}

void ViewSettingsModel::initModel(int projectType)
{
    const PageType::Type page = PageType::convert_ProjectType_to_PageType(projectType);
    const PageViewSettings& pageSettings = mSettings.pageViewSettings(projectType);
    const GlobalViewSettings& global = mSettings.globalViewSettings();
    const GeneralSettings* general = SettingsUser::store();
    const bool notDesign = page != PageType::Design;
    const bool gcode = page == PageType::GCode;
    using T = ViewSettingsItemType;
    using A = ViewSettingsActionType;

    // The reset is announced before the old entries are deleted, because views may still hold
    // pointers to them.
    beginResetModel();
    deleteItems();
    auto add = [this](T type, A action, const char* text, const char* tooltip, bool enabled, bool checked) {
        auto* item = new ViewSettingsItem(type, action, text, tooltip, enabled);
        item->setChecked(checked);
        mItems.push_back(item);
    };
    // The rows run from 0 (grid) to 9 (scale slider). On the Design page bed, printer, extruder
    // and HQ entries are disabled; on the G-code page only the wireframe is. A disabled entry
    // still shows its stored state.
    add(T::Checkbox, A::ShowGrid, "Grid", "Toggle grid visibility", true, global.showGrid);
    add(T::Checkbox, A::ShowWireFrame, "Wireframe", "Toggle wireframe mode", !gcode, pageSettings.showWireFrame);
    add(T::Separator_VS, A::NoAction, "", "", true, false);
    add(T::Checkbox, A::ShowBedModel, "Bed model", "Toggle printer bed visibility", notDesign, global.showBedModel);
    add(T::Checkbox, A::ShowPrinterModel, "Printer model", "Toggle high-resolution printer model", notDesign,
        global.showPrinterModel);
    add(T::Checkbox, A::ShowExtruderModel, "Extruder model", "Toggle extruder visibility", gcode,
        global.showExtruderModel);
    add(T::Separator_VS, A::NoAction, "", "", true, false);
    // Without a settings store the entry shows unchecked.
    add(T::Checkbox, A::UseHQGcodeShader, "HQ Gcode", "Toggle high-quality g-code shaders", gcode,
        general != nullptr && general->useHQGCodeShaders());
    add(T::Separator_VS, A::NoAction, "", "", true, false);
    add(T::Slider, A::UiScale, "UI scale", "Change UI scaling", true, false);
    // index() checks the row against rowCount(), so an entry must be in mItems before a valid
    // index can be made for it.
    for (int row = 0; row < int(mItems.size()); ++row)
        mItems[std::size_t(row)]->setIndex(index(row, 0));
    endResetModel();
}

void ViewSettingsModel::onMenuActivated()
{
    // Rebuilding on each opening picks up a page change and settings changed elsewhere since the
    // last one.
    initModel(mServices.activeProjectType());
}

void ViewSettingsModel::triggerItem(int row)
{
    if (row < 0 || row >= int(mItems.size()))
        return;
    // Row 3, for example, holds the bed model entry and so triggers ShowBedModel.
    triggerAction(mItems[std::size_t(row)]->action());
}

void ViewSettingsModel::triggerAction(ViewSettingsActionType action)
{
    // Neither has a checkmark to flip. Without this test NoAction would find the first separator,
    // at row 2, and toggle it.
    if (action == ViewSettingsActionType::NoAction || action == ViewSettingsActionType::UiScale)
        return;
    ViewSettingsItem* item = findItemByType(action);
    if (item == nullptr)
        return;
    // Flipped first, so the settings receive the wanted state and not the old one. A setter called
    // back with that same state then changes nothing.
    item->toggleChecked();
    const bool checked = item->checked();
    switch (action) {
    case ViewSettingsActionType::ShowWireFrame: mSettings.onShowWireFrameModeChanged(checked); break;
    case ViewSettingsActionType::ShowBedModel: mSettings.onShowBedModelChanged(checked); break;
    case ViewSettingsActionType::ShowPrinterModel: mSettings.onShowPrinterModelChanged(checked); break;
    case ViewSettingsActionType::ShowExtruderModel: mSettings.onShowExtruderModelChanged(checked); break;
    case ViewSettingsActionType::ShowGrid: mSettings.onShowGridChanged(checked); break;
    case ViewSettingsActionType::UseHQGcodeShader: mSettings.onUseHQGCodeChanged(checked); break;
    default: break;
    }
}

float ViewSettingsModel::uiScale() const
{
    return mSettings.globalViewSettings().uiScale;
}

// NaN is unequal even to itself, so without the finite test it would pass the equality check on
// each call. Zero and negative scales are dropped as well.
void ViewSettingsModel::setUiScale(float scale)
{
    // A scale that is no number, or one beyond what the interface offers, is not taken.
    if (!std::isfinite(scale) || scale <= 0.0f)
        return;
    if (scale == uiScale())
        return;
    // Has to come before the signal: uiScale() reads from the view settings, and a binding woken
    // by the signal reads it at once.
    mSettings.onUIScaleValueChanged(scale);
    if (GeneralSettings* general = SettingsUser::store())
        general->setUIScale(scale);
    Q_EMIT uiScaleChanged(scale);
}

// Handed out as QObject* for QML, while the model keeps ownership. The property can be CONSTANT
// because the combo is created in the constructor and never replaced.
QVariant ViewSettingsModel::coloringModeCombo() const
{
    return QVariant::fromValue(static_cast<QObject*>(mColoringCombo.get()));
}

void ViewSettingsModel::setCloseRequested(bool requested)
{
    if (mCloseRequested == requested)
        return;
    mCloseRequested = requested;
    Q_EMIT closeRequestedChanged(mCloseRequested);
}

// A pulse: listeners see true, then false. Ending on false makes the next request a change again;
// left at true, it would emit nothing.
void ViewSettingsModel::emitCloseMenu()
{
    setCloseRequested(true);
    setCloseRequested(false);
}

// The signal's argument is ignored; the mode is read from the combo in its enum type.
void ViewSettingsModel::onColoringModeComboValueChanged(const QVariant&)
{
    const auto mode = mColoringCombo->valueAsEnum<ObjectColorDisplayMode>();
    mSettings.onObjectColorDisplayModeChanged(mode);
}

// Takes the values 0 to 2; a 3, for example, leaves the combo as it is.
void ViewSettingsModel::setObjectColorDisplayState(const ObjectColorDisplayMode& mode)
{
    const int value = static_cast<int>(mode);
    if (value < 0 || value > 2)
        return;
    mColoringCombo->setCurrentIndexByValue(value);
}

// Changes the checkmark without calling the view settings, so they can use it to report a state
// without starting a loop. A missing entry is skipped.
void ViewSettingsModel::setItemState(ViewSettingsActionType action, bool checked)
{
    if (ViewSettingsItem* item = findItemByType(action))
        item->setChecked(checked);
}

void ViewSettingsModel::setShowWireFrameItemState(bool checked)
{
    setItemState(ViewSettingsActionType::ShowWireFrame, checked);
}

void ViewSettingsModel::setShowBedModelItemState(bool checked)
{
    setItemState(ViewSettingsActionType::ShowBedModel, checked);
}

void ViewSettingsModel::setShowPrinterModelItemState(bool checked)
{
    setItemState(ViewSettingsActionType::ShowPrinterModel, checked);
}

void ViewSettingsModel::setShowExtruderModelItemState(bool checked)
{
    setItemState(ViewSettingsActionType::ShowExtruderModel, checked);
}

void ViewSettingsModel::setShowGridItemState(bool checked)
{
    setItemState(ViewSettingsActionType::ShowGrid, checked);
}

void ViewSettingsModel::onActionChangeColorMode(ObjectColorDisplayMode mode)
{
    mSettings.onObjectColorDisplayModeChanged(mode);
}

// Returns the first match, which is unique for every action but NoAction. The pointer lasts until
// the next initModel.
ViewSettingsItem* ViewSettingsModel::findItemByType(ViewSettingsActionType action) const
{
    for (ViewSettingsItem* item : mItems)
        if (item->action() == action)
            return item;
    return nullptr;
}

int ViewSettingsModel::rowCount(const QModelIndex& parent) const
{
    // A list: the rows have no children of their own.
    return parent.isValid() ? 0 : int(mItems.size());
}

// QML delegates refer to the roles by these names, so a renamed role has to be renamed there too.
QHash<int, QByteArray> ViewSettingsModel::roleNames() const
{
    return {{ItemRole, QByteArrayLiteral("itemRole")}, {TypeRole, QByteArrayLiteral("typeRole")}};
}

QVariant ViewSettingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(mItems.size()))
        return {};
    ViewSettingsItem* item = mItems[std::size_t(index.row())];
    // Delegates bind to the entry's own properties, so a changed checkmark reaches them through
    // its notify signal, without dataChanged.
    if (role == ItemRole)
        return QVariant::fromValue(static_cast<QObject*>(item));
    if (role == TypeRole)
        return static_cast<int>(item->type());
    return {};
}

// Refuses edits through the model; changes come in through triggerItem and the setters.
bool ViewSettingsModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

Qt::ItemFlags ViewSettingsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags;
}

} // namespace tarn::app
