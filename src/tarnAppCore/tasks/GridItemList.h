#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tarn::app {

// One cell of a popup's grid: a text, or a drop-down choice whose current index the user sets.
class GridItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int kind READ kind CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(int alignment READ alignment CONSTANT)
    Q_PROPERTY(QStringList choices READ choices CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
public:
    enum Kind { Text = 0, Choice = 1 };

    GridItem(Kind kind, QString text, QStringList choices, int alignment, QObject* parent);

    int kind() const { return mKind; }
    const QString& text() const { return mText; }
    int alignment() const { return mAlignment; }
    const QStringList& choices() const { return mChoices; }
    int currentIndex() const { return mCurrentIndex; }
    // An index outside the choices is ignored; an unchanged one announces nothing.
    Q_INVOKABLE void setCurrentIndex(int index);

Q_SIGNALS:
    void currentIndexChanged(int index);

private:
    Kind mKind;
    QString mText;
    QStringList mChoices;
    int mAlignment;
    int mCurrentIndex = -1;
};

// The grid a message popup shows under its message, filled row by row; it owns its cells.
class GridItemList : public QObject {
    Q_OBJECT
    Q_PROPERTY(int colCount READ colCount CONSTANT)
    Q_PROPERTY(int resizeAbleColumnIndex READ resizeAbleColumnIndex CONSTANT)
    Q_PROPERTY(QList<QObject*> cells READ cells CONSTANT)
public:
    GridItemList(int colCount, int resizeAbleColumnIndex, QObject* parent = nullptr);

    int colCount() const { return mColCount; }
    int resizeAbleColumnIndex() const { return mResizeAbleColumnIndex; }
    QList<QObject*> cells() const;
    int size() const { return mCells.size(); }
    GridItem* at(int index) const { return mCells.at(index); }

    GridItem* addItem(const QString& text, int alignment);
    // A drop-down with the choices, none chosen until setCurrentIndex.
    GridItem* addChoice(const QStringList& choices, int alignment);

private:
    int mColCount;
    int mResizeAbleColumnIndex;
    QList<GridItem*> mCells;
};

} // namespace tarn::app
