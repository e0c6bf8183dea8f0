// The program runs of the tests start as a later start by default: the data folder's settings
// archive holds what a finished first start leaves (the factory settings, the general setting
// "Application.firstStartup" false), so that no test meets the first-start wizards unless it asks
// for an empty data folder of its own (FirstStartDataFolder).

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "app/Program.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/ProgramVersion.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/strategies/StrategyFactoryInstallation.h"

namespace tarn::test {

namespace {

constexpr const char* FirstStartSeedKey = "Application.firstStartup";
constexpr const char* FirstStartSeedDocument = "TarnSettings.json";
constexpr const char* FirstStartSeedArchiveName = "mlpro.mls";

void firstStartSeedNames()
{
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QString::fromUtf8(app::OrganizationName));
    if (QCoreApplication::applicationName().isEmpty())
        QCoreApplication::setApplicationName(QString::fromUtf8(app::ApplicationName));
}

// The archive of the process's first seed: the same factory settings make the same archive, so
// later seeds copy it instead of restoring, loading and saving the whole store again.
QByteArray& firstStartSeedArchive()
{
    static QByteArray archive;
    return archive;
}

bool firstStartSeedCopy(const std::string& settingsFolder)
{
    const QByteArray& archive = firstStartSeedArchive();
    if (archive.isEmpty() || !QDir().mkpath(QString::fromStdString(settingsFolder)))
        return false;
    QSaveFile file(QString::fromStdString(settingsFolder + "/" + FirstStartSeedArchiveName));
    return file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size() && file.commit();
}

// A first start of the settings store in the folder, as the program ends it: the factory settings
// restored and loaded, the upgrade question settled, the first start marked done, all saved.
void firstStartSeedCreate(const std::string& settingsFolder)
{
    if (firstStartSeedCopy(settingsFolder))
        return;
    // A log made here goes again afterwards: the program run that follows makes its own.
    const bool ownLog = spdlog::default_logger_raw() == nullptr;
    if (ownLog) {
        const char* argv[] = {"tarn_app_tests"};
        log::init(1, argv);
    }
    struct OwnLogEnd {
        bool own;
        ~OwnLogEnd()
        {
            if (own)
                log::shutdown();
        }
    } ownLogEnd{ownLog};
    // Only what the store needs: the program's services want the application object.
    app::installProgramTypes();
    app::installStrategyFactoryHooks();
    app::AppSettings settings;
    app::SettingsLoader& loader = app::installSettingsLoader(settings);
    loader.loadSettings(app::currentSettingsVersion, settingsFolder);
    loader.askUserSettingsUpgrade(app::currentSettingsVersion);
    settings.generalSettings.items()[FirstStartSeedKey] = false;
    loader.saveSettings(app::currentSettingsVersion, settingsFolder, false);
    QFile saved(QString::fromStdString(settingsFolder + "/" + FirstStartSeedArchiveName));
    if (saved.open(QIODevice::ReadOnly))
        firstStartSeedArchive() = saved.readAll();
}

// Marks the first start done in an archive that holds another state of it; true when the archive
// was read.
bool firstStartSeedMarkDone(const std::string& archive)
{
    std::map<std::string, std::string> entries;
    {
        app::TarnZipFile zip(archive);
        if (!zip.openRead())
            return false;
        zip.mPassword = app::SettingsLoader::ZipPassword;
        for (const std::string& name : zip.entries("", true)) {
            std::string content;
            if (!zip.readEntry(name, content))
                return false;
            entries[name] = content;
        }
    }
    const auto document = entries.find(FirstStartSeedDocument);
    if (document == entries.end())
        return false;
    nlohmann::json json = nlohmann::json::parse(document->second, nullptr, false);
    if (!json.is_object())
        return false;
    app::GeneralSettings general;
    if (json.contains("generalSettings"))
        fillPropertiesFromJson(general, json["generalSettings"]);
    const auto found = general.items().find(FirstStartSeedKey);
    if (found != general.items().end() && found->second == app::GeneralSettings::Item(false))
        return true;
    general.items()[FirstStartSeedKey] = false;
    json["generalSettings"] = createPropertiesJson(general);
    document->second = json.dump(2);
    app::TarnZipFile zip(archive);
    if (!zip.openWrite(true, 1))
        return false;
    zip.mPassword = app::SettingsLoader::ZipPassword;
    for (const auto& [name, content] : entries)
        zip.createEntry(name, content, true);
    return zip.close();
}

} // namespace

void seedFinishedFirstStart()
{
    firstStartSeedNames();
    const std::string folder = app::AppFileUtils::appDataPath() + "/settings";
    const std::string archive = folder + "/" + FirstStartSeedArchiveName;
    const QFileInfo file(QString::fromStdString(archive));
    if (file.isFile() && file.size() > 0 && firstStartSeedMarkDone(archive))
        return;
    if (file.exists() && !file.isFile())
        return; // a test's own broken folder
    firstStartSeedCreate(folder);
}

FirstStartDataFolder::FirstStartDataFolder()
    : mPrevious(qgetenv("XDG_DATA_HOME")), mHadPrevious(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    endSharedProgram();
    qputenv("XDG_DATA_HOME", mFolder.path().toLocal8Bit());
}

FirstStartDataFolder::~FirstStartDataFolder()
{
    if (mHadPrevious)
        qputenv("XDG_DATA_HOME", mPrevious);
    else
        qunsetenv("XDG_DATA_HOME");
}

LaterStartDataFolder::LaterStartDataFolder()
{
    seedFinishedFirstStart();
}

std::string FirstStartDataFolder::settingsArchive() const
{
    firstStartSeedNames();
    return app::AppFileUtils::appDataPath() + "/settings/" + FirstStartSeedArchiveName;
}

} // namespace tarn::test
