#pragma once

#include <memory>

#include <QAbstractListModel>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/qmlModels/ObjectColorDisplayMode.h"
#include "tarnAppCore/qmlModels/ViewSettingsItem.h"

namespace tarn::app {

class ApplicationServices;
class EnumChoicesPropertyItem;
class ViewSettings;

// The entries of the view settings menu (grid, wireframe, bed, printer and extruder models, the
// high-quality G-code shaders, the interface scale) for the active page, the interface scale the
// whole window is sized by and the Prepare page's colouring mode combo. Every change goes to the
// view settings, which store and apply it. GUI thread only.
class ViewSettingsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool closeRequested READ closeRequested NOTIFY closeRequestedChanged)
    Q_PROPERTY(float uiScale READ uiScale WRITE setUiScale NOTIFY uiScaleChanged)
    Q_PROPERTY(QVariant coloringModeCombo READ coloringModeCombo CONSTANT)

public:
    static constexpr int ItemRole = Qt::UserRole + 1;
    static constexpr int TypeRole = Qt::UserRole + 2;

    ViewSettingsModel(ApplicationServices& services, ViewSettings& settings);
    ~ViewSettingsModel() override;

    // The ten entries for the page of that project type.
    void initModel(int projectType);
    // The entries for the active page; the menu calls it when it opens.
    Q_INVOKABLE void onMenuActivated();
    Q_INVOKABLE void triggerItem(int row);

    float uiScale() const;
    void setUiScale(float scale);
    QVariant coloringModeCombo() const;
    EnumChoicesPropertyItem& coloringCombo() const { return *mColoringCombo; }
    bool closeRequested() const { return mCloseRequested; }
    void setCloseRequested(bool requested);
    void emitCloseMenu();

    void onColoringModeComboValueChanged(const QVariant& value);
    void setObjectColorDisplayState(const ObjectColorDisplayMode& mode);
    void setShowWireFrameItemState(bool checked);
    void setShowBedModelItemState(bool checked);
    void setShowPrinterModelItemState(bool checked);
    void setShowExtruderModelItemState(bool checked);
    void setShowGridItemState(bool checked);

    void onActionShowWireFrame() { triggerAction(ViewSettingsActionType::ShowWireFrame); }
    void onActionShowBedModel() { triggerAction(ViewSettingsActionType::ShowBedModel); }
    void onActionShowPrinterModel() { triggerAction(ViewSettingsActionType::ShowPrinterModel); }
    void onActionShowExtruderModel() { triggerAction(ViewSettingsActionType::ShowExtruderModel); }
    void onActionShowGrid() { triggerAction(ViewSettingsActionType::ShowGrid); }
    void onActionUseHQGcodeShader() { triggerAction(ViewSettingsActionType::UseHQGcodeShader); }
    void onActionChangeColorMode(ObjectColorDisplayMode mode);
    ViewSettingsItem* findItemByType(ViewSettingsActionType action) const;
    const DynamicArray<ViewSettingsItem*>& items() const { return mItems; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    void closeRequestedChanged(bool closeRequested);
    void uiScaleChanged(float scale);

private:
    void triggerAction(ViewSettingsActionType action);
    void setItemState(ViewSettingsActionType action, bool checked);
    void deleteItems();

    ApplicationServices& mServices;
    ViewSettings& mSettings;
    std::unique_ptr<EnumChoicesPropertyItem> mColoringCombo;
    bool mCloseRequested = false;
    DynamicArray<ViewSettingsItem*> mItems;
};

} // namespace tarn::app
