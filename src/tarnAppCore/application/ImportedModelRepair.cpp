// The two checks of an import batch before its models enter the project: which files failed, the
// repair of non-manifold topology (asked or by the general settings) with the mesh made of each
// loaded file, and the length unit of models whose size looks like another unit than millimetres.

#include <algorithm>
#include <array>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include <QDir>
#include <QFileInfo>

#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/MeshOperations.h"
#include "mesh/io/ModelFileImport.h"
#include "mesh/io/TopologyRepair.h"
#include "render/scene/meshes/GraphMesh.h"
#include "slicer/parameters/ParameterUnits.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/GridItemList.h"
#include "tarnAppCore/tasks/TaskInEventLoop.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

namespace {

constexpr const char* ImportQuestionIcon = "qrc:/svg/help-circle-outline.svg";
// The models' size limits in millimetres: below or above is suspicious.
constexpr float SmallestPlausibleModel = 5.0f;
constexpr float LargestPlausibleModel = 500.0f;
constexpr int MillimetreChoice = 1;

// The units a model's file may be in, as offered in the unit question (by their enumeration names).
constexpr std::array<slicer::SlicerParameterUnit, 7> ImportLengthUnits{
    slicer::SlicerParameterUnit::micron, slicer::SlicerParameterUnit::mm,    slicer::SlicerParameterUnit::cm,
    slicer::SlicerParameterUnit::dm,     slicer::SlicerParameterUnit::meter, slicer::SlicerParameterUnit::inch,
    slicer::SlicerParameterUnit::foot,
};

float millimetresPerUnit(int choice)
{
    return slicer::fromUnit<float>(ImportLengthUnits.at(static_cast<std::size_t>(choice)), 1.0f);
}

// Repairs the triangles as decided and makes the mesh of them. The triangles are not needed once
// the graph exists (the box was kept with the record); the graph is made inside the mesh, which
// could only take it by copy.
void repairAndMakeMesh(ModelImportData& record, bool split)
{
    ModelFileImport::repair(*record.repair, split);
    record.mesh = std::make_shared<_3d::GraphMesh<float>>();
    std::move(*record.repair).toMeshGraph(*record.mesh->writableGraph());
    record.repair.reset();
}

// The popup's message while the triangles that waited for the repair question are repaired.
QString repairMessage(const DynamicArray<ModelImportData*>& waiting)
{
    const QString models = waiting.size() == 1
                               ? QStringLiteral("Importing model (") +
                                     QFileInfo(QString::fromStdString(waiting.front()->filePath))
                                         .completeBaseName()
                                         .toHtmlEscaped() +
                                     QLatin1Char(')')
                               : QStringLiteral("Importing models");
    return models + QStringLiteral("<br>Repairing..");
}

} // namespace

void TarnApplication::repairAside(const DynamicArray<ModelImportData*>& waiting, bool split)
{
    // The records' triangles and objects are this call's alone until it returns: the batch was
    // taken out of the file operations, and the objects are in no tree yet.
    const auto repairAll = [&waiting, split] {
        for (ModelImportData* record : waiting)
            repairAndMakeMesh(*record, split);
    };
    AsyncTask<void>* task = mTaskManager->createTask(uniqueTaskName("Repair imported models"));
    if (task == nullptr) {
        repairAll();
        return;
    }
    if (std::any_of(waiting.begin(), waiting.end(), [](const ModelImportData* record) { return record->showProgress; })) {
        AsyncTaskProgressBar& popup = mTaskManager->progressBar();
        popup.show(true, true, false, false, QStringLiteral("IMPORTING..."), repairMessage(waiting));
        popup.connectToTask(task);
    }
    runTurningEventLoop(*task, repairAll);
}

void TarnApplication::repairImportedModels(DynamicArray<ModelImportData>& batch)
{
    QStringList failed;
    bool nonManifold = false;
    for (const ModelImportData& record : batch) {
        if (!record.loaded || (record.repair == nullptr && record.mesh == nullptr)) {
            failed << QString::fromStdString(record.filePath);
            continue;
        }
        // Only the triangles the worker left unrepaired wait for the question.
        if (!nonManifold && record.repair != nullptr && ModelFileImport::hasNonManifoldVertex(*record.repair))
            nonManifold = true;
    }
    if (!failed.isEmpty()) {
        MessagePopupParams params;
        params.setButtonsAlignment(UIHAlign_Right);
        params.setImportantButtonIndex(1);
        QStringList shown;
        // A path that names no file says so, with the folder a relative one was looked for in.
        for (const QString& path : failed) {
            const QFileInfo file(path);
            if (file.exists()) {
                shown.push_back(path.toHtmlEscaped());
                continue;
            }
            const QString where = file.isRelative() ? QStringLiteral(" in ") + QDir::currentPath() : QString();
            shown.push_back(path.toHtmlEscaped() + QStringLiteral(" (no such file") + where.toHtmlEscaped() +
                            QLatin1Char(')'));
        }
        const QString message = QString::number(failed.size()) +
                                (failed.size() == 1 ? QStringLiteral(" file is ") : QStringLiteral(" files are ")) +
                                QStringLiteral("invalid and cannot be imported:<br><br>") +
                                shown.join(QStringLiteral("<br>"));
        mServices->showGeneralMessagePopup(QStringLiteral("Import Error"), message, &params);
    }

    GeneralSettings& general = mSettings->generalSettings;
    bool repair = general.enableAutoRepairNonManifoldSurfaces();
    if (nonManifold && general.askModelImportRepairNonManifoldSurfaces()) {
        MessagePopupParams params;
        params.setButtonTexts({QStringLiteral("Repair"), QStringLiteral("Ignore")});
        params.setImportantButtonIndex(0);
        params.setIcon(QLatin1String(ImportQuestionIcon));
        params.setCheckBoxText(QStringLiteral("Don't ask again"));
        params.setCheckBoxChecked(false);
        const int answer = mServices->showGeneralMessagePopup(
            QStringLiteral("Non-manifold topology"),
            QStringLiteral("Your import contains non-manifold topology.<br>Do you want to automatically repair it?"),
            &params);
        if (answer == 0)
            repair = true;
        else if (answer == 1 || answer == -1)
            repair = false;
        if (mMessagePopup->params().checkBoxChecked()) {
            general.setAskModelImportRepairNonManifoldSurfaces(false);
            general.setEnableAutoRepairNonManifoldSurfaces(repair);
            saveSettings({}, true);
        }
    }

    // The triangles that waited for the answer are repaired on a worker.
    DynamicArray<ModelImportData*> waiting;
    for (ModelImportData& record : batch)
        if (record.loaded && record.object != nullptr && record.mesh == nullptr && record.repair != nullptr)
            waiting.push_back(&record);
    if (!waiting.empty())
        repairAside(waiting, repair);

    for (ModelImportData& record : batch) {
        if (!record.loaded || record.object == nullptr)
            continue;
        if (record.mesh == nullptr)
            continue;
        record.object->setMesh(std::move(record.mesh));
        record.object->setRole("Contour");
        record.object->resetColor();
        record.object->detectContours();
        record.object->hideContoursOverLimit();
    }
}

void TarnApplication::checkImportedModelsScale(const DynamicArray<ModelImportData*>& loaded)
{
    DynamicArray<ModelImportData*> suspicious;
    for (ModelImportData* record : loaded) {
        const glm::vec3 size = record->sourceMax - record->sourceMin;
        const float largest = std::max({size.x, size.y, size.z});
        if (largest < SmallestPlausibleModel || largest > LargestPlausibleModel)
            suspicious.push_back(record);
    }
    if (suspicious.empty())
        return;

    DynamicArray<std::string> unitNames;
    for (const slicer::SlicerParameterUnit unit : ImportLengthUnits)
        unitNames.push_back(enumName(unit));
    // One choice slot per suspicious model, made before any binding so that the slots never move;
    // each row's choice item writes its own slot.
    std::vector<int> choices(suspicious.size(), MillimetreChoice);
    GridItemList grid(3, 0);
    for (std::size_t i = 0; i < suspicious.size(); ++i) {
        ModelImportData* record = suspicious[i];
        const glm::vec3 size = record->sourceMax - record->sourceMin;
        grid.addItem(AppFileUtils::fileNameFromFilePath(QString::fromStdString(record->filePath)).toHtmlEscaped(),
                     UIHAlign_Left);
        grid.addItem(QString::number(size.x, 'f', 2) + QStringLiteral(" x ") + QString::number(size.y, 'f', 2) +
                         QStringLiteral(" x ") + QString::number(size.z, 'f', 2),
                     UIHAlign_Center);
        auto* choice = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
        choice->setName(QStringLiteral("ModelUnit%1").arg(i));
        choice->setEnumStrings(unitNames);
        choice->valueBinding().setTarget(&choices[i], std::string());
        QObject::connect(choice, &PropertyItem::valueChanged, choice, [record, choice] {
            if (choice->currentIndex() >= 0)
                record->scale = millimetresPerUnit(choice->currentIndex());
        });
        choice->setValue(MillimetreChoice);
        grid.addItem(choice, UIHAlign_Left);
    }
    MessagePopupParams params;
    params.setIcon(QLatin1String(ImportQuestionIcon));
    params.setItems(&grid);
    mServices->showGeneralMessagePopup(
        QStringLiteral("Model scaling"),
        QStringLiteral("The dimensions of the following models seem suspicious.<br><br>Marlow Pro's model space is based "
                       "on millimeter (mm) units.<br>Please select the original length units of your models.<br>"),
        &params);

    for (std::size_t i = 0; i < suspicious.size(); ++i) {
        ModelImportData* record = suspicious[i];
        if (choices[i] == MillimetreChoice) {
            record->scale = 1.0f;
            continue;
        }
        const auto& mesh = record->object->mesh();
        if (mesh == nullptr || mesh->graph() == nullptr)
            continue;
        const glm::mat4 scaling = glm::scale(glm::mat4(1.0f), glm::vec3(record->scale));
        MeshOperations<float>::freezeTransform(*mesh->writableGraph(), scaling);
        mesh->invalidateBounds();
        mesh->updateNormals();
    }
}

} // namespace tarn::app
