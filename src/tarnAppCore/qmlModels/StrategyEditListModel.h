#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/qmlModels/ComboTabItem.h"

namespace tarn::app {

class StrategiesComboTabModel;
class StrategyComboTabItem;

// One action of the strategy edit popup.
class StrategyEditListItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString viewName READ viewName CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
public:
    StrategyEditListItem(QObject* parent, const QString& key, const QString& icon);
    const QString& key() const { return mKey; }
    QString viewName() const { return mKey; }
    QString icon() const { return mIcon; }
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void enabledChanged();
    void onClick(StrategyComboTabItem* parentTabItem);

private:
    QString mKey;
    QString mIcon;
    bool mEnabled = true;
};

// The popup under a strategy tab with Duplicate, Rename, Delete and Convert for that strategy.
// A click closes the popup and runs its action from the event loop afterwards, and only while the
// tab is still in the strip. Made by the QML strip for itself.
class StrategyEditListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant strategiesComboTabModel READ strategiesComboTabModelVariant WRITE setStrategiesComboTabModel)
    Q_PROPERTY(QList<QVariant> data READ data CONSTANT)
    Q_PROPERTY(QPointF position READ position NOTIFY positionChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
public:
    enum Action { Duplicate = 0, Rename = 1, Delete = 2, Convert = 3 };

    explicit StrategyEditListModel(QObject* parent = nullptr);
    ~StrategyEditListModel() override;

    void setStrategiesComboTabModel(const QVariant& model);
    QVariant strategiesComboTabModelVariant() const;
    const QList<QVariant>& data() const { return mData; }
    QPointF position() const { return mPosition; }
    bool visible() const { return mVisible; }
    StrategyEditListItem* item(int index) const;
    StrategyComboTabItem* currentTab() const { return mCurrentTab.data(); }

    void updateFromTabItem(StrategyComboTabItem& tab);
    void show(const QPointF& position, StrategyComboTabItem& tab);

    Q_INVOKABLE void onOpen(int tabIndex, QPointF clickPos);
    Q_INVOKABLE void onItemClicked(int itemIndex);
    Q_INVOKABLE void onPopupClosed();

Q_SIGNALS:
    void positionChanged();
    void visibleChanged();

private:
    void connectItems();
    void disconnectItems();

    QPointer<StrategiesComboTabModel> mModel;
    DynamicArray<StrategyEditListItem*> mItems;
    QList<QMetaObject::Connection> mConnections;
    QPointer<StrategyComboTabItem> mCurrentTab;
    QList<QVariant> mData;
    QPointF mPosition;
    bool mVisible = false;
};

} // namespace tarn::app
