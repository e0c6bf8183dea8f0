#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QUrl>

#include "core/DynamicArray.h"

namespace tarn::app {

class ImagePropertyItem;

// The SVG images of one folder, by name ignoring case: role 257 "fileNameRole" the file name, 258
// "urlRole" its URL; with the row the user selected. GUI thread only.
class ImageListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString selectedItemName READ selectedItemName NOTIFY selectedItemNameChanged)
    Q_PROPERTY(QUrl selectedItemUrl READ selectedItemUrl NOTIFY selectedItemUrlChanged)
public:
    enum Roles { FileNameRole = Qt::UserRole + 1, UrlRole };
    struct Entry {
        QString fileName;
        QUrl url;
    };

    // A model whose Qt parent is the item.
    explicit ImageListModel(ImagePropertyItem* item);

    // Lists the folder of the path: the path itself when it ends in "/", else its parent folder.
    // The selected row is kept.
    void init(const QString& path);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int selectedIndex() const { return mSelectedIndex; }
    // Announces name, URL and index, in that order, when the row changes.
    void setSelectedIndex(int row);
    // Empty while the selected row lies outside the list.
    QString selectedItemName() const;
    QUrl selectedItemUrl() const;
    // The entry of the selected row, or null.
    const Entry* selectedItemData() const;

Q_SIGNALS:
    void selectedIndexChanged(int row);
    void selectedItemNameChanged(QString name);
    void selectedItemUrlChanged(QUrl url);

private:
    const Entry* entryAt(int row) const;

    int mSelectedIndex = 0;
    DynamicArray<Entry> mEntries;
};

} // namespace tarn::app
