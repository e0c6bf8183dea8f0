/*
 * Describes one menu entry as a QObject, so that QML can bind to its label and states, and tags it
 * with the action it stands for. The model creates the entries, gives them their index and finds
 * them by action; type and action have no setter and stay as constructed. An entry only holds
 * state: changing it applies nothing to the 3D view.
 */
#pragma once

#include <string>

#include <QModelIndex>
#include <QObject>
#include <QString>

#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

// What an entry of the view settings menu acts on.
enum class ViewSettingsActionType : int {
    // Shared by the separators, so it identifies no single entry.
    NoAction = 0,
    ShowWireFrame = 1,
    ShowBedModel = 2,
    ShowPrinterModel = 3,
    ShowExtruderModel = 4,
    ShowGrid = 5,
    UseHQGcodeShader = 6,
    // The slider's entry; its value is the model's uiScale, not the checked state.
    UiScale = 7,
};

// One entry of the view settings menu: a checkbox, radio button, slider or separator with its
// label, hover text and states. Every setter stores and announces only a new value.
class ViewSettingsItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QModelIndex index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString tooltip READ tooltip WRITE setTooltip NOTIFY tooltipChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY isCheckedChanged)
    Q_PROPERTY(int type READ typeValue CONSTANT)

public:
    // Sets no QObject parent, so whoever creates the entry has to delete it.
    ViewSettingsItem(ViewSettingsItemType type, ViewSettingsActionType action, const std::string& text,
                     const std::string& tooltip, bool enabled);

    const QModelIndex& index() const { return mIndex; }
    const QString& text() const { return mText; }
    const QString& tooltip() const { return mTooltip; }
    ViewSettingsItemType type() const { return mType; }
    int typeValue() const { return static_cast<int>(mType); }
    ViewSettingsActionType action() const { return mAction; }
    bool visible() const { return mVisible; }
    bool enabled() const { return mEnabled; }
    bool checked() const { return mChecked; }

    void setIndex(const QModelIndex& index);
    void setText(const QString& text);
    void setTooltip(const QString& tooltip);
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void setChecked(bool checked);
    void toggleChecked();

Q_SIGNALS:
    void indexChanged(QModelIndex index);
    void textChanged(QString text);
    void tooltipChanged(QString tooltip);
    void visibleChanged(bool visible);
    void enabledChanged(bool enabled);
    void isCheckedChanged(bool checked);

private:
    // Invalid until the model has put the entry into its list and calls setIndex.
    QModelIndex mIndex;
    QString mText;
    QString mTooltip;
    ViewSettingsItemType mType;
    ViewSettingsActionType mAction;
    bool mVisible = true;
    bool mEnabled;
    bool mChecked = false;
};

} // namespace tarn::app
