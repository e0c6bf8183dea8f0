/*
 * Defines a row of the object context menu and the commands it can carry. A row's type and action
 * are fixed at construction, while its index, text, visible and enabled state change through
 * setters that signal QML. ContextMenuModel creates the rows, numbers them, decides which are
 * enabled and reads the action back when a row is triggered.
 */
#pragma once

#include <QModelIndex>
#include <QObject>
#include <QString>

#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

// What a command entry of the object context menu does.
enum class ContextMenuActionType : int {
    // Carried by separators and combo boxes, which are told apart by their item type; triggering
    // such a row does nothing.
    ContextMenuActionType_None = 0,
    ContextMenuActionType_Group = 1,
    ContextMenuActionType_Ungroup = 2,
    ContextMenuActionType_Cut = 3,
    ContextMenuActionType_Copy = 4,
    ContextMenuActionType_Paste = 5,
    ContextMenuActionType_Rename = 6,
    ContextMenuActionType_Delete = 7,
    ContextMenuActionType_FitToScreen = 8,
};

// One row of the object context menu: a command, a combo box or a separator. Made without a
// parent; the context menu model owns it.
class ContextMenuItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QModelIndex index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(int type READ typeInt CONSTANT)
public:
    ContextMenuItem(ContextMenuItemType type, ContextMenuActionType action, const char* text, bool enabled);

    QModelIndex index() const { return mIndex; }
    void setIndex(const QModelIndex& index);
    QString text() const { return mText; }
    void setText(const QString& text);
    ContextMenuItemType type() const { return mType; }
    // Gives QML the type as a plain number; the property can be CONSTANT because the type has no
    // setter.
    int typeInt() const { return static_cast<int>(mType); }
    ContextMenuActionType actionType() const { return mActionType; }
    bool visible() const { return mVisible; }
    void setVisible(bool visible);
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void indexChanged(QModelIndex index);
    void textChanged(QString text);
    void visibleChanged(bool visible);
    void enabledChanged(bool enabled);

private:
    QModelIndex mIndex;
    QString mText;
    ContextMenuItemType mType;
    ContextMenuActionType mActionType;
    // Rows start visible, while the enabled state has no default and comes from the constructor.
    bool mVisible = true;
    bool mEnabled;
};

} // namespace tarn::app
