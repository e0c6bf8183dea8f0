/*
 * Backs the popup of strategy actions. Opening it for a tab sets which actions are enabled and
 * remembers that tab; a click on an enabled action emits the item's onClick with the remembered
 * tab, and a queued call then runs the action on the strip model. A strip model has to be set
 * before onOpen, because it supplies both the tab and the enabled states. Strip model and current
 * tab are held through QPointer and read as null once destroyed.
 */
#include "tarnAppCore/qmlModels/StrategyEditListModel.h"

#include "core/Assert.h"
#include "tarnAppCore/qmlModels/StrategiesComboTabModel.h"

namespace tarn::app {

StrategyEditListItem::StrategyEditListItem(QObject* parent, const QString& key, const QString& icon)
    : QObject(parent), mKey(key), mIcon(icon)
{
}

void StrategyEditListItem::setEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    Q_EMIT enabledChanged();
}

StrategyEditListModel::StrategyEditListModel(QObject* parent) : QObject(parent)
{
    // The order must match the Action values, because mItems is indexed by them: Delete is 2, so
    // it has to be the third item pushed.
    mItems.push_back(new StrategyEditListItem(this, QStringLiteral("Duplicate"), QStringLiteral("qrc:/svg/settings_copy.svg")));
    mItems.push_back(new StrategyEditListItem(this, QStringLiteral("Rename"), QStringLiteral("qrc:/svg/lead-pencil.svg")));
    mItems.push_back(new StrategyEditListItem(this, QStringLiteral("Delete"), QStringLiteral("qrc:/svg/settings_minus.svg")));
    mItems.push_back(new StrategyEditListItem(this, QStringLiteral("Convert"), QStringLiteral("qrc:/svg/transfer-right.svg")));
    for (StrategyEditListItem* item : mItems)
        mData.append(QVariant::fromValue(static_cast<QObject*>(item)));
}

StrategyEditListModel::~StrategyEditListModel()
{
    disconnectItems();
}

QVariant StrategyEditListModel::strategiesComboTabModelVariant() const
{
    return QVariant::fromValue(static_cast<QObject*>(mModel.data()));
}

void StrategyEditListModel::setStrategiesComboTabModel(const QVariant& model)
{
    // A variant that holds no object, or an object of another type, gives null here; that detaches
    // the current model.
    auto* next = qobject_cast<StrategiesComboTabModel*>(model.value<QObject*>());
    if (next == mModel.data())
        return;
    // Without this, a click would still run its action on the previous model as well.
    disconnectItems();
    mModel = next;
    if (next != nullptr)
        connectItems();
}

void StrategyEditListModel::connectItems()
{
    // The raw pointer may be captured because the model is also the context of the connection and
    // of the queued call; Qt drops both when the model is destroyed.
    StrategiesComboTabModel* model = mModel.data();
    // The action runs from the event loop, once the click is handled and the popup has gone; the
    // tab is looked at again then, since the strip may have been rebuilt meanwhile.
    const auto queued = [model](Action action) {
        return [model, action](StrategyComboTabItem* tab) {
            QPointer<StrategyComboTabItem> guarded(tab);
            QMetaObject::invokeMethod(
                model,
                [model, action, guarded] {
                    StrategyComboTabItem* still = guarded.data();
                    // Two cases are caught: the tab was deleted, which nulls the QPointer, or it
                    // still exists but has left the strip.
                    if (still == nullptr || model->indexOfTab(still) < 0)
                        return;
                    switch (action) {
                    case Duplicate:
                        model->onDuplicateClicked(still);
                        break;
                    case Rename:
                        model->onRenameClicked(still);
                        break;
                    case Delete:
                        model->onDeleteClicked(still);
                        break;
                    case Convert:
                        model->onConvertClicked(still);
                        break;
                    }
                },
                Qt::QueuedConnection);
        };
    };
    for (int action = Duplicate; action <= Convert; ++action)
        mConnections.append(connect(mItems[static_cast<std::size_t>(action)], &StrategyEditListItem::onClick, model,
                                    queued(static_cast<Action>(action))));
}

void StrategyEditListModel::disconnectItems()
{
    for (const QMetaObject::Connection& connection : mConnections)
        QObject::disconnect(connection);
    mConnections.clear();
}

StrategyEditListItem* StrategyEditListModel::item(int index) const
{
    // With the four items, -1 and 4 both give null, which onItemClicked relies on.
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return nullptr;
    return mItems[static_cast<std::size_t>(index)];
}

void StrategyEditListModel::updateFromTabItem(StrategyComboTabItem& tab)
{
    if (StrategiesComboTabModel* model = mModel.data()) {
        // Duplicate is not set here, so it stays enabled as constructed.
        mItems[Rename]->setEnabled(model->renamable(tab));
        mItems[Delete]->setEnabled(model->deletable(tab));
        mItems[Convert]->setEnabled(model->convertable(tab));
    }
}

void StrategyEditListModel::show(const QPointF& position, StrategyComboTabItem& tab)
{
    // The tab is replaced even while the popup is visible; position and signals are left alone in
    // that case.
    mCurrentTab = &tab;
    if (mVisible)
        return;
    mVisible = true;
    mPosition = position;
    Q_EMIT positionChanged();
    Q_EMIT visibleChanged();
}

void StrategyEditListModel::onOpen(int tabIndex, QPointF clickPos)
{
    StrategiesComboTabModel* model = mModel.data();
    if (!TARN_ASSERT_TEXT(model != nullptr, "false", "StrategiesComboTabModel not set"))
        return;
    auto* tab = qobject_cast<StrategyComboTabItem*>(model->tabByIndex(tabIndex));
    if (tab == nullptr)
        return;
    // The states are set before the popup shows, so it does not appear with those of the previous
    // tab.
    updateFromTabItem(*tab);
    show(clickPos, *tab);
}

void StrategyEditListModel::onItemClicked(int itemIndex)
{
    StrategyEditListItem* clicked = item(itemIndex);
    if (clicked == nullptr)
        return;
    StrategyComboTabItem* tab = mCurrentTab.data();
    // A disabled action emits nothing, yet the popup still closes. The tab was read beforehand
    // because onPopupClosed clears mCurrentTab.
    if (TARN_ASSERT_TEXT(tab != nullptr, "false", "Invalid tab") && clicked->enabled())
        Q_EMIT clicked->onClick(tab);
    mVisible = false;
    Q_EMIT visibleChanged();
}

void StrategyEditListModel::onPopupClosed()
{
    mVisible = false;
    mCurrentTab.clear();
}

} // namespace tarn::app
