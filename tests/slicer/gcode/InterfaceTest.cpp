/*
 * Checks how a printer interface accepts, runs and reports its operations, first in the base class
 * through a scripted subclass, then in the export to a file. A request that fails its checks
 * returns false and raises one done report; an accepted one returns true, and its outcome arrives
 * only through the signals. ReportLog turns those signals into lines of signal, function number,
 * message, progress and success, so the tests can pin the number and order of reports. After an
 * asynchronous call a test has to wait for the expected number of reports before it reads them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "GCodeTestSupport.h"
#include "InterfaceTestSupport.h"
#include "reflection/Reflection.h"

namespace tarn::slicer::test {
namespace {

using Function = PrinterInterfaceFunction;
using Destination = PrinterInterface::DestinationType;

// An interface with chosen capabilities whose operations run the given code.
class ScriptedInterface : public PrinterInterface {
public:
    ScriptedInterface(Function functions, bool authentication, bool connection)
        : PrinterInterface(functions, authentication, connection, Destination::Url)
    {
        // The messages show this name twice, as in "Scripted - Scripted": once as the interface's
        // name and once as its id, since the tests that check messages set no file name here.
        setName("Scripted");
    }
    // A worker may still be inside upload() or onUpload, which belong to this class. The wait has
    // to happen here, because by the time the base destructor runs these members are already gone.
    ~ScriptedInterface() override { waitForLastOperation(); }
    // The copy constructor takes onUpload along, so a clone runs the same script. The caller owns
    // the returned object.
    PrinterInterface* clone() const override { return new ScriptedInterface(*this); }
    void upload(const PrinterCommands&) override
    {
        // Calling an empty std::function throws, and the run would report that as a failure. The
        // check lets an upload without a script end silently.
        if (onUpload)
            onUpload(*this);
    }
    void sendCommand(const std::string& text) override { raiseDone(Function::Status, true, "sent " + text); }
    void connect() override { setConnected(true); }
    void markConnected(bool value) { setConnected(value); }

    // Read without a lock when an upload runs, so set it before the upload starts.
    std::function<void(ScriptedInterface&)> onUpload;
};

TEST(PrinterInterfaceBase, RefusalsComeAsOneFailedDoneReport)
{
    const PrinterCommands commands;
    {
        PrinterInterface plain;
        ReportLog log;
        log.attach(plain);
        // A refusal is reported before the call returns, even for the asynchronous form, so the
        // log can be read without waiting.
        EXPECT_FALSE(plain.uploadAsync(commands));
        // The 2 is the number of Function::Upload, and the closing "failed" is added by ReportLog
        // for a success value of false. Comparing the whole list also proves that nothing else was
        // reported.
        EXPECT_EQ(log.texts(), std::vector<std::string>{
                                   "done 2 Gcode upload/Export is not supported with PrinterInterface: PrinterInterface - "
                                   "PrinterInterface failed"});
    }
    {
        // The connection check comes first, even when the upload is not supported either.
        ScriptedInterface offline(Function::Status, false, true);
        ReportLog log;
        log.attach(offline);
        EXPECT_FALSE(offline.uploadBlocking(commands));
        EXPECT_EQ(log.texts(), std::vector<std::string>{
                                   "done 2 Gcode upload/Export is not possible in disconnected state with "
                                   "PrinterInterface: Scripted - Scripted failed"});
    }
    {
        ScriptedInterface authenticated(Function::Upload, true, false);
        ReportLog log;
        log.attach(authenticated);
        // A user without a pass phrase and a pass phrase without a user are both refused with the
        // same message: the interface needs the two together.
        authenticated.setUser("admin");
        EXPECT_FALSE(authenticated.uploadBlocking(commands));
        authenticated.setUser("");
        authenticated.setPass("secret");
        EXPECT_FALSE(authenticated.uploadBlocking(commands));
        const auto texts = log.texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], "done 2 User/Pass needed for PrinterInterface: Scripted - Scripted failed");
        EXPECT_EQ(texts[1], texts[0]);
    }
    {
        FilePrinterInterface file;
        file.setFileName("part.gcode");
        ReportLog log;
        log.attach(file);
        EXPECT_FALSE(file.getStatusAsync("?"));
        // The file interface needs no connection, so both calls succeed without a report. The list
        // below holds just the refused status request.
        EXPECT_TRUE(file.connectIfNeededAsync());
        EXPECT_TRUE(file.disconnectIfNeededAsync());
        EXPECT_EQ(log.texts(), std::vector<std::string>{
                                   "done 4 Status request is not supported with PrinterInterface: Export GCode - "
                                   "part.gcode failed"});
    }
}

TEST(PrinterInterfaceBase, ConnectAndDisconnectOnlyWhenNeeded)
{
    ScriptedInterface needsNothing(Function::Upload, false, false);
    ReportLog quiet;
    quiet.attach(needsNothing);
    EXPECT_TRUE(needsNothing.connectIfNeededAsync());
    EXPECT_TRUE(needsNothing.disconnectIfNeededBlocking());
    EXPECT_TRUE(quiet.texts().empty());

    ScriptedInterface lacksConnect(Function::Upload, false, true);
    ReportLog log;
    log.attach(lacksConnect);
    // Disconnecting what was never connected counts as done and stays silent, so the only entry in
    // the log comes from the connect request that follows.
    EXPECT_TRUE(lacksConnect.disconnectIfNeededAsync());
    EXPECT_FALSE(lacksConnect.connectIfNeededAsync());
    EXPECT_EQ(log.texts(), std::vector<std::string>{
                               "done 16 Connect is not supported with PrinterInterface: Scripted - Scripted failed"});

    // Needing a connection is not enough to get one: the Connect function must be among the
    // capabilities too, which is the difference from lacksConnect above.
    ScriptedInterface connecting(Function::Upload | Function::Connect, false, true);
    EXPECT_TRUE(connecting.connectIfNeededBlocking());
    EXPECT_TRUE(connecting.connected());
    // Connected now: the upload passes the checks.
    EXPECT_TRUE(connecting.uploadBlocking(PrinterCommands()));
}

TEST(PrinterInterfaceBase, RunsReportTheStartAndTurnExceptionsIntoFailures)
{
    const PrinterCommands commands;
    ScriptedInterface target(Function::Upload | Function::Status, false, false);
    ReportLog log;
    log.attach(target);

    // An operation that raises nothing leaves the start report alone.
    EXPECT_TRUE(target.uploadBlocking(commands));
    // One row for each kind of thrown value: a standard exception, a string and a C string add
    // their text to the message, while any other type gets the general message without a value.
    const struct {
        std::function<void(ScriptedInterface&)> body;
        const char* message;
    } throwers[] = {
        {[](ScriptedInterface&) { throw std::runtime_error("x"); }, "Exception caught during Gcode upload/Export x"},
        {[](ScriptedInterface&) { throw std::string("text"); }, "Exception caught during Gcode upload/Export text"},
        {[](ScriptedInterface&) { throw "c string"; }, "Exception caught during Gcode upload/Export c string"},
        {[](ScriptedInterface&) { throw 7; }, "Unhandled exception caught during Gcode upload/Export"},
    };
    for (const auto& thrower : throwers) {
        target.onUpload = thrower.body;
        // True although the script throws: the result says that the upload passed the checks and
        // ran, and the failure is found only in the done report.
        EXPECT_TRUE(target.uploadBlocking(commands));
    }
    // The command exchange runs under Status, on a worker thread.
    EXPECT_TRUE(target.sendCommandAsync("M105"));
    // Eleven reports are due by now: one start from the silent upload, a start and an end for each
    // of the four throwers (8), and a start and an end for the command. The worker fills the log,
    // which is destroyed before the target, so the test must not move on earlier.
    EXPECT_TRUE(waitUntil([&log] { return log.entries().size() >= 11; }, std::chrono::seconds(5)))
        << "the command's start and end were reported";
    // Raised on this thread after the command has ended, so it is certain to be the twelfth and
    // last entry.
    target.raiseResponse("free");

    const std::string start = "progress 2 Starting Scripted Scripted 0.000000/1.000000";
    const auto texts = log.texts();
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[0], start);
    // Thrower i has its start at 1 + 2i and its end at 2 + 2i. The last one, i = 3, takes entries
    // 7 and 8, which leaves 9 and 10 to the command.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[1 + 2 * i], start);
        EXPECT_EQ(texts[2 + 2 * i], std::string("done 2 ") + throwers[i].message + " failed");
    }
    EXPECT_EQ(texts[9], "progress 4 Starting Scripted Scripted 0.000000/1.000000");
    EXPECT_EQ(texts[10], "done 4 sent M105 ok");
    EXPECT_EQ(texts[11], "response 32 free");
    EXPECT_EQ(log.entries()[11].response.source, &target);
}

TEST(PrinterInterfaceBase, ASecondAsynchronousCallWaitsForTheFirst)
{
    // Declared first: the interface, destroyed first, waits for its running upload.
    std::atomic<int> finished{0};
    ScriptedInterface target(Function::Upload, false, false);
    target.onUpload = [&](ScriptedInterface&) {
        // Long enough that the second call finds the first upload still running. If that call did
        // not wait, the counter would most likely still be 0 when it is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++finished;
    };
    const PrinterCommands commands;
    EXPECT_TRUE(target.uploadAsync(commands));
    EXPECT_TRUE(target.uploadAsync(commands));
    // At least one, not exactly one: the second upload may have finished as well before the
    // counter is read.
    EXPECT_GE(finished.load(), 1);
}

TEST(PrinterInterfaceBase, CopiesAssignmentAndCancel)
{
    ScriptedInterface source(Function::Upload, true, true);
    source.setUser("u");
    source.setDestination("https://printer.local");
    source.setFileName("a.gcode");
    source.markConnected(true);
    ReportLog log;
    log.attach(source);
    // The result tells whether a cancel had been requested before this call: false the first time,
    // true the second.
    EXPECT_FALSE(source.cancel());
    EXPECT_TRUE(source.cancel());
    EXPECT_TRUE(source.cancelRequested());

    ScriptedInterface copy(source);
    // A copy takes the settings, the capabilities and the connected state, but not what belongs to
    // a running operation: it starts without a cancel request and without listeners, so its
    // reports do not reach the source's log.
    EXPECT_FALSE(copy.cancelRequested());
    EXPECT_TRUE(copy.done.empty());
    EXPECT_TRUE(copy.connected());
    EXPECT_EQ(copy.user(), "u");
    EXPECT_EQ(copy.functions(), Function::Upload);

    // Assignment keeps the target's capabilities.
    PrinterInterface plain;
    plain.PrinterInterface::operator=(source);
    EXPECT_EQ(plain.functions(), Function::None);
    EXPECT_FALSE(plain.needsAuthentication());
    EXPECT_EQ(plain.destinationType(), Destination::None);
    // Unlike the functions, the need for authentication and the destination type checked above,
    // the need for a connection is taken from the source.
    EXPECT_TRUE(plain.needsConnection());
    EXPECT_EQ(plain.destination(), "https://printer.local");
    EXPECT_EQ(plain.name(), "Scripted");
}

TEST(PrinterInterfaceBase, PassPhrasesLiveInTheKeyring)
{
    LogCapture log;
    {
        // Without a keyring the pass phrase stays in memory, with a warning.
        PrinterInterface loose;
        loose.setPass("secret");
        EXPECT_EQ(loose.pass(), "secret");
        EXPECT_TRUE(log.contains("No keyring"));
        // With no keyring installed, binding has nowhere to move the pass phrase, and it must not
        // get lost on the way.
        loose.bindPassPhrase("Printer");
        EXPECT_EQ(loose.pass(), "secret");
    }
    // Installed from here to the end of the test. Its destructor takes the store out again, so
    // that later tests start without a keyring.
    InstalledStore keyring;
    PrinterInterface entry;
    entry.setName("Upload");
    // Before it belongs to a printer it is held in memory; binding moves it into the keyring.
    entry.setPass("secret");
    EXPECT_TRUE(keyring.store->entries.empty());
    entry.bindPassPhrase("Kestrel K1");
    // The key joins the printer's name and the interface's name, so changing either one makes the
    // interface look under another entry.
    EXPECT_EQ(keyring.store->entries, (std::map<std::string, std::string>{{"10:Kestrel K1/Upload", "secret"}}));
    EXPECT_EQ(entry.pass(), "secret");
    // The property reads as empty while pass() gives the secret. That keeps the pass phrase out of
    // everything written through reflection, such as the JSON below.
    EXPECT_EQ(getProperty(entry, "PassPhrase").as<std::string>(), "");
    EXPECT_EQ(createPropertiesJson(entry)["PassPhrase"], "");

    // A copy reads the same entry; a renamed interface takes its pass phrase along and leaves the
    // copy's entry in place.
    const std::unique_ptr<PrinterInterface> copy(entry.clone());
    EXPECT_EQ(copy->pass(), "secret");
    entry.setName("Renamed");
    EXPECT_EQ(entry.pass(), "secret");
    EXPECT_EQ(copy->pass(), "secret");
    EXPECT_EQ(keyring.store->entries, (std::map<std::string, std::string>{{"10:Kestrel K1/Renamed", "secret"},
                                                                          {"10:Kestrel K1/Upload", "secret"}}));

    // A printer that gets a new key (renamed or duplicated) copies the entries at once: the former
    // key is not known any more once the program has ended.
    copy->bindPassPhrase("Kestrel K2");
    EXPECT_EQ(keyring.store->entries.at("10:Kestrel K2/Upload"), "secret");
    // Stands for the next start of the program: it is given only its name and its printer, never
    // the pass phrase, and has to find the entry by its key.
    PrinterInterface restarted;
    restarted.setName("Upload");
    restarted.bindPassPhrase("Kestrel K2");
    EXPECT_EQ(restarted.pass(), "secret");
    // An entry under the new key is never overwritten by the former one.
    keyring.store->entries["10:Kestrel K3/Upload"] = "newer";
    copy->bindPassPhrase("Kestrel K3");
    // The copy held "secret" under the former key, but the entry already present under the new key
    // wins.
    EXPECT_EQ(copy->pass(), "newer");

    // An empty pass phrase erases the interface's own entry, now the one for "Renamed". The entry
    // for "Upload" under the same printer must survive.
    entry.setPass("");
    EXPECT_FALSE(keyring.store->entries.contains("10:Kestrel K1/Renamed"));
    EXPECT_EQ(keyring.store->entries.at("10:Kestrel K1/Upload"), "secret");
    EXPECT_EQ(entry.pass(), "");

    // A keyring that refuses leaves it in memory.
    keyring.store->refuse = true;
    // Only storing is refused; pass() then answers from memory. The JSON below stays empty in this
    // case too, so the pass phrase is not saved with the other settings.
    entry.setPass("other");
    EXPECT_EQ(entry.pass(), "other");
    EXPECT_TRUE(log.contains("could not be stored in the keyring"));
    EXPECT_EQ(createPropertiesJson(entry)["PassPhrase"], "");
}

TEST(FileExport, ASuccessfulExportReportsFourTimesAndWritesTheText)
{
    installGCodeTypes();
    TemporaryFolder folder;
    FilePrinterInterface file;
    file.setDestination(folder.path().string());
    file.setFileName("part.gcode");
    ReportLog log;
    log.attach(file);
    const auto commands = node({gcode(28), gcode(1, {P('X', 1.0f), P('E', 0.5f)})});
    EXPECT_TRUE(file.uploadAsync(*commands));
    EXPECT_TRUE(waitUntil([&log] { return log.entries().size() >= 4; }, std::chrono::seconds(5)))
        << "the export's steps and end were reported";
    const auto texts = log.texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "progress 2 Starting Export GCode part.gcode 0.000000/1.000000");
    EXPECT_EQ(texts[1], "progress 2 GCode Data Built 0.500000/1.000000");
    EXPECT_EQ(texts[2], "progress 2 GCode Data Written 1.000000/1.000000");
    EXPECT_EQ(texts[3], "done 2 GCode Export Succeeed ok");
    EXPECT_EQ(log.entries()[3].response.id, "part.gcode");
    // X is written with three fixed decimals and E without trailing zeros, and each line, the last
    // one included, ends with a carriage return and a line feed.
    EXPECT_EQ(readFile(folder.path() / "part.gcode"), "G28\r\nG1 X1.000 E0.5\r\n");

    const std::unique_ptr<PrinterInterface> copy(file.clone());
    // typeid gives the dynamic type only for an object of a polymorphic class, not for a pointer
    // to one. The check proves that clone() keeps the derived class.
    const PrinterInterface& copied = *copy;
    EXPECT_EQ(typeid(copied), typeid(FilePrinterInterface));
    EXPECT_EQ(copy->destinationType(), Destination::File);
    EXPECT_EQ(copy->name(), "Export GCode");
    EXPECT_EQ(copy->destination(), folder.path().string());
    EXPECT_EQ(copy->fileName(), "part.gcode");
    EXPECT_TRUE(copy->done.empty());
}

TEST(FileExport, ReportsInOrderAndKeepsAGoodFileOnFailure)
{
    TemporaryFolder folder;
    const auto path = folder.path() / "part.gcode";
    FilePrinterInterface file;
    file.setDestination(folder.path().string());
    file.setFileName("part.gcode");
    ReportLog log;
    log.attach(file);
    const auto commands = node({gcode(28), gcode(1, {P('X', 1.0f), P('E', 0.5f)})});
    EXPECT_TRUE(file.uploadBlocking(*commands));
    // The file must hold the same bytes as the writer gives for this tree. The two failing exports
    // below are measured against this content.
    EXPECT_EQ(readFile(path), writeGCode(*commands));

    // A coordinate that is not a finite number refuses the export and names the layer.
    auto layer = node({gcode(1, {P('X', std::numeric_limits<float>::quiet_NaN())})}, Id::LayerNode);
    // The number that the failure message has to name: "in layer 3".
    layer->addParameter(P('N', 3));
    const auto broken = node({layer.release()});
    EXPECT_TRUE(file.uploadBlocking(*broken));
    // The failed export was aimed at the same path, and the file from the first export is still
    // whole.
    EXPECT_EQ(readFile(path), writeGCode(*commands));

    // A folder that does not exist.
    file.setDestination((folder.path() / "missing").string());
    EXPECT_TRUE(file.uploadBlocking(*commands));

    const auto texts = log.texts();
    // Four reports from the good export (0 to 3), then three from each failing one: start, built
    // and done at 4 to 6 for the bad coordinate and at 7 to 9 for the missing folder.
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[3], "done 2 GCode Export Succeeed ok");
    // The built step is reported even for the tree with the bad coordinate, so reaching one half
    // does not mean that the text can be written. Only the done report decides.
    EXPECT_EQ(texts[5], "progress 2 GCode Data Built 0.500000/1.000000");
    EXPECT_NE(texts[6].find("in layer 3"), std::string::npos) << texts[6];
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the message.
    EXPECT_EQ(texts[6].rfind("done 2 GCode export - ", 0), 0u) << texts[6];
    EXPECT_EQ(texts[8], "progress 2 GCode Data Built 0.500000/1.000000");
    // The first "failed" ends the message itself, the second is the success value added by
    // ReportLog.
    EXPECT_EQ(texts[9], "done 2 GCode export - File write failed failed");
    // Neither failure leaves a temporary file beside the good one.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"part.gcode"});
}

TEST(FileExport, EmptyFileNameAndPaths)
{
    FilePrinterInterface file;
    EXPECT_EQ(file.id(), "");
    // The path is the destination, a slash and the file name. With both empty only the slash
    // remains; "/tmp" and "x.gcode" give "/tmp/x.gcode".
    EXPECT_EQ(file.filePath(), "/");
    file.setDestination("/tmp");
    file.setFileName("x.gcode");
    EXPECT_EQ(file.filePath(), "/tmp/x.gcode");
    // Makes the id empty again, which is why the refusal below has two spaces after the dash: one
    // from the message, one from ReportLog before "failed".
    file.setFileName("");
    ReportLog log;
    log.attach(file);
    EXPECT_FALSE(file.sendCommandAsync("M105"));
    // A command exchange is refused under number 4, the same Status function that a status request
    // uses.
    EXPECT_EQ(log.texts(), std::vector<std::string>{
                               "done 4 Command exchange is not supported with PrinterInterface: Export GCode -  failed"});
}

} // namespace
} // namespace tarn::slicer::test
