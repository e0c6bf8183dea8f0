#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace tarn::app {

// One tab of a combo-tab strip; QML reads it as modelData. The strip's model owns it.
class ComboTabItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool renaming READ renaming WRITE setRenaming NOTIFY renamingChanged)
    Q_PROPERTY(int type READ type CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString viewName READ viewName WRITE setViewName NOTIFY viewNameChanged)
public:
    explicit ComboTabItem(QObject* parent, int type = 0) : QObject(parent), mType(type) {}

    bool selected() const { return mSelected; }
    void setSelected(bool selected);
    bool renaming() const { return mRenaming; }
    void setRenaming(bool renaming);
    int type() const { return mType; }
    // The key of the tab (a strategy tab's strategy name).
    const QString& name() const { return mName; }
    // A rename gives the tab its strategy's new name.
    void setName(const QString& name)
    {
        if (name == mName)
            return;
        mName = name;
        Q_EMIT nameChanged(mName);
    }
    const QString& viewName() const { return mViewName; }
    void setViewName(const QString& viewName);

Q_SIGNALS:
    void selectedChanged(bool selected);
    void nameChanged(QString name);
    void renamingChanged(bool renaming);
    void viewNameChanged(QString name);

private:
    bool mSelected = false;
    bool mRenaming = false;
    int mType = 0;
    QString mName;
    QString mViewName;
};

// A tab with a recoloured icon before its text.
class ComboTabIconTextItem : public ComboTabItem {
    Q_OBJECT
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY iconColorChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
public:
    explicit ComboTabIconTextItem(QObject* parent) : ComboTabItem(parent) {}
    QColor iconColor() const { return mIconColor; }
    void setIconColor(const QColor& color);
    QString icon() const { return mIcon; }
    void setIcon(const QString& icon);

Q_SIGNALS:
    void iconColorChanged(QColor color);
    void iconChanged(QString icon);

private:
    QColor mIconColor{0, 0, 0, 0};
    QString mIcon;
};

// The tab of one slicing strategy; its type is the strategy type (0 expert, 1 easy, 2 smart).
class StrategyComboTabItem : public ComboTabItem {
    Q_OBJECT
    Q_PROPERTY(bool isFactory READ isFactory CONSTANT)
    Q_PROPERTY(bool editable READ editable NOTIFY editableChanged)
    Q_PROPERTY(QColor strategyColor READ strategyColor CONSTANT)
public:
    StrategyComboTabItem(QObject* parent, int type, bool isFactory, const QColor& color)
        : ComboTabItem(parent, type), mIsFactory(isFactory), mStrategyColor(color)
    {
    }
    bool isFactory() const { return mIsFactory; }
    bool editable() const { return mEditable; }
    void setEditable(bool editable);
    QColor strategyColor() const { return mStrategyColor; }

Q_SIGNALS:
    void editableChanged(bool editable);

private:
    bool mIsFactory;
    bool mEditable = false;
    QColor mStrategyColor;
};

} // namespace tarn::app
