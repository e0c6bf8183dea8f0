// Settings packs (".mls") and the strategy of project files (".mlp") as the user imports them: the
// pack is read, its documents imported into fresh settings and the settings saved into an archive
// of the scratch folder.
//
// An input that starts like a zip archive ("PK") is the whole file, imported as a pack and as a
// project. Any other input is a text of framed documents ("@@ beds/Glass.json" lines, see
// FuzzSettingsSupport.h), which the harness packs into an encrypted file of its own, so that
// mutations reach the documents rather than failing the archive's checksums. A first line
// "project" imports it as a project, "replace" or "rename" choose the name policy.
#include <string>

#include "FuzzQuiet.h"
#include "FuzzSettingsSupport.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/files/ZipEncryption.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"

namespace {

using tarn::app::SettingImportOptions;
using tarn::app::SettingsLoader;

void import(const std::string& folder, const std::string& path, const std::string& password,
            SettingsLoader::PackContent content, SettingImportOptions options)
{
    tarn::app::AppSettings settings;
    SettingsLoader& loader = SettingsLoader::install(settings);
    SettingsLoader::SettingsBasePath = folder + "/settings/";
    loader.importSettingsPack(path, tarn::app::currentSettingsVersion, options, password, content);
    if (loader.zipFile().state() != tarn::app::TarnZipFile::State::None)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarn::fuzz::prepareSettingsProcess();
    const std::string folder = tarn::fuzz::scratchFolder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string& packPassword = SettingsLoader::ZipPassword;
    const std::string& projectPassword = tarn::app::ZipEncryption::ZipPassword;

    if (input.starts_with("PK")) {
        const std::string path = folder + "/input.mls";
        tarn::fuzz::writeFile(path, input);
        import(folder, path, packPassword, SettingsLoader::PackContent::All, SettingImportOptions::RenameIfDifferent);
        import(folder, path, projectPassword, SettingsLoader::PackContent::StrategiesOnly,
               SettingImportOptions::Replace);
        return 0;
    }

    std::string preamble;
    const auto documents = tarn::fuzz::framedDocuments(input, &preamble);
    const bool project = preamble.starts_with("project");
    SettingImportOptions options = SettingImportOptions::RenameIfDifferent;
    if (preamble.starts_with("replace"))
        options = SettingImportOptions::Replace;
    else if (preamble.starts_with("rename"))
        options = SettingImportOptions::Rename;
    const std::string path = folder + (project ? "/input.mlp" : "/input.mls");
    {
        tarn::app::TarnZipFile zip(path);
        if (!zip.openWrite(true, 1))
            return 0;
        zip.mPassword = project ? projectPassword : packPassword;
        for (const auto& document : documents)
            zip.createEntry(document.name, document.content, true);
        if (!zip.close())
            return 0;
    }
    import(folder, path, project ? projectPassword : packPassword,
           project ? SettingsLoader::PackContent::StrategiesOnly : SettingsLoader::PackContent::All, options);
    return 0;
}
