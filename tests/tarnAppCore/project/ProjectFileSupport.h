#pragma once

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "PopupAnswer.h"
#include "PrepareTestSupport.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/files/ZipEncryption.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test {

// The entries of a project file, decrypted, in archive order.
inline std::vector<std::pair<std::string, std::string>> projectEntries(const std::string& path,
                                                                       const std::string& password =
                                                                           app::ZipEncryption::ZipPassword)
{
    std::vector<std::pair<std::string, std::string>> result;
    app::TarnZipFile zip(path);
    if (!zip.openRead())
        return result;
    zip.mPassword = password;
    for (const std::string& name : zip.entries("", true)) {
        std::string bytes;
        zip.readEntry(name, bytes);
        result.emplace_back(name, std::move(bytes));
    }
    return result;
}

inline std::vector<std::string> entryNames(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.first);
    return names;
}

inline std::string entryOf(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& name)
{
    for (const auto& entry : entries)
        if (entry.first == name)
            return entry.second;
    return {};
}

// Writes a project file of these entries as the program would (level 1, project password).
inline bool writeProjectEntries(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                                const std::string& password = app::ZipEncryption::ZipPassword)
{
    app::TarnZipFile zip(path);
    if (!zip.openWrite(true, 1))
        return false;
    zip.mPassword = password;
    for (const auto& [name, bytes] : entries)
        if (!zip.createEntry(name, bytes, true))
            return false;
    return zip.close();
}

inline std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The document with the ids that are given afresh on every load ("ModelId", "MeshId",
// "RefModelId", "DefaultPrinterId") numbered in order of first appearance, so that two saves of the
// same project compare equal.
inline nlohmann::json normalisedDocument(nlohmann::json document)
{
    std::map<std::int64_t, std::int64_t> modelIds;
    std::map<std::int64_t, std::int64_t> meshIds;
    const auto renumber = [](std::map<std::int64_t, std::int64_t>& ids, nlohmann::json& value) {
        const auto id = value.get<std::int64_t>();
        if (id == -1 || id == 4294967295)
            return;
        value = ids.emplace(id, std::int64_t(ids.size())).first->second;
    };
    std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& object) {
        if (object.contains("ModelId"))
            renumber(modelIds, object["ModelId"]);
        if (object.contains("MeshId"))
            renumber(meshIds, object["MeshId"]);
        if (object.contains("Children"))
            for (auto& child : object["Children"])
                walk(child);
    };
    walk(document["CADProject"]);
    walk(document["ManufacturingProject"]);
    std::function<void(nlohmann::json&)> references = [&](nlohmann::json& object) {
        if (object.contains("RefModelId"))
            renumber(modelIds, object["RefModelId"]);
        if (object.contains("Children"))
            for (auto& child : object["Children"])
                references(child);
    };
    references(document["ManufacturingProject"]);
    renumber(modelIds, document["ManufacturingProject"]["DefaultPrinterId"]);
    // The registry reads every entry's shown name from its name.
    for (const char* list : {"Strategies", "Roles", "ObjectColors"})
        for (auto& entry : document["sequenceIdHandler"][list])
            entry.erase("viewName");
    return document;
}

// The project services, the task manager with a progress popup that reports itself visible at
// once, a message popup that answers, and the loader; files go into a temporary folder.
class ProjectFileFixture : public PrepareFixture {
protected:
    ProjectFileFixture()
    {
        services.setMessagePopup(&popup);
        QObject::connect(&tasks.progressBar(), &app::AsyncTaskProgressBar::showProgressChanged, &tasks.progressBar(),
                         [this](bool shown) {
                             if (shown)
                                 tasks.progressBar().onPopupBecameVisible();
                         });
        QObject::connect(&loader, &app::ProjectLoader::projectLoaded, &loader, [this](bool result, bool) {
            loadResults.push_back(result);
        });
        QObject::connect(&tasks, &app::AsyncTaskManager::sTaskDone, &tasks,
                         [this](const QString& name, double) { endedTasks.push_back(name.toStdString()); });
        QObject::connect(&tasks, &app::AsyncTaskManager::sTaskError, &tasks,
                         [this](const QString& name, const QString&) { endedTasks.push_back(name.toStdString()); });
    }
    ~ProjectFileFixture() override { services.setMessagePopup(nullptr); }

    std::string pathOf(const std::string& name) const { return folder.path().toStdString() + "/" + name; }

    // Turns the event loop until the load has announced its end (at most 60 s); its result.
    std::optional<bool> waitForLoad()
    {
        QElapsedTimer timer;
        timer.start();
        // Sleeps between events (a timer wakes the loop) so the wait costs no CPU time of its own.
        QTimer wake;
        wake.start(20);
        while (loadResults.empty() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // The task manager deletes ended tasks on a later turn.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (loadResults.empty())
            return std::nullopt;
        return loadResults.back();
    }

    bool load(const std::string& path)
    {
        loadResults.clear();
        if (!loader.startLoadingAsync(path, false))
            return false;
        const std::optional<bool> result = waitForLoad();
        return result.value_or(false);
    }

    // The two pages as the user sees them, with the project's name and path.
    std::string projectDump() const
    {
        const app::ProjectHandler& handler = services.projectHandler();
        return handler.projectName() + "|" + handler.projectPath() + "|" + treeDump(design) + "|" + treeDump(prepare)
            + "|" + (prepare.defaultPrinter() ? prepare.defaultPrinter()->name() : "-");
    }

    QTemporaryDir folder;
    app::MessagePopupModel popup;
    PopupAnswer answer{popup};
    app::AsyncTaskManager tasks;
    app::ProjectLoader loader{services, tasks};
    std::vector<bool> loadResults;
    std::vector<std::string> endedTasks;
};

} // namespace tarn::test
