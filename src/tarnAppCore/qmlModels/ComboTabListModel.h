#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariant>

#include "core/DynamicArray.h"

namespace tarn::app {

class ComboTabItem;
class ComboTabModel;

// The QML strip's own model of the tabs that do not fit: the strip reports each tab's fit, this
// lists the hidden ones for the strip's popup and passes a pick back to the combo-tab model. The
// chosen tab is never among the hidden ones: once the strip has laid its tabs out, a chosen tab
// that does not fit is moved into view (ComboTabModel::bringTabIntoView).
class ComboTabListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant comboTabModel READ comboTabModelVariant WRITE setComboTabModel)
    Q_PROPERTY(QList<QVariant> data READ data NOTIFY dataChanged)
    Q_PROPERTY(QPointF position READ position NOTIFY positionChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
public:
    explicit ComboTabListModel(QObject* parent = nullptr);

    void setComboTabModel(const QVariant& model);
    ComboTabModel* comboTabModel() const { return mComboTabModel.data(); }
    QVariant comboTabModelVariant() const;
    const QList<QVariant>& data() const { return mData; }
    QPointF position() const { return mPosition; }
    bool visible() const { return mVisible; }
    void setVisible(bool visible);
    const DynamicArray<unsigned long>& hiddenTabIndices() const { return mHiddenTabIndices; }
    const DynamicArray<ComboTabItem*>& listedTabs() const { return mListedTabs; }
    void clear();
    void setComboTabItems(const DynamicArray<ComboTabItem*>& tabs);

    Q_INVOKABLE void show(QPointF popupPos);
    Q_INVOKABLE void onPopupClosed();
    Q_INVOKABLE void onTabVisibleChanged(int tabIndex, bool visible);
    Q_INVOKABLE void onItemClicked(int itemIndex);

Q_SIGNALS:
    void dataChanged();
    void positionChanged();
    void visibleChanged();

private:
    void onComboTabModelDataChanged();
    // After the events at hand (the strip lays its tabs out meanwhile): the chosen tab into view.
    void queueShowChosenTab();
    void showChosenTab();

    QPointer<ComboTabModel> mComboTabModel;
    QMetaObject::Connection mDataConnection;
    QMetaObject::Connection mChosenConnection;
    bool mShowQueued = false;
    QList<QVariant> mData;
    QPointF mPosition;
    bool mVisible = false;
    DynamicArray<ComboTabItem*> mListedTabs;
    DynamicArray<unsigned long> mHiddenTabIndices;
};

} // namespace tarn::app
