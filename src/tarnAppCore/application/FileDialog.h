#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace tarn::app {

// What a file command asks of the file dialog: caption, filter list (joined by ";;"), the filter
// shown first, the start folder, the kind of choice and a preset file name.
struct FileDialogRequest {
    QString caption;
    QString filter;
    QString selectedFilter;
    QString directory;
    bool multiple = false;
    bool open = true;
    bool directories = false;
    QString selectedFile;
};

// The one way the program asks the user for files: a modal QFileDialog, unless a handler is
// installed (the tests answer with paths). Answers the chosen paths; empty when cancelled.
QStringList runFileDialog(const FileDialogRequest& request);
// The suffix a file saved under this name filter gets when its name has none: the first pattern's
// ("mlp" for "Project files (*.mlp)"); empty when the filter names no "*.suffix" pattern.
QString filterSuffix(const QString& nameFilter);
// Installs the handler that answers in the dialog's place; null restores the dialog.
void setFileDialogHandler(std::function<QStringList(const FileDialogRequest&)> handler);

} // namespace tarn::app
