#pragma once

#include "tarnAppCore/qmlModels/MenuItem.h"

namespace tarn::app {

// A labelled text field of a popup. A password field is masked by the view, never logged, and
// forgets its text when its popup closes.
class MenuInputFieldItem : public MenuItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool isPasswordField READ isPasswordField WRITE setIsPasswordField NOTIFY isPasswordFieldChanged)

public:
    explicit MenuInputFieldItem(QObject& parent);

    const QString& text() const { return mText; }
    bool isPasswordField() const { return mIsPasswordField; }
    void setText(const QString& text);
    void setIsPasswordField(bool isPassword);

    // Every edit and the Enter key, re-emitted for whoever listens.
    Q_INVOKABLE void onInputEntered(const QString& text);
    Q_INVOKABLE void onInputAccepted(const QString& text);

Q_SIGNALS:
    void textChanged(QString text);
    void isPasswordFieldChanged(bool isPassword);
    void inputEntered(QString text);
    void inputAccepted(QString text);

private:
    QString mText;
    bool mIsPasswordField = false;
};

// A label (the view name) and a value on one line.
class LabelValueMenuItem : public MenuItem {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    LabelValueMenuItem(QObject& parent, MenuItemType type);

    const QString& value() const { return mValue; }
    void setValue(const QString& value);

Q_SIGNALS:
    void valueChanged(QString value);

private:
    QString mValue;
};

} // namespace tarn::app
