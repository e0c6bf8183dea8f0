#pragma once

#include <QObject>
#include <QString>

namespace tarn::app {

// The warning beside a row of the overrides editor whose parameter a machine component overrides
// too: an icon (an SVG file name under "qrc:/svg/") and the tool tip that says which one wins.
class OverridePriorityWarning : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY toolTipChanged)
public:
    explicit OverridePriorityWarning(QObject* parent = nullptr) : QObject(parent) {}

    QString icon() const { return mIcon; }
    QString toolTip() const { return mToolTip; }
    void setIcon(const QString& icon)
    {
        if (icon == mIcon)
            return;
        mIcon = icon;
        Q_EMIT iconChanged();
    }
    void setToolTip(const QString& toolTip)
    {
        if (toolTip == mToolTip)
            return;
        mToolTip = toolTip;
        Q_EMIT toolTipChanged();
    }

Q_SIGNALS:
    void iconChanged();
    void toolTipChanged();

private:
    QString mIcon;
    QString mToolTip;
};

} // namespace tarn::app
