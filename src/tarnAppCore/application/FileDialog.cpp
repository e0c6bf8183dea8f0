/*
 * Runs a file dialog from a request and returns the chosen paths, an empty list when it is
 * cancelled. A handler, if set, answers in place of the dialog and receives the request unchanged.
 */
#include "tarnAppCore/application/FileDialog.h"

#include <utility>

#include <QFileDialog>
#include <QRegularExpression>

namespace tarn::app {

namespace {

std::function<QStringList(const FileDialogRequest&)>& fileDialogHandler()
{
    // Built on first use, so it can be set during static initialisation too.
    static std::function<QStringList(const FileDialogRequest&)> handler;
    return handler;
}

} // namespace

QString filterSuffix(const QString& nameFilter)
{
    // Takes the first suffix only: "Parts (*.stl *.obj)" gives "stl" and "*.tar.gz" gives
    // "tar.gz", while "*" and "*.*" match nothing and give an empty suffix.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s*?;()\\[\\]]+)"));
    const QRegularExpressionMatch match = pattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

void setFileDialogHandler(std::function<QStringList(const FileDialogRequest&)> handler)
{
    // An empty function brings the real dialog back.
    fileDialogHandler() = std::move(handler);
}

QStringList runFileDialog(const FileDialogRequest& request)
{
    if (fileDialogHandler())
        return fileDialogHandler()(request);
    QFileDialog dialog(nullptr, request.caption, request.directory, request.filter);
    if (request.directories)
        dialog.setFileMode(QFileDialog::Directory);
    else if (request.open)
        dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Has to precede the suffix setup below, which reads the selected filter.
    dialog.selectNameFilter(request.selectedFilter);
    if (!request.open && !request.directories) {
        // A name typed without its suffix gets the chosen type's, before the dialog asks whether
        // to replace an existing file: "part" saves as "part.mlp", never as a file the program's
        // own Open dialog does not list.
        const auto followFilter = [&dialog](const QString& filter) { dialog.setDefaultSuffix(filterSuffix(filter)); };
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
        // The signal reports only later choices, so the initial filter's suffix is set here.
        followFilter(dialog.selectedNameFilter());
    }
    // Replaces the whole option set, so options set earlier would be lost.
    if (request.directories)
        dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (!request.selectedFile.isEmpty())
        dialog.selectFile(request.selectedFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace tarn::app
