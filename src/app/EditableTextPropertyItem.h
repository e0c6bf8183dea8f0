#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace tarn::app {

// One edit box of a popup as the QML draws it: its name, label (view name), tool tip and category,
// the text it holds (a variant holding text), whether it is shown and whether its text is masked.
// The view reports Enter through pressEnter(), which the item announces as enterPressed with the
// validity of its text. GUI thread only.
class EditableTextPropertyItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString viewName READ viewName NOTIFY viewNameChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY toolTipChanged)
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool isPassword READ isPassword CONSTANT)
public:
    EditableTextPropertyItem(const QString& category, const QString& name, const QVariant& value, bool isPassword,
                             QObject* parent);

    QString name() const { return mName; }
    QString category() const { return mCategory; }
    QString viewName() const { return mViewName; }
    void setViewName(const QString& viewName);
    QString toolTip() const { return mToolTip; }
    void setToolTip(const QString& toolTip);
    QVariant value() const { return mValue; }
    void setValue(const QVariant& value);
    // The value as text (empty when it holds none).
    QString text() const { return mValue.toString(); }
    bool isVisible() const { return mVisible; }
    void setVisible(bool visible);
    bool isPassword() const { return mPassword; }

    // The user pressed Enter in the box. A text item takes any text, so the value is valid.
    Q_INVOKABLE void pressEnter();

Q_SIGNALS:
    void viewNameChanged(QString viewName);
    void toolTipChanged(QString toolTip);
    void valueChanged(QVariant value);
    void visibleChanged(bool visible);
    void enterPressed(bool isValid);

private:
    QString mCategory;
    QString mName;
    QString mViewName;
    QString mToolTip;
    QVariant mValue;
    bool mVisible = true;
    bool mPassword = false;
};

} // namespace tarn::app
