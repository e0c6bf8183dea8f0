#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <map>
#include <optional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/DialogWindowSupport.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/GCodeUploads.h"
#include "tarnAppCore/application/PrinterInterfaceModel.h"
#include "tarnAppCore/application/PrinterInterfaceURLPopupModel.h"
#include "app/Program.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "reflection/Reflection.h"
#include "render/support/GLTestContext.h"
#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/gcode/GCodeParser.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/PassPhraseStore.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/printerInterfaces/ArdentPrinterInterface.h"
#include "tarnAppCore/printerInterfaces/CommandLinePrinterInterface.h"
#include "tarnAppCore/printerInterfaces/GCodeTemporaryFolder.h"
#include "tarnAppCore/printerInterfaces/RillCredentials.h"
#include "tarnAppCore/printerInterfaces/RillPrinterInterface.h"
#include "tarnAppCore/printerInterfaces/BuildSettings.h"
#include "tarnAppCore/printerInterfaces/TestHttpServer.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

using slicer::PrinterInterface;
using app::test::HttpAnswer;
using app::test::HttpRequest;
using app::test::TestHttpServer;

// The keyring installed before (the session's test keyring; one in memory without it), recording
// the thread of every read; the store installed before comes back when it goes.
class RecordingKeyring : public slicer::PassPhraseStore {
public:
    explicit RecordingKeyring(std::shared_ptr<slicer::PassPhraseStore> inner) : mInner(std::move(inner)) {}

    bool store(const std::string& key, const std::string& passPhrase, std::string& error) override
    {
        if (mInner)
            return mInner->store(key, passPhrase, error);
        std::lock_guard guard(mMutex);
        mEntries[key] = passPhrase;
        return true;
    }
    std::optional<std::string> load(const std::string& key, std::string& error) override
    {
        {
            std::lock_guard guard(mMutex);
            mReaders.push_back(QThread::currentThread());
        }
        if (mInner)
            return mInner->load(key, error);
        std::lock_guard guard(mMutex);
        const auto found = mEntries.find(key);
        if (found == mEntries.end())
            return std::nullopt;
        return found->second;
    }
    bool erase(const std::string& key, std::string& error) override
    {
        if (mInner)
            return mInner->erase(key, error);
        std::lock_guard guard(mMutex);
        mEntries.erase(key);
        return true;
    }
    std::vector<QThread*> takeReaders()
    {
        std::lock_guard guard(mMutex);
        return std::exchange(mReaders, {});
    }
    // The entry as stored, without counting as a read.
    std::string entry(const std::string& key)
    {
        std::string error;
        if (mInner)
            return mInner->load(key, error).value_or(std::string());
        std::lock_guard guard(mMutex);
        const auto found = mEntries.find(key);
        return found == mEntries.end() ? std::string() : found->second;
    }

private:
    std::shared_ptr<slicer::PassPhraseStore> mInner;
    std::mutex mMutex;
    std::map<std::string, std::string> mEntries;
    std::vector<QThread*> mReaders;
};

class InstalledRecordingKeyring {
public:
    InstalledRecordingKeyring()
        : previous(slicer::passPhraseStore()), keyring(std::make_shared<RecordingKeyring>(previous))
    {
        slicer::setPassPhraseStore(keyring);
    }
    ~InstalledRecordingKeyring() { slicer::setPassPhraseStore(previous); }
    std::shared_ptr<slicer::PassPhraseStore> previous;
    std::shared_ptr<RecordingKeyring> keyring;
};

// A few lines of G-code over two layers.
slicer::PrinterCommands smallPrint()
{
    slicer::GCodeParser parser;
    parser.parse("G28\nG1 Z0.2 F600\nG1 X10 Y10 E0.5 F1200\nG1 X20 Y10 E1.0\nG1 Z0.4\nG1 X20 Y20 E1.5\n");
    return std::move(parser.commands);
}

// The application with a new project on the G-code page; each test gives the trays' records their
// printers and G-code.
class GCodeExport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tarn::test::prepareProgram();
        app = new TarnApplication(tarn::test::testApplication());
        // Showing the window runs the start-up's end: this suite's tests are not about the first
        // start's wizards, which would wait for answers.
        app->setWizardRunner([](const WizardShowParams&) { return -1; });
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
        ::tarn::test::windowtest::cancelFileDialogs();
    }

    void SetUp() override
    {
        if (spdlog::default_logger_raw() == nullptr) {
            const char* argv[] = {"tarn_app_tests"};
            log::init(1, argv);
        }
        ASSERT_TRUE(folder.isValid());
        app->newProject("Default Project");
        app->setActivePage(PageType::GCode);
        dialogs.clear();
        dialogAnswer.clear();
        setFileDialogHandler([this](const FileDialogRequest& request) {
            dialogs.push_back(request);
            return dialogAnswer;
        });
        savedPrinter = std::make_unique<AppSettings::Printer>(app->settings().printers.getActSetting());
    }
    void TearDown() override
    {
        tarn::test::waitFor([] { return app->gcodeUploads().running() == 0; }, 30000);
        ::tarn::test::windowtest::cancelFileDialogs();
        app->settings().printers.getActSetting() = *savedPrinter;
    }

    static GCodePrinterHandler& records() { return app->services().gcodeProject().printerHandler(); }
    static AppSettings::Printer& activePrinterSetting() { return app->settings().printers.getActSetting(); }
    static AsyncTaskProgressBar& progress() { return app->asyncTaskManager().progressBar(); }

    // Names the default tray and adds trays of the other names; one record each, the first active.
    static void makeTrays(const std::vector<std::string>& names)
    {
        PrepareProject& prepare = app->services().prepareProject();
        prepare.defaultPrinter()->setName(names.front());
        for (std::size_t i = 1; i < names.size(); ++i)
            prepare.createNewTray(false, false, false)->setName(names[i]);
        app->services().gcodeProject().syncPrinters();
        records().setActivePrinter(0);
    }

    // Gives the record the interfaces (taken over) and, with G-code, the small print.
    static void fill(PrinterData& record, std::vector<PrinterInterface*> interfaces, bool withGCode = true)
    {
        AppSettings::Printer printer(*record.printer);
        printer.interfaces.clear();
        for (PrinterInterface* entry : interfaces)
            printer.interfaces.add(entry);
        printer.bindInterfaces();
        records().setGCodeData(&record, std::move(printer),
                               withGCode ? smallPrint() : slicer::PrinterCommands(slicer::PrinterCommandId::RootNode));
    }

    static slicer::FilePrinterInterface* folderInterface(const std::string& destination = {})
    {
        auto* made = new slicer::FilePrinterInterface();
        made->setDestination(destination);
        return made;
    }

    // The window with its QML, shown.
    static bool showWindow()
    {
        ApplicationView& view = *app->view();
        if (view.status() != QQuickView::Ready)
            view.setSource(QUrl(QStringLiteral("qrc:///main.qml")));
        if (view.status() != QQuickView::Ready)
            return false;
        view.resize(1280, 800);
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    static bool waitForUploads() { return tarn::test::waitFor([] { return app->gcodeUploads().running() == 0; }, 30000); }

    std::string path(const std::string& name) const { return (folder.path() + "/").toStdString() + name; }

    static TarnApplication* app;
    QTemporaryDir folder;
    std::vector<FileDialogRequest> dialogs;
    QStringList dialogAnswer;
    std::unique_ptr<AppSettings::Printer> savedPrinter;
};

TarnApplication* GCodeExport::app = nullptr;

// The export list holds the interfaces with a destination, of the active printer setting before a
// slice and of the sliced printer while the page shows G-code; the chosen one survives a new slice;
// a choice outside the list, or the one already made, changes nothing; a menu item exports through
// the interface it names.
TEST_F(GCodeExport, TheInterfaceModelListsTargetsAndKeepsTheChoice)
{
    activePrinterSetting().interfaces.clear();
    activePrinterSetting().interfaces.add(folderInterface());
    activePrinterSetting().interfaces.add(new RillPrinterInterface());
    activePrinterSetting().interfaces.add(new PrinterInterface());
    makeTrays({"Tray #1"});

    PrinterInterfaceModel model(*app, nullptr);
    EXPECT_FALSE(model.hasExportableGCode());
    EXPECT_EQ(model.getUpdatedInterfaceList(), (QVariantList{QStringLiteral("Export GCode"), QStringLiteral("Rill Upload")}));
    EXPECT_EQ(model.activeInterfaceIndex(), 0);
    EXPECT_EQ(model.activeInterfaceName(), QStringLiteral("Export GCode"));

    model.setActiveInterface(1);
    EXPECT_EQ(model.activeInterfaceName(), QStringLiteral("Rill Upload"));
    // A new slice result for the tray, as the slice hands it over.
    fill(records().at(0), {folderInterface(), new RillPrinterInterface()});
    EXPECT_TRUE(model.hasExportableGCode());
    model.getUpdatedInterfaceList();
    EXPECT_EQ(model.activeInterfaceIndex(), 1);
    EXPECT_EQ(model.activeInterfaceName(), QStringLiteral("Rill Upload"));

    QSignalSpy indexChanges(&model, &PrinterInterfaceModel::activeInterfaceIndexChanged);
    QSignalSpy nameChanges(&model, &PrinterInterfaceModel::activeInterfaceNameChanged);
    for (int index : {1, -1, 2})
        model.setActiveInterface(index);
    EXPECT_EQ(indexChanges.count(), 0);
    EXPECT_EQ(nameChanges.count(), 0);
    EXPECT_EQ(model.activeInterfaceName(), QStringLiteral("Rill Upload"));

    // The printer setting changed after the slice: the targets stay those of the printer the shown
    // G-code was sliced for, which is where the export looks the name up.
    activePrinterSetting().interfaces.clear();
    activePrinterSetting().interfaces.add(folderInterface());
    activePrinterSetting().interfaces.add(new ArdentPrinterInterface());
    EXPECT_EQ(model.getUpdatedInterfaceList(), (QVariantList{QStringLiteral("Export GCode"), QStringLiteral("Rill Upload")}));
    EXPECT_EQ(model.activeInterfaceName(), QStringLiteral("Rill Upload"));

    // New G-code sliced for a printer whose list holds another name at the chosen index: the list
    // and the name follow that printer.
    fill(records().at(0), {folderInterface(), new ArdentPrinterInterface()});
    EXPECT_EQ(model.interfaceList(), (QStringList{QStringLiteral("Export GCode"), QStringLiteral("Use Ardent")}));
    EXPECT_EQ(model.activeInterfaceIndex(), 0) << "the folder interface is the default";
    EXPECT_EQ(model.activeInterfaceName(), QStringLiteral("Export GCode"));

    // The request only: the export itself is the next test's.
    QObject::disconnect(&model, &PrinterInterfaceModel::uploadGCode, &app->fileOperations(), nullptr);
    QSignalSpy requests(&model, &PrinterInterfaceModel::uploadGCode);
    QTimer item;
    item.setObjectName(QStringLiteral("PrinterInterface_Use Ardent"));
    item.setSingleShot(true);
    QObject::connect(&item, &QTimer::timeout, &model, &PrinterInterfaceModel::onExportGCode_MenuItemProxy);
    item.start(0);
    ASSERT_TRUE(tarn::test::waitFor([&] { return requests.count() == 1; }, 15000));
    EXPECT_EQ(requests.at(0).at(0).toString(), QStringLiteral("Use Ardent"));
    // Called without a menu item: nothing.
    model.onExportGCode_MenuItemProxy();
    EXPECT_EQ(requests.count(), 1);
}

// The application's own model sends the menu item's request to the export command: the companion
// program's interface writes its file and, with no such program here, reports the failure, which
// the popup shows until "OK".
TEST_F(GCodeExport, AMenuItemExportsThroughTheInterfaceItNames)
{
    makeTrays({"Tray #1"});
    fill(records().at(0), {folderInterface(), new ArdentPrinterInterface()});
    QTimer item;
    item.setObjectName(QStringLiteral("PrinterInterface_Use Ardent"));
    item.setSingleShot(true);
    QObject::connect(&item, &QTimer::timeout, &app->printerInterfaceModel(),
                     &PrinterInterfaceModel::onExportGCode_MenuItemProxy);
    item.start(0);
    ASSERT_TRUE(tarn::test::waitFor([] { return progress().buttonText() == QStringLiteral("OK"); }, 20000));
    EXPECT_EQ(progress().title(), QStringLiteral("Use Ardent"));
    EXPECT_EQ(progress().message(), QStringLiteral("Upload error:<br />Ardent is not ported to Linux"));
    progress().cancelTask();
    EXPECT_TRUE(waitForUploads());
    EXPECT_TRUE(tarn::test::waitFor([] { return !progress().showProgress(); }, 5000));
}

// The proposed file name is one plain name whatever the project is called.
TEST_F(GCodeExport, TheProposedFileNameIsAPlainName)
{
    const struct {
        const char* project;
        const char* proposed;
    } cases[] = {
        {"", "Exported gcode.gcode"},
        {"Bracket", "Bracket.gcode"},
        {"../x", "___x.gcode"},
        {"a/b\\c\td", "a_b_c_d.gcode"},
        {".hidden", "_hidden.gcode"},
        {"v1.2 part", "v1.2 part.gcode"},
    };
    for (const auto& c : cases) {
        app->setProjectName(QString::fromUtf8(c.project));
        EXPECT_EQ(app->fileOperations().proposedGCodeFileName(), QString::fromUtf8(c.proposed)) << c.project;
    }
}

// A folder export asks with the save dialog in the export folder, writes the file there, announces
// it (recent files), remembers the folder and keeps it in the active printer setting.
TEST_F(GCodeExport, AFolderExportWritesTheFileAndKeepsTheFolder)
{
    activePrinterSetting().interfaces.clear();
    activePrinterSetting().interfaces.add(folderInterface());
    makeTrays({"Tray #1"});
    fill(records().at(0), {folderInterface()});
    app->setProjectName(QStringLiteral("Bracket"));
    QSignalSpy exported(app, &TarnApplication::gcodeExported);

    // Cancelled: nothing is written and the interface is as it was.
    app->fileOperations().onUploadGCode(QStringLiteral("Export GCode"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, QStringLiteral("Export GCode"));
    EXPECT_EQ(dialogs[0].directory, app->fileOperations().exportPath());
    EXPECT_EQ(dialogs[0].selectedFile, QStringLiteral("Bracket.gcode"));
    EXPECT_EQ(dialogs[0].filter, AppFileOperations::GCodeFileFilters);
    EXPECT_FALSE(dialogs[0].open);
    EXPECT_TRUE(records().at(0).printer->printerInterface("Export GCode")->destination().empty());
    EXPECT_EQ(app->gcodeUploads().running(), 0);

    dialogAnswer = QStringList{QString::fromStdString(path("Bracket.gcode"))};
    app->fileOperations().onUploadGCode(QStringLiteral("Export GCode"));
    ASSERT_TRUE(waitForUploads());
    ASSERT_TRUE(tarn::test::waitFor([&] { return exported.count() == 1; }, 5000));
    const QString written = folder.path() + QStringLiteral("/Bracket.gcode");
    EXPECT_EQ(exported.at(0).at(0).toString(), written);
    EXPECT_TRUE(tarn::test::waitFor([&] { return !app->recentFiles().items().empty(); }, 15000));
    EXPECT_EQ(app->recentFiles().items().front(), written.toStdString());
    slicer::GCodeParser parser;
    parser.parse(tarn::test::readFile(written));
    EXPECT_GE(parser.commands.container().size(), 6u);
    EXPECT_EQ(app->lastExportModelDir(), folder.path().toStdString());
    EXPECT_EQ(activePrinterSetting().printerInterface("Export GCode")->destination(), folder.path().toStdString());
    EXPECT_EQ(activePrinterSetting().printerInterface("Export GCode")->fileName(), "Bracket.gcode");

    // The next export starts in the kept folder; a project named "../x" proposes a name that stays
    // inside it.
    app->setProjectName(QStringLiteral("../x"));
    dialogAnswer = QStringList{folder.path() + QStringLiteral("/___x.gcode")};
    app->fileOperations().onUploadGCode(QStringLiteral("Export GCode"));
    ASSERT_TRUE(waitForUploads());
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[2].directory, folder.path());
    EXPECT_EQ(dialogs[2].selectedFile, QStringLiteral("___x.gcode"));
    EXPECT_TRUE(QFileInfo::exists(folder.path() + QStringLiteral("/___x.gcode")));
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/../x.gcode")));

    // No G-code, or a name the printer lacks: only the log lines.
    tarn::test::AllLinesLog lines;
    app->fileOperations().onUploadGCode(QStringLiteral("Rill Upload"));
    EXPECT_EQ(lines.count("No such PrinterInterface found: Rill Upload in"), 1);
    fill(records().at(0), {folderInterface()}, false);
    app->fileOperations().onUploadGCode(QStringLiteral("Export GCode"));
    EXPECT_EQ(lines.count("Empty Gcode at export"), 1);
    EXPECT_EQ(dialogs.size(), 3u);
}

// "Export All" to part.gcode writes one file per tray with G-code, named after its tray.
TEST_F(GCodeExport, ExportAllWritesOneFilePerTrayWithGCode)
{
    makeTrays({"A", "B", "C"});
    ASSERT_EQ(records().size(), 3u);
    fill(records().at(0), {folderInterface()});
    fill(records().at(1), {folderInterface()}, false);
    fill(records().at(2), {folderInterface()});
    dialogAnswer = QStringList{QString::fromStdString(path("part.gcode"))};
    app->fileOperations().onExportAll();
    ASSERT_TRUE(waitForUploads());
    QStringList files = QDir(folder.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("part[A].gcode"), QStringLiteral("part[C].gcode")}));
    ASSERT_EQ(dialogs.size(), 1u) << "the export dialog is the only question";
}

// A network interface: the address popup shows the interface's values (the pass phrase read from
// the keyring and masked); cancelled, nothing is sent or changed. Accepted with a new address and
// pass phrase, the upload goes there even after an earlier upload of the printer was cancelled,
// reads the keyring once and off the GUI thread, and the printer setting keeps address and user,
// the keyring the pass phrase.
TEST_F(GCodeExport, ANetworkUploadGoesWhereThePopupSays)
{
    InstalledRecordingKeyring installed;
    TestHttpServer server([](const HttpRequest&, int) { return HttpAnswer{}; });
    activePrinterSetting().interfaces.clear();
    activePrinterSetting().interfaces.add(new RillPrinterInterface());
    activePrinterSetting().bindInterfaces();
    makeTrays({"Tray #1"});
    auto* rill = new RillPrinterInterface();
    rill->setDestination("192.0.2.1");
    fill(records().at(0), {rill});
    PrinterInterface* shown = records().at(0).printer->printerInterface("Rill Upload");
    ASSERT_FALSE(shown->passPhraseKey().empty());
    shown->setPass("old phrase");
    app->setProjectName(QStringLiteral("Bracket"));

    PrinterInterfaceURLPopupModel& popup = app->printerAddressPopup();
    struct {
        QString title, fileName, url, user, password;
        bool masked = false;
        qint64 shownAfterMs = -1;
    } seen;
    int answer = -1;
    std::string newAddress = server.address();
    QElapsedTimer requested;
    const auto answering = QObject::connect(&popup, &PrinterInterfaceURLPopupModel::showPopupChanged, app, [&](bool open) {
        if (!open)
            return;
        seen.shownAfterMs = requested.elapsed();
        seen.title = popup.title();
        seen.fileName = popup.fileNameBox().text();
        seen.url = popup.urlBox().text();
        seen.user = popup.usernameBox().text();
        seen.password = popup.passwordBox().text();
        seen.masked = popup.passwordBox().isPassword();
        if (answer == 0) {
            popup.setUrl(newAddress);
            popup.setPassword("n\xC3\xA9w phrase");
            installed.keyring->takeReaders();
        }
        QTimer::singleShot(0, app, [&popup, answer] { popup.setReturnCode(answer); });
    });

    requested.start();
    app->fileOperations().onUploadGCode(QStringLiteral("Rill Upload"));
    EXPECT_EQ(seen.title, QStringLiteral("Export to URL: Rill Upload"));
    EXPECT_EQ(seen.fileName, QStringLiteral("Bracket.gcode"));
    EXPECT_EQ(seen.url, QStringLiteral("192.0.2.1"));
    EXPECT_EQ(seen.user, QStringLiteral("admin"));
    EXPECT_EQ(seen.password, QStringLiteral("old phrase"));
    EXPECT_TRUE(seen.masked);
    std::cout << "[ measure  ] address popup shown " << seen.shownAfterMs << " ms after the request (keyring: "
              << (installed.previous ? "the session's" : "in memory") << ")\n";
    EXPECT_EQ(app->gcodeUploads().running(), 0);
    EXPECT_EQ(shown->destination(), "192.0.2.1");
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_TRUE(popup.password().empty()) << "the box forgets the pass phrase";

    // As an upload that was cancelled would leave it.
    shown->cancel();
    answer = 0;
    app->fileOperations().onUploadGCode(QStringLiteral("Rill Upload"));
    const bool started = app->gcodeUploads().running() == 1 || server.requests().size() > 0;
    EXPECT_TRUE(started);
    ASSERT_TRUE(waitForUploads());
    QObject::disconnect(answering);
    const std::vector<QThread*> readers = installed.keyring->takeReaders();
    ASSERT_EQ(readers.size(), 1u) << "one keyring read per upload";
    EXPECT_NE(readers[0], app->thread()) << "not on the GUI thread";

    const std::vector<HttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u) << "the probe, then the upload";
    EXPECT_EQ(requests[1].header("name"), QByteArray("Bracket.gcode"));
    EXPECT_EQ(requests[1].header("authorization").toStdString(),
              rill::authorizationValue("admin", "n\xC3\xA9w phrase", build::rillDigestPrefix()));
    EXPECT_GT(requests[1].body.size(), 0);

    PrinterInterface* kept = activePrinterSetting().printerInterface("Rill Upload");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->destination(), newAddress);
    EXPECT_EQ(kept->user(), "admin");
    EXPECT_EQ(kept->fileName(), "Bracket.gcode");
    EXPECT_EQ(installed.keyring->entry(kept->passPhraseKey()), "n\xC3\xA9w phrase");
    const std::string stored = createPropertiesJson(activePrinterSetting()).dump();
    EXPECT_EQ(stored.find("phrase"), std::string::npos) << "the setting holds no pass phrase";
}

// The address popup waits in a nested event loop: new G-code that replaces the tray's printer
// meanwhile is what the export then uses; a tray that goes meanwhile exports nothing.
TEST_F(GCodeExport, NewGCodeWhileThePopupWaitsIsWhatIsExported)
{
    InstalledRecordingKeyring installed;
    TestHttpServer server([](const HttpRequest&, int) { return HttpAnswer{}; });
    makeTrays({"A", "B"});
    records().setActivePrinter(1);
    const auto networkInterface = [&server] {
        auto* rill = new RillPrinterInterface();
        rill->setDestination(server.address());
        rill->setPass("phrase");
        return rill;
    };
    fill(records().at(1), {networkInterface()});
    PrinterInterfaceURLPopupModel& popup = app->printerAddressPopup();
    bool removeTray = false;
    const auto answering = QObject::connect(&popup, &PrinterInterfaceURLPopupModel::showPopupChanged, app, [&](bool open) {
        if (!open)
            return;
        QTimer::singleShot(0, app, [&] {
            if (removeTray) {
                ProjectObjectSet trayB;
                trayB.insert(records().at(1).preparePrinter);
                app->services().prepareProject().removeObjects(trayB);
                app->services().gcodeProject().syncPrinters();
            } else {
                fill(records().at(1), {networkInterface()});
            }
            popup.setReturnCode(0);
        });
    });
    app->fileOperations().onUploadGCode(QStringLiteral("Rill Upload"));
    ASSERT_TRUE(waitForUploads());
    EXPECT_EQ(server.requests().size(), 2u);

    removeTray = true;
    tarn::test::AllLinesLog lines;
    app->fileOperations().onUploadGCode(QStringLiteral("Rill Upload"));
    ASSERT_TRUE(waitForUploads());
    QObject::disconnect(answering);
    EXPECT_EQ(server.requests().size(), 2u) << "nothing more was sent";
    EXPECT_EQ(lines.count("The G-code to export changed while the export asked"), 1);
}

// A failure keeps the popup open with "Upload error:" and the text and the single button "OK" until
// it is pressed; a command-line interface whose temporary file cannot be written runs nothing.
TEST_F(GCodeExport, AFailureIsShownUntilOkIsPressed)
{
    makeTrays({"Tray #1"});
    auto* command = new CommandLinePrinterInterface();
    const std::string marker = path("command-ran");
    command->setCommandLine("touch " + marker);
    fill(records().at(0), {command});
    app->setProjectName(QStringLiteral("Blocked"));
    const std::string blocked = gcodeTemporaryFolder() + "/Blocked.gcode";
    std::filesystem::create_directories(blocked);

    app->fileOperations().onUploadGCode(QStringLiteral("Export to application"));
    EXPECT_EQ(records().at(0).printer->printerInterface("Export to application")->destination(),
              QDir::tempPath().toStdString());
    ASSERT_TRUE(tarn::test::waitFor([] { return progress().buttonText() == QStringLiteral("OK"); }, 20000));
    EXPECT_EQ(progress().message(), QStringLiteral("Upload error:<br />Temporary Gcode File write Failed"));
    // The upload waits for OK: once what the program queued until then is handled, nothing more
    // can close the popup.
    ASSERT_TRUE(tarn::test::handleQueuedEvents(*app));
    EXPECT_TRUE(progress().showProgress()) << "the popup waits for OK";
    if (showWindow()) {
        ApplicationView& view = *app->view();
        EXPECT_TRUE(tarn::test::waitFor([&view] {
            return windowtest::itemVisible(view, QStringLiteral("progressPopupButton"))
                   && windowtest::itemRect(view, QStringLiteral("progressPopupButton")).width() > 0;
        }, 10000)) << "the window shows the failure with its button";
        windowtest::settleWindow(view);
        const QImage picture = view.grabWindow();
        tarn::test::saveScreenshot(picture, "app/upload-error.png");
        EXPECT_GT(tarn::test::distinctColours(picture), 4);
        app->view()->hide();
    }
    EXPECT_EQ(app->gcodeUploads().running(), 1);
    progress().cancelTask();
    EXPECT_TRUE(waitForUploads());
    EXPECT_TRUE(tarn::test::waitFor([] { return !progress().showProgress(); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(marker))) << "the command did not run";
    std::filesystem::remove_all(blocked);
}

// An entry of the save popup names an interface of the active printer setting that the G-code
// page's printer lacks: the export command returns at once, and the window then tells which.
TEST_F(GCodeExport, AnInterfaceThePagePrinterLacksIsToldInTheWindow)
{
    makeTrays({"Tray #1"});
    fill(records().at(0), {folderInterface()});
    ASSERT_TRUE(showWindow());
    tarn::test::AllLinesLog lines;
    app->fileOperations().onUploadGCode(QStringLiteral("Rill Upload"));
    EXPECT_EQ(lines.count("No such PrinterInterface found: Rill Upload in"), 1);
    EXPECT_FALSE(app->messagePopup().showPopup()) << "the command does not wait on the message";
    QString message;
    QTimer::singleShot(0, app, [&message] {
        tarn::test::waitFor([] { return app->messagePopup().showPopup(); }, 5000);
        if (const MessagePopupParams* params = qvariant_cast<MessagePopupParams*>(app->messagePopup().paramsVariant()))
            message = params->message();
        // Answered once the window shows it.
        EXPECT_TRUE(tarn::test::waitFor([] { return windowtest::popupLaidOut(*app); }, 10000)) << "the message shows";
        app->messagePopup().setReturnCode(0);
    });
    EXPECT_TRUE(tarn::test::waitFor([&message] { return !message.isEmpty(); }, 8000));
    EXPECT_TRUE(tarn::test::waitFor([] { return !app->messagePopup().showPopup(); }, 5000));
    EXPECT_TRUE(message.contains(QStringLiteral("Rill Upload"))) << message.toStdString();
    EXPECT_EQ(app->gcodeUploads().running(), 0) << "nothing was exported";
    app->view()->hide();
}

// Two trays uploaded through network interfaces of one name report under one identifier: the
// popup's progress has one entry (its whole stays 1).
TEST_F(GCodeExport, TwoNetworkTraysShareOneProgressEntry)
{
    InstalledRecordingKeyring installed;
    // The printer answers once the popup has shown the uploads' progress: an upload that ended
    // before its report reached the popup would leave nothing to count.
    std::mutex shownLock;
    std::condition_variable shownChanged;
    bool shown = false;
    TestHttpServer server([&](const HttpRequest&, int) {
        std::unique_lock lock(shownLock);
        shownChanged.wait_for(lock, std::chrono::seconds(20), [&shown] { return shown; });
        return HttpAnswer{};
    });
    makeTrays({"A", "B"});
    for (std::size_t i = 0; i < 2; ++i) {
        auto* rill = new RillPrinterInterface();
        rill->setDestination(server.address());
        rill->setFileName("part.gcode");
        rill->setPass("phrase");
        fill(records().at(i), {rill});
    }
    QStringList wholes;
    QObject context;
    progress().setProgressFormatString(QStringLiteral("%{Whole}"));
    QObject::connect(&progress(), &AsyncTaskProgressBar::progressMessageChanged, &context,
                     [&](const QString& text) {
                         wholes << text;
                         if (text.isEmpty() || text == QStringLiteral("0"))
                             return;
                         {
                             std::lock_guard lock(shownLock);
                             shown = true;
                         }
                         shownChanged.notify_all();
                     });
    DynamicArray<PrinterData*> both;
    both.push_back(&records().at(0));
    both.push_back(&records().at(1));
    app->uploadGCodeAsync(both, "Rill Upload");
    ASSERT_TRUE(waitForUploads());
    EXPECT_TRUE(tarn::test::waitFor([] { return !progress().showProgress(); }, 5000));
    QObject::disconnect(&progress(), nullptr, &context, nullptr);
    progress().setProgressFormatString(QStringLiteral("%{Percentage} %"));
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_TRUE(wholes.contains(QStringLiteral("1"))) << wholes.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(wholes.contains(QStringLiteral("2"))) << "one entry for both trays";
}

void typeInto(ApplicationView& view, const char* text)
{
    for (const char* character = text; *character != '\0'; ++character)
        QTest::keyClick(&view, *character);
}

// The popup's QML, driven as the user does: typing into the boxes, Enter with a box still empty,
// "OK" once all four hold text, "Cancel", and a second show while one is open.
TEST_F(GCodeExport, TheAddressPopupIsAnsweredFromItsWindow)
{
    ASSERT_TRUE(showWindow());
    ApplicationView& view = *app->view();

    PrinterInterfaceURLPopupModel& popup = app->printerAddressPopup();
    popup.setTitle(QStringLiteral("Export to URL: Rill Upload"));
    popup.setFileName("part.gcode");
    popup.setUrl("");
    popup.setUsername("admin");
    popup.setPassword("");
    popup.setNeedsAuthentication(true);

    const auto clickAt = [&view](const char* name) {
        QQuickItem* item = view.findQmlItem(QString::fromLatin1(name), nullptr);
        if (item == nullptr)
            return false;
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    };
    // A popup left open by a failed step is answered, so that the test ends.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &popup, [&popup] {
        if (popup.showPopup())
            popup.setReturnCode(-3);
    });
    guard.start(20000);
    // The popup shows in the window with its boxes and buttons laid out.
    const auto laidOut = [&] {
        if (!popup.showPopup())
            return false;
        for (const char* name : {"editBox_GCodeExportURL", "editBox_GCodeExportPassword", "printerAddressPopupOk",
                                 "printerAddressPopupCancel"})
            if (!windowtest::itemVisible(view, QString::fromLatin1(name))
                || windowtest::itemRect(view, QString::fromLatin1(name)).width() <= 0)
                return false;
        return true;
    };
    // What a key or a click gave the popup has been handled, with what it queued, and drawn: an
    // answer it gave has come by then.
    const auto settled = [&view] {
        return tarn::test::handleQueuedEvents(*app) && tarn::test::windowtest::waitForFrames(view, 2);
    };
    struct {
        bool laidOut = false;
        bool unansweredAfterEnter = false;
        bool unansweredAfterOk = false;
        int secondShow = -2;
        QImage picture;
    } seen;
    windowtest::whenReady(*app, laidOut, [&] {
        seen.laidOut = laidOut();
        seen.secondShow = popup.show();
        ASSERT_TRUE(clickAt("editBox_GCodeExportURL"));
        typeInto(view, "10.0.0.7");
        QTest::keyClick(&view, Qt::Key_Return);
        ASSERT_TRUE(settled());
        seen.unansweredAfterEnter = popup.returnCode() == PrinterInterfaceURLPopupModel::Waiting;
        clickAt("printerAddressPopupOk");
        ASSERT_TRUE(settled());
        seen.unansweredAfterOk = popup.returnCode() == PrinterInterfaceURLPopupModel::Waiting;
        ASSERT_TRUE(clickAt("editBox_GCodeExportPassword"));
        typeInto(view, "typed phrase");
        QQuickItem* password = view.findQmlItem(QStringLiteral("editBox_GCodeExportPassword"), nullptr);
        ASSERT_TRUE(tarn::test::waitFor([password] {
            return password != nullptr && password->property("text").toString() == QStringLiteral("typed phrase");
        }, 10000)) << "the password box holds what was typed";
        windowtest::settleWindow(view);
        seen.picture = view.grabWindow();
        tarn::test::saveScreenshot(seen.picture, "app/printer-address-popup.png");
        clickAt("printerAddressPopupOk");
    }, 20000);
    EXPECT_EQ(popup.show(), 0);
    EXPECT_TRUE(seen.laidOut) << "the popup shows in the window";
    EXPECT_EQ(seen.secondShow, -1) << "a show while shown answers -1 at once";
    EXPECT_TRUE(seen.unansweredAfterEnter) << "Enter with an empty box keeps the popup open";
    EXPECT_TRUE(seen.unansweredAfterOk) << "OK is enabled only when all four boxes hold text";
    EXPECT_EQ(popup.url(), "10.0.0.7");
    EXPECT_EQ(popup.password(), "typed phrase");
    EXPECT_GT(tarn::test::distinctColours(seen.picture), 4);

    // Cancel answers -1; Enter with every box filled answers 0, also with the user and password
    // boxes hidden (filled by the caller).
    windowtest::whenReady(*app, laidOut, [&] { clickAt("printerAddressPopupCancel"); }, 20000);
    EXPECT_EQ(popup.show(), -1);
    popup.setNeedsAuthentication(false);
    EXPECT_FALSE(popup.usernameBox().visible());
    popup.setPassword("");
    bool unansweredWithoutPassword = false;
    windowtest::whenReady(*app, [&popup] { return popup.showPopup(); }, [&] {
        popup.urlBox().onEnterPressed(true);
        ASSERT_TRUE(tarn::test::handleQueuedEvents(*app));
        unansweredWithoutPassword = popup.returnCode() == PrinterInterfaceURLPopupModel::Waiting;
        popup.setPassword("hidden phrase");
        popup.fileNameBox().onEnterPressed(true);
    }, 20000);
    EXPECT_EQ(popup.show(), 0);
    EXPECT_TRUE(unansweredWithoutPassword) << "the hidden password box counts: empty, Enter does not answer";
    popup.setNeedsAuthentication(true);
    popup.setPassword("");
    view.hide();
}

} // namespace
} // namespace tarn::app
