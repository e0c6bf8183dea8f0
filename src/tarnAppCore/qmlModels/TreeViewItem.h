#pragma once

#include <QColor>
#include <QModelIndex>
#include <QObject>
#include <QString>

namespace tarn::app {

class ProjectObject;

// One row of the project tree: the project object it shows (not owned), its place, swatch colour,
// kind icon and the states of the row. Expanded and selected are the object's own flags, read and
// written through it. Every setter stores and announces only a new value.
class TreeViewItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int indentation READ indentation WRITE setIndentation NOTIFY indentationChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool highlighted READ highlighted WRITE setHighlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool rename READ rename WRITE setRename NOTIFY renameChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QModelIndex index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(bool removedFlag READ removedFlag NOTIFY removedFlagChanged)
    Q_PROPERTY(bool printable READ printable NOTIFY printableChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(QColor iconBgColor READ iconBgColor NOTIFY iconBgColorChanged)
    Q_PROPERTY(int itemType READ itemType NOTIFY itemTypeChanged)
    Q_PROPERTY(int iconType READ iconType NOTIFY iconTypeChanged)

public:
    // The row of the object; a reference row takes its removed flag, printability and kind.
    TreeViewItem(QObject* parent, ProjectObject& object, int indentation, const QColor& colour, int iconType);

    ProjectObject& projectObject() const { return mObject; }

    int indentation() const { return mIndentation; }
    bool expanded() const;
    bool hidden() const { return mHidden; }
    bool visible() const { return mVisible; }
    bool selected() const;
    bool highlighted() const { return mHighlighted; }
    bool rename() const { return mRename; }
    QString name() const;
    const QModelIndex& index() const { return mIndex; }
    bool removedFlag() const { return mRemovedFlag; }
    bool printable() const { return mPrintable; }
    QString displayName() const;
    const QColor& iconBgColor() const { return mIconBgColor; }
    int itemType() const { return mItemType; }
    int iconType() const { return mIconType; }

    void setIndentation(int indentation);
    void setExpanded(bool expanded);
    void setHidden(bool hidden);
    // Sets the object's visibility and keeps what the object then shows.
    void setVisible(bool visible);
    void setSelected(bool selected);
    void setHighlighted(bool highlighted);
    // Entering and leaving rename mode make the name unique among the siblings and ancestors;
    // leaving it selects the object in its project.
    void setRename(bool rename);
    void setName(const QString& name);
    void setIndex(const QModelIndex& index);
    void setRemovedFlag(bool removed);
    void setPrintable(bool printable);
    void setIconBgColor(const QColor& colour);
    void setItemType(int type);
    void setIconType(int type);
    // The object's visibility was changed elsewhere: the row follows.
    void takeVisibility();
    // The object was renamed elsewhere: the row's texts are announced again.
    void announceName();

Q_SIGNALS:
    void indentationChanged(int indentation);
    void expandedChanged(bool expanded);
    void hiddenChanged(bool hidden);
    void visibleChanged(bool visible);
    void selectedChanged(bool selected);
    void highlightedChanged(bool highlighted);
    void renameChanged(bool rename);
    void nameChanged(QString name);
    void indexChanged(QModelIndex index);
    void removedFlagChanged(bool removedFlag);
    void printableChanged(bool printable);
    void displayNameChanged(QString displayName);
    void iconBgColorChanged(QColor colour);
    void itemTypeChanged(int type);
    void iconTypeChanged(int type);

private:
    void normaliseName();

    ProjectObject& mObject;
    QModelIndex mIndex;
    QColor mIconBgColor;
    int mItemType = 0;
    int mIconType = 0;
    int mIndentation = 0;
    bool mVisible = true;
    bool mHidden = false;
    bool mRename = false;
    bool mHighlighted = false;
    bool mRemovedFlag = false;
    bool mPrintable = true;
};

} // namespace tarn::app
