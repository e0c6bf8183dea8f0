/*
 * Turns the file commands into a dialog, a list of paths and a call on TarnApplication, which does
 * the loading, saving and exporting. openFiles() sorts paths by type and follows one branch: a
 * project, models or G-code. Models pass through startModelBatch(), which records one entry per
 * path before it starts the imports; the answers come back through onModelImported(), and the last
 * one hands the whole batch over at once. Until then the pending entries own their objects. The
 * outcome of a save travels from onSaveProjectAs() to saveProject() in mSaveResult, since the slot
 * returns nothing.
 */
#include "tarnAppCore/application/AppFileOperations.h"

#include <QDir>
#include <QFileInfo>

#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "render/scene/meshes/Mesh.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"

namespace tarn::app {

// Filters are in the form Qt's file dialogs read: ";;" separates the entries and the patterns
// stand in parentheses. Each default filter repeats one entry of its list word for word, so a
// change to an entry has to be made in both.
const QString AppFileOperations::ProjectFileFilters = QStringLiteral("Marlow Pro Project Files(*.mlp)");
const QString AppFileOperations::DefaultProjectFileFilter = AppFileOperations::ProjectFileFilters;
const QString AppFileOperations::ModelFileFilters =
    QStringLiteral("3MF files (*.3mf);;OBJ files (*.obj);;PLY files (*.ply);;STL files (*.stl)");
const QString AppFileOperations::DefaultModelFileFilter = QStringLiteral("3MF files (*.3mf)");
// A single entry for all model extensions, so that a folder with both 3MF and STL files can be
// shown in full; the separate entries above show one format at a time. CommonGCodeFileFilters does
// the same for G-code.
const QString AppFileOperations::CommonModelFileFilters = QStringLiteral("Model files (*.3mf *.obj *.ply *.stl)");
const QString AppFileOperations::GCodeFileFilters = QStringLiteral("G-code files (*.gcode);;G-code files (*.gco)");
const QString AppFileOperations::DefaultGCodeFileFilter = QStringLiteral("G-code files (*.gcode)");
const QString AppFileOperations::CommonGCodeFileFilters = QStringLiteral("G-code files (*.gcode *.gco)");
const QString AppFileOperations::SettingsFileFilter = QStringLiteral("Marlow Pro profiles (*.mls)");

namespace {

// Writes every extension of a table as a pattern, separated by spaces: a table of "obj" and "stl"
// gives "*.obj *.stl". The table's entries carry no dot, and since their length is passed along
// they need no terminating null.
template <typename Table>
QString joinedExtensions(const Table& table)
{
    QStringList parts;
    for (const auto& extension : table)
        parts << QStringLiteral("*.") + QString::fromLatin1(extension.data(), static_cast<int>(extension.size()));
    return parts.join(QLatin1Char(' '));
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

// The three lists share one pair of parentheses and so form one filter entry. onOpenAll() uses
// this text both as the first entry and as the selected one, so both calls must give the same
// string.
QString AppFileOperations::allSupportedFileFilters()
{
    return QStringLiteral("All supported formats (") + joinedExtensions(AppFileUtils::ProjectFileFormats) +
           QLatin1Char(' ') + joinedExtensions(AppFileUtils::ModelFileFormats) + QLatin1Char(' ') +
           joinedExtensions(AppFileUtils::GCodeFileFormats) + QLatin1Char(')');
}

AppFileOperations::AppFileOperations(TarnApplication& application, QObject* parent)
    : QObject(parent), mApplication(application)
{
}

AppFileOperations::~AppFileOperations()
{
    clearPendingImports();
}

// Drops the batch together with what its entries own. An entry whose import has not answered still
// holds a null object, and deleting null does nothing, so a half-finished batch needs no special
// case.
void AppFileOperations::clearPendingImports()
{
    // Objects of records that arrived but were never placed belong to nobody else.
    for (ModelImportData& entry : mModelImports)
        delete entry.object;
    mModelImports.clear();
}

// Runs the dialog and returns the chosen paths; the callers take an empty list as a cancelled
// dialog. The method is static, so it reaches the application through pInstance() and skips the
// keyboard steps when there is none.
QStringList AppFileOperations::execFileDialog(const QString& caption, const QString& filter,
                                              const QString& selectedFilter, const QString& directory, bool multiple,
                                              bool open, bool directories, const QString& selectedFile)
{
    // The dialog takes the keyboard: the window would miss the releases of the keys held now.
    if (TarnApplication* application = TarnApplication::pInstance())
        application->keyboardHandler().releaseAllPressedKeys();
    FileDialogRequest request;
    request.caption = caption;
    request.filter = filter;
    request.selectedFilter = selectedFilter;
    request.directory = directory;
    request.multiple = multiple;
    request.open = open;
    request.directories = directories;
    request.selectedFile = selectedFile;
    const QStringList chosen = runFileDialog(request);
    // Without a window manager nobody gives the window the keyboard back once the dialog has gone.
    if (TarnApplication* application = TarnApplication::pInstance())
        if (ApplicationView* view = application->view(); view != nullptr && view->isVisible())
            view->requestActivate();
    return chosen;
}

// The remembered folder comes from an earlier command or run and may have been removed or
// unmounted since, so it is checked each time before the dialog is pointed at it.
QString AppFileOperations::startFolder(const std::string& remembered)
{
    if (!remembered.empty() && AppFileUtils::folderExists(remembered))
        return QString::fromStdString(remembered);
    return QDir::homePath();
}

// Tries the last export folder, then the last import folder, then home. If the export folder has
// been deleted but models were imported from a folder that still exists, the dialog starts in that
// import folder.
QString AppFileOperations::exportPath() const
{
    const std::string& exportFolder = mApplication.lastExportModelDir();
    if (!exportFolder.empty() && AppFileUtils::folderExists(exportFolder))
        return QString::fromStdString(exportFolder);
    const std::string& importFolder = mApplication.lastImportModelDir();
    if (!importFolder.empty() && AppFileUtils::folderExists(importFolder))
        return QString::fromStdString(importFolder);
    return QDir::homePath();
}

// True means the caller may go on to replace the project. Without unsaved changes there is no
// popup; otherwise the popup's result is passed on as it is.
bool AppFileOperations::askToSaveBeforeOpening()
{
    if (!mApplication.hasUnsavedChanges())
        return true;
    return mApplication.execUnsavedProjectPopup(
        QStringLiteral("OPEN PROJECT"), {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}, 2);
}

// Exactly one kind of file is handled per call, in the order project, model, G-code. With
// part.stl, vase.mlp and box.mlp only vase.mlp is opened; with part.stl and part.gcode only the
// model is imported. If no path has one of these types, nothing happens.
void AppFileOperations::openFiles(const QStringList& paths, bool askUnsaved)
{
    for (const QString& path : paths) {
        if (AppFileUtils::fileType(path) != AppFileUtils::FileType::Project)
            continue;
        // A refusal ends the whole call: the models or G-code files named beside the project are
        // not imported in its place.
        if (askUnsaved && !askToSaveBeforeOpening())
            return;
        mApplication.openProject(utf8(path), false);
        return;
    }
    QStringList models;
    for (const QString& path : paths)
        if (AppFileUtils::fileType(path) == AppFileUtils::FileType::Model)
            models << path;
    // G-code files have no batch: each is imported on its own and its result does not come through
    // onModelImported(). They share the remembered import folder with the models, and after the
    // loop the last file's folder is the one kept.
    if (models.isEmpty()) {
        for (const QString& path : paths) {
            if (AppFileUtils::fileType(path) != AppFileUtils::FileType::GCode)
                continue;
            mApplication.setLastImportModelDir(AppFileUtils::folderPath(utf8(path)));
            mApplication.importGCodeAsync(utf8(path), true);
        }
        return;
    }
    startModelBatch(models, false);
}

// Paths of other types are dropped here without a message. The filtered list is passed on even
// when it is empty, and startModelBatch() then just clears whatever batch was pending.
void AppFileOperations::importModels(const DynamicArray<std::string>& paths)
{
    QStringList models;
    for (const std::string& path : paths)
        if (AppFileUtils::fileType(path) == AppFileUtils::FileType::Model)
            models << QString::fromStdString(path);
    startModelBatch(models, true);
}

// All entries are recorded before the first import starts. onModelImported() ends the batch as
// soon as no entry is waiting, so adding entries one by one between the imports could let an early
// answer end the batch with files still to come.
void AppFileOperations::startModelBatch(const QStringList& paths, bool rememberEachFolder)
{
    // Only one batch can be pending. Starting another frees the objects that have arrived for the
    // old one; its late answers then normally match no entry, and onModelImported() deletes their
    // objects.
    clearPendingImports();
    for (const QString& path : paths) {
        // Only the path is filled in. The object has to start out null, because null is the mark
        // of an entry that is still waiting and clearPendingImports() deletes whatever is there.
        ModelImportData entry;
        entry.filePath = utf8(path);
        mModelImports.push_back(std::move(entry));
    }
    if (!rememberEachFolder && !paths.isEmpty())
        mApplication.setLastImportModelDir(AppFileUtils::folderPath(utf8(paths.front())));
    // The paths are copied first: an import may answer (and finish the batch) before the loop ends
    // only through the event loop, which does not run here, but the list must not be read while
    // it changes.
    std::vector<std::string> toImport;
    for (const ModelImportData& entry : mModelImports)
        toImport.push_back(entry.filePath);
    // With rememberEachFolder the folder is set again before every import, so the last path's
    // folder is the one that remains; without it only the first path's folder was stored above.
    for (const std::string& path : toImport) {
        if (rememberEachFolder)
            mApplication.setLastImportModelDir(AppFileUtils::folderPath(path));
        mApplication.importModelAsync(path, nullptr, true);
    }
}

// Stores one answer and, when it was the last one awaited, hands the batch over. With a.stl and
// b.stl, the answer for a.stl fills its entry and returns because b.stl is waiting; the answer for
// b.stl then passes both on in command order, whichever arrived first. An entry counts as answered
// only by a non-null object, so a failed import must also bring one for the batch to end.
void AppFileOperations::onModelImported(const ModelImportData& record)
{
    // The first entry of that path still waiting takes the record: the same file named twice in a
    // batch fills both entries in turn.
    bool stored = false;
    for (ModelImportData& entry : mModelImports) {
        if (entry.object == nullptr && entry.filePath == record.filePath) {
            // The pointer is copied and the entry owns the object from here on, so the caller must
            // not delete it afterwards.
            entry = record;
            stored = true;
            break;
        }
    }
    // A record of a batch that was replaced meanwhile: nothing else holds its object.
    if (!stored)
        delete record.object;
    for (const ModelImportData& entry : mModelImports)
        if (entry.object == nullptr)
            return;
    ProjectObject* parent = stored ? record.parent : nullptr;
    // The whole batch goes under one parent, taken from the first entry rather than from the
    // record that happened to arrive last.
    if (!mModelImports.empty())
        parent = mModelImports.front().parent;
    // The batch is moved out before the application is called, so the member is already empty if
    // that call leads to a new batch, and the objects being placed cannot be freed by
    // clearPendingImports(). The clear() that follows gives the moved-from container a definite
    // state.
    DynamicArray<ModelImportData> batch = std::move(mModelImports);
    mModelImports.clear();
    if (!batch.empty())
        mApplication.onAllModelsImported(batch, parent);
    // Whatever the batch did not place (its failed records were freed and nulled) goes now.
    for (ModelImportData& entry : batch)
        if (entry.object != nullptr && entry.object->parent() == nullptr)
            delete entry.object;
}

// ModelFileFilters and GCodeFileFilters contain ";;" themselves, so after the join each of their
// formats is an entry of its own. The question about unsaved work is left to openFiles(), which
// asks it only if a project is among the chosen files.
void AppFileOperations::onOpenAll()
{
    const QString filter = QStringList{allSupportedFileFilters(), ProjectFileFilters, CommonModelFileFilters,
                                       ModelFileFilters, CommonGCodeFileFilters, GCodeFileFilters}
                               .join(QStringLiteral(";;"));
    const QStringList paths = execFileDialog(QStringLiteral("Open project, model, G-code"), filter,
                                             allSupportedFileFilters(), startFolder(mApplication.lastProjectDir()),
                                             true, true, false, {});
    if (!paths.isEmpty())
        openFiles(paths, true);
}

// The dialog is asked for a folder, not a file, so it gets no filters. The folder name is escaped
// because the message is HTML: a "<" in the name would otherwise be read as the start of a tag.
void AppFileOperations::onSaveDictionary()
{
    const QStringList folders =
        execFileDialog(QStringLiteral("Save dictionary"), QString(), QString(), exportPath(), false, true, true, {});
    if (folders.isEmpty())
        return;
    const std::string folder = folders.front().toUtf8().toStdString();
    if (!mApplication.dictionary().save(folder))
        mApplication.showGeneralMessagePopup(
            QStringLiteral("SAVE DICTIONARY"),
            QStringLiteral("The dictionary could not be written into %1.<br>The log names the file that failed.")
                .arg(folders.front().toHtmlEscaped()),
            {QStringLiteral("OK")});
}

// Connected to menu-like items that carry the file path as their object name. sender() is set only
// while a signal is being delivered, so a direct call of this slot does nothing.
void AppFileOperations::onOpenRecentFile()
{
    if (QObject* item = sender())
        onOpenRecentFilePath(item->objectName());
}

void AppFileOperations::onOpenRecentFilePath(const QString& path)
{
    if (!path.isEmpty())
        openFiles({path}, true);
}

// The question comes before the dialog, so that the user does not pick a file only to cancel
// afterwards. openFiles() is then told not to ask a second time.
void AppFileOperations::onOpenProject()
{
    if (!askToSaveBeforeOpening())
        return;
    const QStringList paths = execFileDialog(QStringLiteral("Open project"), ProjectFileFilters,
                                             DefaultProjectFileFilter, startFolder(mApplication.lastProjectDir()),
                                             false, true, false, {});
    if (!paths.isEmpty())
        openFiles({paths.front()}, false);
}

// The chosen paths go straight into a batch without the check by type that importModels() makes,
// so here the dialog's filters decide what is offered.
void AppFileOperations::onImportModel()
{
    const QStringList paths = execFileDialog(QStringLiteral("Import models"),
                                             QStringList{CommonModelFileFilters, ModelFileFilters}.join(QStringLiteral(";;")),
                                             CommonModelFileFilters, startFolder(mApplication.lastImportModelDir()),
                                             true, true, false, {});
    if (!paths.isEmpty())
        startModelBatch(paths, true);
}

// One file only. It goes through openFiles(), which picks the branch by the file's type and stores
// the import folder for G-code.
void AppFileOperations::onImportGCode()
{
    const QStringList paths = execFileDialog(QStringLiteral("Import G-code"),
                                             QStringList{CommonGCodeFileFilters, GCodeFileFilters}.join(QStringLiteral(";;")),
                                             CommonGCodeFileFilters, startFolder(mApplication.lastImportModelDir()),
                                             false, true, false, {});
    if (!paths.isEmpty())
        openFiles({paths.front()}, true);
}

// Saves at once when the project has no file yet, where Save As follows, or when the embedded
// profile may be written; otherwise the user is asked first.
void AppFileOperations::onSave()
{
    // The project on every page: the G-code has export commands of its own.
    if (!mApplication.hasLoadedProject() || mApplication.isSafeToSaveEmbeddedProfile()) {
        saveProject();
        return;
    }
    mApplication.execUnsavedProjectPopup(QStringLiteral("SAVE"), {QStringLiteral("Yes"), QStringLiteral("Cancel")}, 1);
}

// Both ways of saving leave their outcome in mSaveResult. It is read and reset to false here, so
// that the outcome of one save cannot be taken for that of a later one.
bool AppFileOperations::saveProject()
{
    if (mApplication.hasLoadedProject()) {
        mSaveResult = mApplication.saveProject();
    } else {
        // A project without a file is saved through Save As; cancelling its dialog is a
        // cancelled save.
        onSaveProjectAs();
    }
    const bool result = mSaveResult;
    mSaveResult = false;
    return result;
}

// Renames the project first and then writes it, undoing the rename if the write fails. The
// remembered project folder stays the chosen one even then, so the next dialog opens where the
// user last was.
void AppFileOperations::onSaveProjectAs()
{
    const QStringList paths = execFileDialog(QStringLiteral("Save Project As..."), ProjectFileFilters,
                                             DefaultProjectFileFilter, startFolder(mApplication.lastProjectDir()),
                                             false, false, false, mApplication.projectName());
    if (paths.isEmpty()) {
        // Cancelling counts as not saved; without this line saveProject() could return the result
        // of an earlier direct Save As.
        mSaveResult = false;
        return;
    }
    const std::string path = utf8(paths.front());
    const QString previousName = mApplication.projectName();
    // Read before the rename, since afterwards neither the old name nor its default flag could be
    // recovered.
    const bool wasDefault = mApplication.services().projectHandler().isProjectNameDefault();
    mApplication.setProjectName(AppFileUtils::fileBaseNameFromFilePath(paths.front()));
    mApplication.setLastProjectDir(AppFileUtils::folderPath(path));
    mSaveResult = mApplication.saveAsProject(path);
    if (!mSaveResult) {
        // Nothing was written: the project keeps the name it had.
        mApplication.setProjectName(previousName);
        // Set after the name, so that the flag ends up as it was whatever setProjectName() does to
        // it.
        mApplication.services().projectHandler().setProjectNameDefault(wasDefault);
    }
}

// The active page only chooses which filter is preselected. What is exported follows from the type
// of the chosen file: a .gcode name picked on a model page still exports the G-code.
void AppFileOperations::onExportAll()
{
    const bool gcodeActive = mApplication.services().activeProjectType() == PageType::GCode;
    const QStringList paths = execFileDialog(QStringLiteral("Export model, G-code"),
                                             QStringList{ModelFileFilters, GCodeFileFilters}.join(QStringLiteral(";;")),
                                             gcodeActive ? DefaultGCodeFileFilter : DefaultModelFileFilter, exportPath(),
                                             false, false, false, {});
    if (paths.isEmpty())
        return;
    const std::string path = utf8(paths.front());
    mApplication.setLastExportModelDir(AppFileUtils::folderPath(path));
    if (AppFileUtils::fileType(path) == AppFileUtils::FileType::GCode) {
        exportAllGCode(paths.front());
        return;
    }
    ProjectBase* active = mApplication.services().project();
    if (active == nullptr)
        return;
    DynamicArray<ProjectObject*> all;
    for (ProjectObject* object : active->flatten())
        all.push_back(object);
    // When nothing qualifies, no export is started and no file is written.
    const DynamicArray<ProjectObject*> exportable = exportableModelsFrom(all);
    if (!exportable.empty())
        mApplication.exportModelAsync(exportable, path, true);
}

// Keeps the objects that can be written to a model file, in their given order. An object listed
// twice is returned twice.
DynamicArray<ProjectObject*> AppFileOperations::exportableModelsFrom(const DynamicArray<ProjectObject*>& objects) const
{
    // The kinds are bit flags. Masking with ~allowed leaves the bits outside these three, so a
    // plain Group passes, while an object with any other bit set is skipped even if it is also a
    // Group.
    constexpr auto allowed = ProjectObjectType::Reference | ProjectObjectType::Group | ProjectObjectType::Object;
    DynamicArray<ProjectObject*> exportable;
    for (ProjectObject* object : objects) {
        if (object == nullptr)
            continue;
        // G-code previews have no mesh to export; the callers filter them out.
        if ((object->objectType() & ~allowed) != ProjectObjectType::None)
            continue;
        // Objects in any other role are left out, even when they have a mesh of their own.
        if (object->role() != "Contour")
            continue;
        // An object may have no mesh, or a mesh without a graph; the export needs both.
        const auto& mesh = object->mesh();
        if (mesh == nullptr || mesh->graph() == nullptr)
            continue;
        exportable.push_back(object);
    }
    return exportable;
}

// With exactly one exportable object its name is proposed as the file name; with several there is
// no single name to offer, so the field stays empty.
void AppFileOperations::exportModels(const DynamicArray<ProjectObject*>& objects)
{
    const DynamicArray<ProjectObject*> exportable = exportableModelsFrom(objects);
    const QString preset = exportable.size() == 1 ? QString::fromStdString(exportable.front()->name()) : QString();
    const QStringList paths = execFileDialog(QStringLiteral("Export model"), ModelFileFilters, DefaultModelFileFilter,
                                             exportPath(), false, false, false, preset);
    if (paths.isEmpty())
        return;
    const std::string path = utf8(paths.front());
    mApplication.setLastExportModelDir(AppFileUtils::folderPath(path));
    if (!exportable.empty())
        mApplication.exportModelAsync(exportable, path, true);
}

// On the G-code page the command goes to the printer interface named "Export GCode"; elsewhere the
// selected objects go through the model export. The selection handler decides first whether there
// is anything to export.
void AppFileOperations::onExportSelected()
{
    ApplicationServices& services = mApplication.services();
    if (!services.selectionHandler().exportable())
        return;
    if (services.activeProjectType() == PageType::GCode) {
        onUploadGCode(QStringLiteral("Export GCode"));
        return;
    }
    ProjectBase* active = services.project();
    if (active == nullptr)
        return;
    DynamicArray<ProjectObject*> selected;
    for (ProjectObject* object : active->selection(AllKinds))
        selected.push_back(object);
    exportModels(selected);
}

// Takes every object of the active project, selected or not, and leaves the filtering to
// exportModels(). Unlike onExportAll() it offers model formats only.
void AppFileOperations::onExportModel()
{
    ProjectBase* active = mApplication.services().project();
    if (active == nullptr)
        return;
    DynamicArray<ProjectObject*> all;
    for (ProjectObject* object : active->flatten())
        all.push_back(object);
    exportModels(all);
}

} // namespace tarn::app
