#pragma once

#include <string>

#include <QObject>
#include <QString>

#include "tarnAppCore/settings/AppSettingType.h"

namespace tarn::app {

// The warning beside a row of the overrides editor whose parameter a machine component, or another
// override lower in the list, sets too: an icon (an SVG file name under "qrc:/svg/") and the tool
// tip that says which one wins.
class OverridePriorityWarning : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY toolTipChanged)
    Q_PROPERTY(QString printingRow READ printingRow CONSTANT)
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

    // The setting type of the component the warning names (None for several components) and its
    // instance id (empty for several).
    AppSettingType settingType() const { return mSettingType; }
    void setSettingType(AppSettingType type) { mSettingType = type; }
    const std::string& instanceId() const { return mInstanceId; }
    void setInstanceId(const std::string& id) { mInstanceId = id; }
    // The name of the row lower in the list whose value prints instead; empty for a component's.
    const QString& printingRow() const { return mPrintingRow; }
    void setPrintingRow(const QString& row) { mPrintingRow = row; }

Q_SIGNALS:
    void iconChanged();
    void toolTipChanged();

private:
    QString mIcon;
    QString mToolTip;
    AppSettingType mSettingType = AppSettingType::None;
    std::string mInstanceId;
    QString mPrintingRow;
};

} // namespace tarn::app
