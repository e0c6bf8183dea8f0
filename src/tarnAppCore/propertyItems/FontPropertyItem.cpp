/*
 * Keeps a sample text and style options beside the family name held as the item's value, and
 * combines the name and style into a QFont on request. The setters below signal only a real
 * change.
 */
#include "tarnAppCore/propertyItems/FontPropertyItem.h"

namespace tarn::app {

FontPropertyItem::FontPropertyItem(QObject* parent) : PropertyItem(PropertyItemType::Font, parent) {}

QString FontPropertyItem::textValue() const
{
    return mText.isEmpty() ? mDefaultText : mText;
}

void FontPropertyItem::setTextValue(const QString& text)
{
    if (text == mText)
        return;
    mText = text;
    // The signal carries the stored text, so clearing it sends an empty string while textValue
    // answers with the default.
    Q_EMIT textValueChanged(text);
}

void FontPropertyItem::setFontSize(int size)
{
    if (size == mFontSize)
        return;
    mFontSize = size;
    Q_EMIT fontSizeChanged(size);
}

void FontPropertyItem::setBold(bool bold)
{
    if (bold == mBold)
        return;
    mBold = bold;
    Q_EMIT boldChanged(bold);
}

void FontPropertyItem::setItalic(bool italic)
{
    if (italic == mItalic)
        return;
    mItalic = italic;
    Q_EMIT italicChanged(italic);
}

void FontPropertyItem::setUnderline(bool underline)
{
    if (underline == mUnderline)
        return;
    mUnderline = underline;
    Q_EMIT underlineChanged(underline);
}

QFont FontPropertyItem::asQFont() const
{
    QFont font(value().toString(), -1, -1, false);
    // QFont accepts only pixel sizes above 0; otherwise the font keeps its default size.
    if (mFontSize > 0)
        font.setPixelSize(mFontSize);
    font.setWeight(mBold ? QFont::Bold : QFont::Normal);
    font.setItalic(mItalic);
    font.setUnderline(mUnderline);
    return font;
}

} // namespace tarn::app
