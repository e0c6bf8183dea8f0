#pragma once

#include <QList>
#include <QQuickItem>
#include <QVariant>

namespace tarn::app {

// Publishes the largest implicit height of the items registered with it as controls, so that an
// area is as high as its highest page. The ten row slots have no registration: after completion
// maxRowHeight holds ten zeros. Items are not owned; a destroyed item leaves. Draws nothing.
class HeightManager : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(double maxControlHeight READ maxControlHeight WRITE setMaxControlHeight NOTIFY maxControlHeightChanged)
    Q_PROPERTY(QList<qreal> maxRowHeight READ maxRowHeight WRITE setMaxRowHeight NOTIFY maxRowHeightChanged)

public:
    static constexpr int RowCount = 10;

    explicit HeightManager(QQuickItem* parent = nullptr);

    double maxControlHeight() const { return mMaxControlHeight; }
    const QList<qreal>& maxRowHeight() const { return mMaxRowHeight; }
    void setMaxControlHeight(double height);
    void setMaxRowHeight(const QList<qreal>& heights);

    // A null value, a non-item and an item already registered are ignored.
    Q_INVOKABLE void registerControl(const QVariant& item);
    Q_INVOKABLE void unRegisterControl(const QVariant& item);

    void componentComplete() override;

Q_SIGNALS:
    void maxControlHeightChanged();
    void maxRowHeightChanged();

private:
    void recomputeControls();
    void recomputeRows();
    void forget(QObject* object);

    double mMaxControlHeight = 0;
    QList<qreal> mMaxRowHeight;
    QList<QQuickItem*> mControls;
    QList<QList<QQuickItem*>> mRows;
};

} // namespace tarn::app
