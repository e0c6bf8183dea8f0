#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

#include "app/DialogWindowSupport.h"

class QQuickItem;

namespace tarn::app {
class ApplicationView;
class PropertyItem;
} // namespace tarn::app

namespace tarn::test {

// A test panel laid over the program window's content (tests/app/qml/PropertyItemPanel.qml): one
// parameter row per property item, as the program's rows show them, driven by the window tests.
// Add the items of a test in the order their rows should have; the panel keeps no item, so the test
// keeps them alive while the panel shows them. Rows are found by the controls' object names
// ("paramRow_" + item name, "spinBox_" + item name + ".field" ...).
class PropertyItemPanel {
public:
    // The panel at (x, y) of the window, shown, without rows.
    PropertyItemPanel(app::ApplicationView& view, int x = 24, int y = 52);
    ~PropertyItemPanel();
    PropertyItemPanel(const PropertyItemPanel&) = delete;
    PropertyItemPanel& operator=(const PropertyItemPanel&) = delete;

    // Appends one row, or replaces all rows.
    void addRow(app::PropertyItem& item);
    void setRows(const QList<app::PropertyItem*>& items);
    void setVisible(bool visible);
    // Waits until the row of every visible item shows with its height and the window has laid out
    // and drawn the panel since, for at most `milliseconds`; whether it did.
    bool waitUntilShown(int milliseconds = 10000) const;

    // Whether the panel's QML was made.
    bool ready() const { return mPanel.get() != nullptr; }
    QQuickItem& panel() const { return *mPanel.get(); }
    // The panel's item of that object name (searched through the visual children), or null.
    QQuickItem* find(const QString& name) const;
    // The centre of that item, or of a point inside it given as fractions of its size, in window
    // coordinates; (-1, -1) when there is none.
    QPoint pointIn(const QString& name, double fx = 0.5, double fy = 0.5) const;
    // The window's picture cut to the panel, after the window has drawn what was changed.
    QImage grab() const;

private:
    app::ApplicationView& mView;
    windowtest::TestPanel mPanel;
    QList<app::PropertyItem*> mItems;
};

} // namespace tarn::test
