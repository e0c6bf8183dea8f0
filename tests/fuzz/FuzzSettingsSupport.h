#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "tarnAppCore/profiles/FactoryBackup.h"
#include "tarnAppCore/settings/AppSettings.h"

// What the harnesses of the settings store and the profile importers share: the program's start-up
// registrations, a scratch folder of the process, and the small text framing in which an input
// carries several documents.
namespace tarn::fuzz {

// The start-up of the program as the import tool runs it (polygon types, stored kinds, value
// tags); nothing a harness writes reaches the user's folders.
inline void prepareSettingsProcess()
{
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        QStandardPaths::setTestModeEnabled(true);
        app::factoryBackup::prepareProcess();
        slicer::installPrinterModelTypes();
        slicer::installGCodeTypes();
    });
}

// A folder of this process, emptied before every input.
inline std::string scratchFolder()
{
    static QTemporaryDir folder;
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    return folder.path().toStdString();
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A document of a framed input.
struct Document {
    std::string name;
    std::string content;
};

// Splits a text into documents: a line "@@ <name>" starts the document of that name, which runs to
// the next such line (its last line break belongs to it). What stands before the first one is the
// preamble.
inline std::vector<Document> framedDocuments(const std::string& text, std::string* preamble = nullptr)
{
    std::vector<Document> documents;
    std::string head;
    std::size_t position = 0;
    while (position <= text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(position, end - position);
        if (line.rfind("@@ ", 0) == 0) {
            documents.push_back(Document{line.substr(3), {}});
        } else {
            std::string& target = documents.empty() ? head : documents.back().content;
            target += line;
            if (end < text.size())
                target += '\n';
        }
        position = end + 1;
    }
    if (preamble != nullptr)
        *preamble = head;
    return documents;
}

// Settings holding the factory templates that every profile import starts from, made once; each
// input gets copies, so that what one input imports never reaches the next.
inline void copyFactoryTemplates(app::AppSettings& settings)
{
    static const app::AppSettings* const factory = [] {
        auto* made = new app::AppSettings();
        app::factoryBackup::fillFactorySettings(*made);
        return made;
    }();
    settings.printerTemplates = factory->printerTemplates;
    settings.bedTemplates = factory->bedTemplates;
    settings.extruderTemplates = factory->extruderTemplates;
    settings.filamentTemplates = factory->filamentTemplates;
}

} // namespace tarn::fuzz
