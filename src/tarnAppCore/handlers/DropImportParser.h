#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/DynamicArray.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ModelImportData.h"

namespace tarn::app {

// Turns the URLs of a drag into the files to import: local files and the files below local
// folders, whose type the program knows. One file is a drag of its type; several files are a
// model drag of their model files. A dragged folder is walked to a bounded depth and a bounded
// number of entries, so that dragging a home folder answers at once.
class DropImportParser {
public:
    // Folders deeper than this below a dragged folder are not visited (with a warning).
    static constexpr int MaxFolderDepth = 32;
    // A drag's walk looks at no more entries of the dragged folders than this (with a warning).
    static constexpr int MaxFolderEntries = 10000;

    // The type of the drag (Unsupported when nothing can be imported); its entries are appended to
    // the list, each holding only its path.
    static AppFileUtils::FileType parseImportList(const QList<QUrl>& urls, DynamicArray<ModelImportData>& list);
    // Collects the files of a known type at or below the path. Hidden entries are skipped, and a
    // folder reached again (through a symbolic link) is not visited twice. At most `entryBudget`
    // entries of folders are looked at; the budget left is returned.
    static int parseFileListRecursive(const QString& path, QStringList& files, int entryBudget = MaxFolderEntries);
};

} // namespace tarn::app
