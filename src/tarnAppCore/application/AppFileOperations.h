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
struct PrinterData;

// A file name made of a name from elsewhere (a project name, a tray name): path separators,
// control characters and leading dots become "_", so that it stays one plain name in its folder.
QString plainGCodeFileName(const QString& name);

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

    // Prepares the named interface of every listed printer data for an export: decides the file
    // name (the proposed one, or the one the user confirmed; "base[Tray].suffix" per tray when
    // there are several) and asks where it goes (the save dialog for a folder interface, the address
    // popup for a network interface; a local application gets the temporary folder). False when the
    // export is abandoned (the user cancelled, or the shown printer lacks the interface); a
    // cancelled question changes no interface.
    bool fillPrinterInterfaces(const DynamicArray<PrinterData*>& printers, const std::string& name);
    // The proposed G-code file name: the project's name made plain, else "Exported gcode", with
    // ".gcode".
    QString proposedGCodeFileName() const;

public Q_SLOTS:
    // The developer command that writes the parameter dictionary for review: asks for a folder
    // ("Save dictionary", starting in the export folder) and writes the seven CSV files and
    // dictionary.json into it; a failed write is shown. Nothing happens when the user cancels.
    void onSaveDictionary();
    // Exports the G-code the G-code page shows through the named interface of its printer: the
    // target is confirmed, the upload started, and what the user confirmed kept in the active
    // printer setting for the next export (address, user and file name; never the pass phrase).
    void onUploadGCode(const QString& interfaceName);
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
    // Shows, after the current command, that the G-code page's printer has no interface of that
    // name (the save popup lists the active printer setting's interfaces).
    void tellMissingInterface(const QString& interfaceName, const QString& printerName);

    // Starts a batch: one fresh entry per path, then one import each.
    void startModelBatch(const QStringList& paths, bool rememberEachFolder);
    void clearPendingImports();
    // The remembered folder when it exists, else the home folder.
    static QString startFolder(const std::string& remembered);
    bool askToSaveBeforeOpening();
    // "Export All" to a G-code file: every tray with G-code and the interface "Export GCode" is
    // written into the chosen folder.
    void exportAllGCode(const QString& path);

    TarnApplication& mApplication;
    DynamicArray<ModelImportData> mModelImports;
    bool mSaveResult = false;
};

} // namespace tarn::app
