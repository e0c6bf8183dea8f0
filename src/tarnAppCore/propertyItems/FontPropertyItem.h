#pragma once

#include <QFont>
#include <QString>

#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

// A font: the value is the family name; the item adds a sample text (with a default shown while it
// is empty), a size and the bold, italic and underline flags.
class FontPropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(QString textValue READ textValue WRITE setTextValue NOTIFY textValueChanged)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool bold READ bold WRITE setBold NOTIFY boldChanged)
    Q_PROPERTY(bool italic READ italic WRITE setItalic NOTIFY italicChanged)
    Q_PROPERTY(bool underline READ underline WRITE setUnderline NOTIFY underlineChanged)
public:
    explicit FontPropertyItem(QObject* parent = nullptr);

    // The default text while the text is empty, else the text.
    QString textValue() const;
    // Compared with the stored text, not the default.
    void setTextValue(const QString& text);
    QString defaultTextValue() const { return mDefaultText; }
    void setDefaultTextValue(const QString& text) { mDefaultText = text; }
    // In pixels: asQFont applies it as the pixel size.
    int fontSize() const { return mFontSize; }
    void setFontSize(int size);
    bool bold() const { return mBold; }
    void setBold(bool bold);
    bool italic() const { return mItalic; }
    void setItalic(bool italic);
    bool underline() const { return mUnderline; }
    void setUnderline(bool underline);

    QFont asQFont() const;

Q_SIGNALS:
    void textValueChanged(QString text);
    void fontSizeChanged(int size);
    void boldChanged(bool bold);
    void italicChanged(bool italic);
    void underlineChanged(bool underline);

private:
    QString mText;
    QString mDefaultText;
    int mFontSize = 24;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
};

} // namespace tarn::app
