/*
 * Lists the SVG files of one folder as rows with a file name and a URL, and remembers the selected
 * row. init fills the list inside a model reset. The selection is just a row number, looked up
 * again at each call, so a row outside the list reads as an empty name and URL.
 */
#include "tarnAppCore/propertyItems/ImageListModel.h"

#include <QDir>
#include <QFileInfo>

#include "tarnAppCore/propertyItems/ImagePropertyItem.h"

namespace tarn::app {

ImageListModel::ImageListModel(ImagePropertyItem* item) : QAbstractListModel(item) {}

void ImageListModel::init(const QString& path)
{
    // The path is that of a file, and its folder is listed: "/icons/a.svg" lists "/icons/". The
    // slash is needed for joining the file names below.
    const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.svg"), QStringLiteral("*.SVG")}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    beginResetModel();
    mEntries.clear();
    for (const QString& file : files)
        mEntries.push_back(Entry{file, QUrl::fromLocalFile(folder + file)});
    endResetModel();
}

int ImageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mEntries.size());
}

const ImageListModel::Entry* ImageListModel::entryAt(int row) const
{
    // Both data and the selection rely on this check, so a row such as -1 gives null.
    if (row < 0 || row >= rowCount())
        return nullptr;
    return &mEntries[static_cast<std::size_t>(row)];
}

QVariant ImageListModel::data(const QModelIndex& index, int role) const
{
    const Entry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    if (entry == nullptr)
        return {};
    if (role == FileNameRole)
        return entry->fileName;
    if (role == UrlRole)
        return entry->url;
    return {};
}

QHash<int, QByteArray> ImageListModel::roleNames() const
{
    return {{FileNameRole, "fileNameRole"}, {UrlRole, "urlRole"}};
}

void ImageListModel::setSelectedIndex(int row)
{
    if (row == mSelectedIndex)
        return;
    // Stored before the signals, so a receiver that reads the selection back gets the new row.
    mSelectedIndex = row;
    const Entry* entry = entryAt(row);
    Q_EMIT selectedItemNameChanged(entry != nullptr ? entry->fileName : QString());
    Q_EMIT selectedItemUrlChanged(entry != nullptr ? entry->url : QUrl());
    Q_EMIT selectedIndexChanged(row);
}

QString ImageListModel::selectedItemName() const
{
    const Entry* entry = entryAt(mSelectedIndex);
    return entry != nullptr ? entry->fileName : QString();
}

QUrl ImageListModel::selectedItemUrl() const
{
    const Entry* entry = entryAt(mSelectedIndex);
    return entry != nullptr ? entry->url : QUrl();
}

const ImageListModel::Entry* ImageListModel::selectedItemData() const
{
    // Points into the list, so it must not be kept across an init.
    return entryAt(mSelectedIndex);
}

} // namespace tarn::app
