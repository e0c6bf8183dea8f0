#pragma once

#include <QList>
#include <QQuickItem>
#include <QVariant>

namespace tarn::app {

// Publishes the largest implicit width of the items registered with it as labels, as controls and
// in each of ten columns, so that the rows of a panel line up and a popup takes its widest entry's
// width. Items are not owned; a destroyed item leaves every group. Draws nothing.
class WidthManager : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(double maxLabelWidth READ maxLabelWidth WRITE setMaxLabelWidth NOTIFY maxLabelWidthChanged)
    Q_PROPERTY(double maxControlWidth READ maxControlWidth WRITE setMaxControlWidth NOTIFY maxControlWidthChanged)
    Q_PROPERTY(QList<qreal> maxColumnWidth READ maxColumnWidth WRITE setMaxColumnWidth NOTIFY maxColumnWidthChanged)

public:
    static constexpr int ColumnCount = 10;

    explicit WidthManager(QQuickItem* parent = nullptr);

    double maxLabelWidth() const { return mMaxLabelWidth; }
    double maxControlWidth() const { return mMaxControlWidth; }
    const QList<qreal>& maxColumnWidth() const { return mMaxColumnWidth; }
    void setMaxLabelWidth(double width);
    void setMaxControlWidth(double width);
    void setMaxColumnWidth(const QList<qreal>& widths);

    // A null value, a non-item and an item already in the group are ignored.
    Q_INVOKABLE void registerLabel(const QVariant& item);
    Q_INVOKABLE void registerControl(const QVariant& item);
    Q_INVOKABLE void unRegisterControl(const QVariant& item);
    // col must be 0 to 9; any other column is ignored.
    Q_INVOKABLE void registerItemInColumn(const QVariant& item, int col);

    void componentComplete() override;

Q_SIGNALS:
    void maxLabelWidthChanged();
    void maxControlWidthChanged();
    void maxColumnWidthChanged();

private:
    void watch(QQuickItem* item, void (WidthManager::*recompute)());
    void recomputeLabels();
    void recomputeControls();
    void recomputeColumns();
    void forget(QObject* object);

    double mMaxLabelWidth = 0;
    double mMaxControlWidth = 0;
    QList<qreal> mMaxColumnWidth;
    QList<QQuickItem*> mLabels;
    QList<QQuickItem*> mControls;
    QList<QList<QQuickItem*>> mColumns;
};

} // namespace tarn::app
