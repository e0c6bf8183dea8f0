#pragma once

#include <QColor>
#include <QQuickPaintedItem>

namespace tarn::app {

// The filled outline of a tab: a bar with rounded top corners whose lower corners flare out into
// the surface below it. Its implicit size is 4 x 2 radii. Nothing is clipped: an item narrower
// than four radii draws overlapping arcs.
class RoundTab : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit RoundTab(QQuickItem* parent = nullptr);

    const QColor& color() const { return mColor; }
    void setColor(const QColor& color);
    double radius() const { return mRadius; }
    void setRadius(double radius);

    void componentComplete() override;
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void colorChanged();
    void radiusChanged();

private:
    void onRadiusChanged();
    void updateImplicitSize();

    QColor mColor;
    double mRadius = 0;
};

} // namespace tarn::app
