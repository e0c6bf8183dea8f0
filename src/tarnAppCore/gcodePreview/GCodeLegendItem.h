#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace tarn::app {

// One row of the G-code legend: its text, the text's colour and the swatch colour.
class GCodeLegendItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QColor labelColor READ labelColor CONSTANT)
    Q_PROPERTY(QColor color READ color CONSTANT)

public:
    GCodeLegendItem(QObject& parent, QString label, QColor color);
    // A row that stands for a named kind (a segment type, "SupportPerimeter") and shows its label.
    GCodeLegendItem(QObject& parent, QString name, QString label, QColor color);

    // The kind the row stands for; its label where it stands for none.
    const QString& name() const { return mName; }
    const QString& label() const { return mLabel; }
    const QColor& labelColor() const { return mLabelColor; }
    const QColor& color() const { return mColor; }
    // The swatch colour; a black or white label colour follows it (black on bright colours).
    void setColor(const QColor& color);

private:
    QString mName;
    QString mLabel;
    QColor mLabelColor;
    QColor mColor;
};

} // namespace tarn::app
