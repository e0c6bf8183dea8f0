#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tarn::app {

// Horizontal alignment of a row of buttons in the popups.
enum UIHorizontalAlignment {
    UIHAlign_Left = 0,
    UIHAlign_Right = 1,
    UIHAlign_Center = 2,
};

// What a message popup shows besides its title and message: the icon, the buttons, their alignment
// and the highlighted button. Callers fill one on the stack; the popup model keeps its own copy,
// which QML reads.
class MessagePopupParams : public QObject {
    Q_OBJECT
    Q_PROPERTY(int buttonsAlignment READ buttonsAlignment CONSTANT)
    Q_PROPERTY(int importantButtonIndex READ importantButtonIndex CONSTANT)
    Q_PROPERTY(QStringList buttonTexts READ buttonTexts CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
public:
    MessagePopupParams();
    explicit MessagePopupParams(QObject* parent);

    int buttonsAlignment() const { return mButtonsAlignment; }
    void setButtonsAlignment(UIHorizontalAlignment alignment) { mButtonsAlignment = alignment; }
    // The button drawn highlighted; -1 for none.
    int importantButtonIndex() const { return mImportantButtonIndex; }
    void setImportantButtonIndex(int index) { mImportantButtonIndex = index; }
    const QStringList& buttonTexts() const { return mButtonTexts; }
    void setButtonTexts(const QStringList& texts) { mButtonTexts = texts; }
    const QString& title() const { return mTitle; }
    void setTitle(const QString& title) { mTitle = title; }
    // Rich text; callers break lines with "<br>".
    const QString& message() const { return mMessage; }
    void setMessage(const QString& message) { mMessage = message; }
    // An image URL.
    const QString& icon() const { return mIcon; }
    void setIcon(const QString& icon) { mIcon = icon; }

private:
    int mButtonsAlignment = UIHAlign_Center;
    int mImportantButtonIndex = -1;
    QString mTitle;
    QString mMessage;
    QString mIcon = QStringLiteral("qrc:/svg/alert-circle-outline.svg");
    QStringList mButtonTexts{QStringLiteral("OK")};
};

} // namespace tarn::app
