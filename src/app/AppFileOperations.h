#pragma once

#include <string>

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/DynamicArray.h"
#include "tarnAppCore/project/ModelImportData.h"

namespace tarn::app {

class ProjectObject;
class TarnApplication;

// The file commands of the application: open anything, open a project, import models or G-code,
// save, save as, export all, the selection or every model, and open a recent file. Each asks for
// paths with the file dialog (filters, a start folder remembered between runs) and hands them to
// the operation that does the work. It also keeps the pending model import batch until every
// file of it has answered. GUI thread only.
class AppFileOperations : public QObject {
    Q_OBJECT
public:
    static const QString ProjectFileFilters;
    static const QString DefaultProjectFileFilter;
    static const QString ModelFileFilters;
    static const QString DefaultModelFileFilter;
    static const QString CommonModelFileFilters;
    static const QString GCodeFileFilters;
    static const QString DefaultGCodeFileFilter;
    static const QString CommonGCodeFileFilters;
    static const QString SettingsFileFilter;
    // "All supported formats (...)" over the project, model and G-code extensions.
    static QString allSupportedFileFilters();

    AppFileOperations(TarnApplication& application, QObject* parent);
    // Frees the objects of a batch still pending.
    ~AppFileOperations() override;

    static QStringList execFileDialog(const QString& caption, const QString& filter, const QString& selectedFilter,
                                      const QString& directory, bool multiple, bool open, bool directories,
                                      const QString& selectedFile);

    // Opens the first project among the paths (asking about unsaved work first when askUnsaved),
    // else imports every model as one batch, else starts one G-code import per G-code file.
    void openFiles(const QStringList& paths, bool askUnsaved);
    // The command line's models: every path of model type, one batch.
    void importModels(const DynamicArray<std::string>& paths);
    // A record of the pending batch arrived; the batch is finished once every file has answered.
    void onModelImported(const ModelImportData& record);
    const DynamicArray<ModelImportData>& pendingImports() const { return mModelImports; }

    // Saves the project, asking for a file when it has none; true when it was written.
    bool saveProject();
    // The start folder of export dialogs.
    QString exportPath() const;
    DynamicArray<ProjectObject*> exportableModelsFrom(const DynamicArray<ProjectObject*>& objects) const;
    void exportModels(const DynamicArray<ProjectObject*>& objects);

Q_SIGNALS:
    // A G-code export through the named printer interface was asked for (the G-code page's save
    // and export commands); the G-code export command answers it.
    void uploadGCodeRequested(QString interfaceName);

public Q_SLOTS:
    void onOpenAll();
    void onOpenRecentFile();
    void onOpenRecentFilePath(const QString& path);
    void onOpenProject();
    void onImportModel();
    void onImportGCode();
    void onSave();
    void onSaveProjectAs();
    void onExportAll();
    void onExportSelected();
    void onExportModel();

private:
    // Starts a batch: one fresh entry per path, then one import each.
    void startModelBatch(const QStringList& paths, bool rememberEachFolder);
    void clearPendingImports();
    // The remembered folder when it exists, else the home folder.
    static QString startFolder(const std::string& remembered);
    bool askToSaveBeforeOpening();

    TarnApplication& mApplication;
    DynamicArray<ModelImportData> mModelImports;
    bool mSaveResult = false;
};

} // namespace tarn::app
