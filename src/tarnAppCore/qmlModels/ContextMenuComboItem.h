#pragma once

#include <string>

#include <QColor>
#include <QModelIndex>
#include <QObject>
#include <QString>

#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

// One choice of a context-menu combo box: a value of the selected objects (a colour entry, a
// strategy, a role, a print head) or one of the hidden values the combo can show but not list
// ("Not set", "Different values", a value the registry or the printer lacks). Owned by its data
// provider, made without a parent.
class ContextMenuComboItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QModelIndex index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int iconType READ iconType NOTIFY iconTypeChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool hidden READ hidden CONSTANT)
public:
    enum ItemType {
        ItemNotSet = 0,
        ItemDifferentValues = 1,
        ItemHiddenValue = 2,
        ItemFactory = 3,
        ItemUser = 4,
        ItemAddNew = 5,
    };

    ContextMenuComboItem(ItemType type, const std::string& text, const std::string& settingName, const QColor& color,
                         UIProjectObjectIconType iconType, bool available = true);

    QModelIndex index() const { return mIndex; }
    void setIndex(const QModelIndex& index);
    QColor color() const { return mColor; }
    void setColor(const QColor& color);
    QString text() const { return mText; }
    void setText(const QString& text);
    const QString& settingName() const { return mSettingName; }
    int iconType() const { return static_cast<int>(mIconType); }
    ItemType type() const { return mType; }
    bool selected() const { return mSelected; }
    void setSelected(bool selected);
    bool available() const { return mAvailable; }
    // Never listed in the drop-down list, though it can be the shown value.
    bool hidden() const { return mType < ItemFactory; }

Q_SIGNALS:
    void indexChanged(QModelIndex index);
    void colorChanged(QColor color);
    void textChanged(QString text);
    void iconTypeChanged(int iconType);
    void selectedChanged(bool selected);

private:
    QModelIndex mIndex;
    QColor mColor;
    QString mText;
    QString mSettingName;
    UIProjectObjectIconType mIconType;
    ItemType mType;
    bool mSelected = false;
    bool mAvailable = true;
};

} // namespace tarn::app
