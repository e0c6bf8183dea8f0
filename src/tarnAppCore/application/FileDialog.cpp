#include "tarnAppCore/application/FileDialog.h"

#include <utility>

#include <QFileDialog>

namespace tarn::app {

namespace {

std::function<QStringList(const FileDialogRequest&)>& fileDialogHandler()
{
    static std::function<QStringList(const FileDialogRequest&)> handler;
    return handler;
}

} // namespace

void setFileDialogHandler(std::function<QStringList(const FileDialogRequest&)> handler)
{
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
    dialog.selectNameFilter(request.selectedFilter);
    if (request.directories)
        dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (!request.selectedFile.isEmpty())
        dialog.selectFile(request.selectedFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace tarn::app
