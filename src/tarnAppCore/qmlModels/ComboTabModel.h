#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "tarnAppCore/qmlModels/ComboTabItem.h"

namespace tarn::app {

// A strip of tabs with a popup of the tabs that do not fit: it owns the tabs, keeps their order
// and the one selected tab, and publishes the list to QML as data. A removed or deleted tab is
// found by identity, never by its name, which a copied tab shares. GUI thread only.
class ComboTabModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool initialized READ initialized NOTIFY initializedChanged)
    Q_PROPERTY(bool deleteEnabled READ deleteEnabled NOTIFY deleteEnabledChanged)
    Q_PROPERTY(QList<QVariant> data READ data NOTIFY dataChanged)
    Q_PROPERTY(QString selectedTabName READ selectedTabName NOTIFY selectedTabNameChanged)
    Q_PROPERTY(int selectedTabType READ selectedTabTypeInt NOTIFY selectedTabTypeChanged)
public:
    explicit ComboTabModel(QObject* parent = nullptr);
    ~ComboTabModel() override;

    Signal<void(int)> tabIndexSelected;
    Signal<void(const QString&)> tabNameSelected;

    bool initialized() const { return mInitialized; }
    bool deleteEnabled() const { return mDeleteEnabled; }
    void setDeleteEnabled(bool enabled);
    const QList<QVariant>& data() const { return mData; }
    const DynamicArray<ComboTabItem*>& tabs() const { return mTabs; }
    int tabCount() const { return static_cast<int>(mTabs.size()); }

    // Deletes the current tabs and takes these as its own.
    void setItems(const DynamicArray<ComboTabItem*>& tabs);
    ComboTabItem* tabByIndex(int index) const;
    ComboTabItem* findTabByName(const QString& name) const;
    int findTabIndexByName(const QString& name) const;
    int indexOfTab(const ComboTabItem* tab) const;
    int selectedTabIndex() const;
    DynamicArray<ComboTabItem*> selectedItems() const;
    QString selectedTabName() const;
    int selectedTabTypeInt() const;
    void setActiveItem(const QString& viewName);
    void setActiveItemByName(const QString& name);
    void moveTabToFront(unsigned long from, unsigned long to);
    // Takes the first tab of the name out of the list without deleting it.
    void removeItem(const QString& name);
    // Takes this very tab out of the list without deleting it; false when it is not listed.
    bool removeTab(ComboTabItem* tab);
    void onRenameClicked(ComboTabItem* tab);

    virtual void onTabClickedInList(int index);
    // Moves the tab to where the strip shows it, as a pick from the popup of the hidden tabs does,
    // without choosing it (the strip keeps its chosen tab in view).
    virtual void bringTabIntoView(int index);
    Q_INVOKABLE virtual void onTabClicked(int index, bool forceUpdate);
    Q_INVOKABLE void onTabClicked(int index) { onTabClicked(index, false); }
    Q_INVOKABLE virtual void onDeleteSelectedClicked();
    Q_INVOKABLE virtual void onDuplicateSelectedClicked();
    virtual void onDuplicateClicked(ComboTabItem* tab);
    virtual void onDeleteClicked(ComboTabItem* tab);
    virtual void deselectAllTabs();
    virtual void clear();

Q_SIGNALS:
    void initializedChanged(bool finished);
    void deleteEnabledChanged(bool enabled);
    void dataChanged();
    void selectedTabNameChanged(QString tabName);
    void selectedTabTypeChanged(int tabType);

protected:
    // Republishes the tab list (initialized becomes false every time).
    void updateDataList();
    void setData(const QList<QVariant>& list);
    void insertTab(int position, ComboTabItem* tab);
    void appendTab(ComboTabItem* tab) { mTabs.push_back(tab); }
    // Takes the tab out of the list (when listed) and deletes it.
    void deleteTab(ComboTabItem* tab);

private:
    void setInitialized(bool initialized);

    bool mInitialized = false;
    bool mDeleteEnabled = true;
    DynamicArray<ComboTabItem*> mTabs;
    QList<QVariant> mData;
};

} // namespace tarn::app
