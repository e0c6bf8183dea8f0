#pragma once

#include <functional>

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include "tarnAppCore/project/PageRibbonAccess.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/qmlModels/MenuGroupModel.h"
#include "tarnAppCore/settings/SettingsUser.h"

namespace tarn::app {

class MenuItemModelWrapper;
class ProjectSelectionHandler;
class RibbonGroupModel;
class RibbonToolButton;
class TarnTool;
enum class ToolApplyMode : int;

// The ribbon of one page: its rows are the groups (one model wrapper per group, each owning its
// RibbonGroupModel). It keeps at most one tool active, publishes the active tool's panel and name,
// enables the Group, Ungroup and Delete tools from the selection while its page is shown, and
// keeps which entries are pinned and which check boxes and radio buttons are checked in the
// general settings ("Ribbon.<page>.<entry>.pinned" and ".checked"). GUI thread only.
class RibbonModel : public MenuGroupModel, public SettingsUser, public PageRibbonAccess {
    Q_OBJECT
    Q_PROPERTY(QVariant activeToolPropertiesModel READ activeToolPropertiesModel NOTIFY activeToolPropertiesModelChanged)
    Q_PROPERTY(QString activeToolName READ activeToolName NOTIFY activeToolNameChanged)

public:
    // The parent is the page. The selection handler (may be null) drives the Group, Ungroup and
    // Delete buttons.
    RibbonModel(QObject& parent, PopupMenuModel& popupMenuModel, PageType::Type pageType,
                ProjectSelectionHandler* selection);
    ~RibbonModel() override;

    // Replaces the groups (taken over): tool buttons join the ribbon-wide exclusive set, other
    // radio entries their own group's; the stored pinned and checked states are applied.
    void setGroups(DynamicArray<MenuItemModelWrapper*> groups);
    // What gives the keyboard focus back to the 3D view after the active tool changed.
    void setFocusHandler(std::function<void()> focus) { mFocusHandler = std::move(focus); }
    // Called just before a tool with a panel starts (the window may show the panel first).
    void setToolStartHandler(std::function<void()> starting) { mToolStartHandler = std::move(starting); }
    void onToolStarting() const
    {
        if (mToolStartHandler)
            mToolStartHandler();
    }

    PageType::Type pageType() const { return mPageType; }
    bool active() const { return mActive; }
    // Entering the page; leaving it ends the active tool with Dismiss.
    void setActive(bool active);
    // The page's own entries (none yet for a page whose entries are not built by the provider).
    void buildEntries();
    // Refreshes the entries that follow the page's state (the G-code page's printer list).
    void updateItems() override;
    // The named tool ends the active one with Apply and is switched with Apply (active ribbon only).
    void setToolItemActive(const QString& name, bool active);
    void stopActiveTool(ToolApplyMode mode);
    void setToolItemEnabled(const QString& name, bool enabled);
    void deactivateTools() const;
    void onToolItemActiveStateChanged(RibbonToolButton& button, bool active);

    QVariant activeToolPropertiesModel() const;
    QString activeToolName() const;
    RibbonToolButton* findCurrentActiveToolItem() const;
    RibbonToolButton* findToolButtonByToolItemName(const QString& name) const;
    TarnTool* findToolByToolName(const QString& toolName) const;
    MenuItem* findItemByName(const QString& name) const;
    RibbonGroupModel* ribbonGroupModelByCategory(const QString& category) const;
    MenuModel* categoryMenuModel(const QString& category) const;
    DynamicArray<MenuItem*> itemsByCategory(const QString& category) const;

    // The page controllers' access.
    bool hasItem(const QString& name) const override { return findItemByName(name) != nullptr; }
    void setItemEnabled(const QString& name, bool enabled) override;
    void setItemIcon(const QString& name, const QString& icon) override;
    void setCategoryItemsEnabled(const QString& category, bool enabled) override;

    void OnKey_SelectMoveTool();
    void OnKey_SelectRotateTool();
    void OnKey_SelectScaleTool();
    void OnKey_SelectTransformationTool();
    void OnKey_ApplyActiveTool();
    void OnKey_CancelActiveTool();
    void onGroupableChanged(bool groupable);
    void onUngroupableChanged(bool ungroupable);
    void onDeletableChanged(bool deletable);

    void storeSettings() const override;
    void updateFromSettings() override;

Q_SIGNALS:
    void activeToolPropertiesModelChanged(QVariant model);
    void activeToolNameChanged(QString name);

private:
    // Every group of the ribbon, in order, and every entry of each.
    DynamicArray<RibbonGroupModel*> groups() const;
    DynamicArray<MenuItem*> entries() const;
    std::string keyStem(const MenuItem& entry) const;

    PageType::Type mPageType;
    bool mActive = false;
    bool mUpdating = false;
    std::function<void()> mFocusHandler;
    std::function<void()> mToolStartHandler;
    QList<QMetaObject::Connection> mConnections;
};

} // namespace tarn::app
