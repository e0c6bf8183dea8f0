#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

class GridItemList;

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
    Q_PROPERTY(QString checkBoxText READ checkBoxText CONSTANT)
    Q_PROPERTY(bool checkBoxChecked READ checkBoxChecked WRITE setCheckBoxChecked NOTIFY checkBoxCheckedChanged)
    // The grid's cells (a QVector<GridItem*> that a Repeater iterates), its column count and the one
    // column that may shrink; an invalid variant, 1 and -1 without a grid.
    Q_PROPERTY(QVariant items READ itemsVariant NOTIFY itemsChanged)
    Q_PROPERTY(int colCount READ colCount NOTIFY itemsChanged)
    Q_PROPERTY(int resizeAbleColumnIndex READ resizeAbleColumnIndex NOTIFY itemsChanged)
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
    // A check box under the message ("Don't ask again"); none while the text is empty. The user's
    // choice is read from the popup model's params once the popup has answered.
    const QString& checkBoxText() const { return mCheckBoxText; }
    void setCheckBoxText(const QString& text) { mCheckBoxText = text; }
    bool checkBoxChecked() const { return mCheckBoxChecked; }
    void setCheckBoxChecked(bool checked)
    {
        if (checked == mCheckBoxChecked)
            return;
        mCheckBoxChecked = checked;
        Q_EMIT checkBoxCheckedChanged(checked);
    }

    // A grid of cells under the message (not owned; it must outlive the popup); null for none.
    GridItemList* items() const { return mItems; }
    // The view lets go of the old grid's cells at once.
    void setItems(GridItemList* items)
    {
        if (items == mItems)
            return;
        mItems = items;
        Q_EMIT itemsChanged();
    }
    QVariant itemsVariant() const;
    int colCount() const;
    int resizeAbleColumnIndex() const;

Q_SIGNALS:
    void checkBoxCheckedChanged(bool checked);
    void itemsChanged();

private:
    int mButtonsAlignment = UIHAlign_Center;
    int mImportantButtonIndex = -1;
    QString mTitle;
    QString mMessage;
    QString mIcon = QStringLiteral("qrc:/svg/alert-circle-outline.svg");
    QStringList mButtonTexts{QStringLiteral("OK")};
    QString mCheckBoxText;
    bool mCheckBoxChecked = false;
    GridItemList* mItems = nullptr;
};

} // namespace tarn::app
