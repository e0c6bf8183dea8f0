#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRect>
#include <QVariant>
#include <QVariantList>

namespace tarn::app {

// The painted body of a sortable tree: stacks its child items (the rows) vertically with a fixed
// spacing, tells a drop handler between which rows a drag position falls, paints the drop bar, and
// nudges the rows near a drag position apart with a cosine-shaped offset. A row takes part in the
// drop search only with a non-zero implicit height; positions count every child item. Rows carry the
// QML properties "offsetY" and "z", which the view writes.
class TreeView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QVariant model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    // The drop bar as QML reads it (empty while no drop is shown).
    Q_PROPERTY(QRect dropRect READ dropRect NOTIFY dropRectChanged)

public:
    explicit TreeView(QQuickItem* parent = nullptr);

    QVariant model() const;
    void setModel(const QVariant& model);
    double spacing() const { return mSpacing; }
    void setSpacing(double spacing);
    const QRect& dropRect() const { return mDropRect; }

    // [before, position]: whether the drop goes before the closest row, and that row's position
    // (0 when no row has a height).
    Q_INVOKABLE QVariantList getDropIndex(double yPos) const;
    Q_INVOKABLE void setDropRect(double yPos);
    Q_INVOKABLE void clearDropRect();
    Q_INVOKABLE void updateDragPosition(double yPos);
    Q_INVOKABLE void resetOffsets();
    // The position of the row whose centre is nearest to yPos, or -1 without such a row.
    int getClosestIndex(double yPos) const;
    // The row offset of a drag at distance d from a row's centre, for a row pitch c.
    static float dragOffset(float d, float c, double spacing);

    void componentComplete() override;
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void modelChanged();
    void spacingChanged();
    void dropRectChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void positionItems();

    double mSpacing = 0;
    QRect mDropRect;
    QPointer<QObject> mModel;
};

} // namespace tarn::app
