#pragma once

#include <QQuickItem>

namespace tarn::app {

// A column that stacks its children from the top, in child order, with a spacing between them.
// A child of implicit height 0 (or less) takes no room, not even the spacing; an invisible one
// with a positive height takes its room. The column's implicit size is the widest child's implicit
// width and the stacked height (0 without a counted child). It sets only the children's y.
class TarnColumn : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit TarnColumn(QQuickItem* parent = nullptr);

    double spacing() const { return mSpacing; }
    // Positions the children again once the component is complete.
    void setSpacing(double spacing);

    void componentComplete() override;

Q_SIGNALS:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void positionChildren();

    double mSpacing = 0;
};

} // namespace tarn::app
