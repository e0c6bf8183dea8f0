/*
 * Checks how an upload becomes a file in a private temporary folder and then a shell command that
 * gets the file's path. Two defences are tested apart and together: file names are reduced to
 * characters the shell reads plainly, and a path that would need quoting is refused. The upload
 * tests follow one order: set the command and file name, attach a ReportLog, upload, then compare
 * the reports with what the command left on disk. The tests share the process-wide temporary
 * folder, so those that remove it let the next use make it anew.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <stdexcept>

#include <QDir>
#include <QTemporaryDir>

#include "InterfacesTestSupport.h"
#include "tarnAppCore/printerInterfaces/CommandLinePrinterInterface.h"
#include "tarnAppCore/printerInterfaces/GCodeTemporaryFolder.h"
#include "tarnAppCore/printerInterfaces/ShellCommand.h"

namespace tarn::app::test {
namespace {

namespace fs = std::filesystem;

// A folder of the test with a script that records how it was called: the number of its
// arguments, each argument and the content of the file its first argument names.
class Recorder {
public:
    // The script finds its folder from $0 and writes with printf '%s', which adds no newline, so
    // the recorded values can be compared exactly. The quoted "$@" keeps an argument with spaces
    // in one piece, and thus the count shows whether the shell split the path.
    Recorder()
    {
        writeFile(path("record.sh"), "#!/bin/sh\n"
                                     "dir=$(dirname \"$0\")\n"
                                     "printf '%s' \"$#\" > \"$dir/count\"\n"
                                     "i=0\n"
                                     "for a in \"$@\"; do printf '%s' \"$a\" > \"$dir/arg$i\"; i=$((i+1)); done\n"
                                     "cat \"$1\" > \"$dir/content\"\n");
        fs::permissions(path("record.sh"), fs::perms::owner_all);
    }
    std::string path(const std::string& name) const { return mFolder.filePath(QString::fromStdString(name)).toStdString(); }
    // A command that runs the script from the folder, with the file as its argument written as
    // given ("%{File}", "\"%{File}\"", ...).
    std::string command(const std::string& argument = "%{File}") const
    {
        // Changing into the folder first means that an injected "touch injected" would leave its
        // file right where has() looks.
        return "cd " + quoteShellWord(path("")) + " && ./record.sh " + argument;
    }
    bool has(const std::string& name) const { return fs::exists(path(name)); }

private:
    // The folder and all records in it vanish with the Recorder, so it has to outlive the upload
    // and the checks.
    QTemporaryDir mFolder;
};

TEST(ShellWords, PathsBecomeOneLiteralWord)
{
    // Inside single quotes the shell takes everything literally except the quote itself. A quote
    // is therefore written by closing the word, adding an escaped quote and opening it again: it's
    // becomes 'it'\''s'.
    const struct {
        const char* text;
        const char* word;
    } cases[] = {
        {"/tmp/a.gcode", "'/tmp/a.gcode'"},
        {"", "''"},
        {"it's", "'it'\\''s'"},
        {"a b;c$(d)`e`\\f\n\"g\"", "'a b;c$(d)`e`\\f\n\"g\"'"},
        {"''", "''\\'''\\'''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quoteShellWord(c.text), c.word) << c.text;

    // Only the first placeholder takes the path, as it is, in whatever quotes surround it; a
    // command without one stays as it is.
    EXPECT_EQ(insertFilePath("view %{File} --then %{File}", "/t/a.gcode"), "view /t/a.gcode --then %{File}");
    EXPECT_EQ(insertFilePath("view \"%{File}\" '%{File}'", "/t/a.gcode"), "view \"/t/a.gcode\" '%{File}'");
    EXPECT_EQ(insertFilePath("viewer --last", "/x"), "viewer --last");
    // The placeholder is matched exactly: another letter case or a missing closing brace leaves
    // the text alone, and the command then counts as one without a placeholder.
    EXPECT_EQ(insertFilePath("%{file} %{File", "/x"), "%{file} %{File");
    // A path that the shell could read differently in some quotes is never put into a command.
    for (const char* path : {"/t/a b", "/t/$(x)", "/t/`x`", "/t/a'b", "/t/a\"b", "/t/a\\b", "/t/~", "/t/*", "-x", ""})
        EXPECT_THROW(insertFilePath("view %{File}", path), std::invalid_argument) << path;
}

TEST(ShellWords, FileNamesBecomeNamesThatNeedNoQuoting)
{
    // Each character outside the accepted set turns into one '_', so "$(touch x)" gives
    // "__touch_x_": two for "$(", one for the space and one for ")". Names are cut to the part
    // after the last slash before that. The literal with \xBC is split in two because the "c" that
    // follows is a hexadecimal digit and would be read as part of the escape.
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"part.gcode", "part.gcode"},
        {"Part_2-final+v1.gcode", "Part_2-final+v1.gcode"},
        {"a b.gcode", "a_b.gcode"},
        {"$(touch x).gcode", "__touch_x_.gcode"},
        {"`id`.gcode", "_id_.gcode"},
        {"it's \"quoted\".gcode", "it_s__quoted_.gcode"},
        {"line\nbreak.gcode", "line_break.gcode"},
        {"-rf.gcode", "_rf.gcode"},
        {"~/x;y&z|w*?[a]{b}<c>=d,e%f@g!h#i\\j.gcode", "x_y_z_w___a__b__c__d_e_f_g_h_i_j.gcode"},
        // One character of several bytes becomes one '_'; a stray continuation byte becomes one too.
        {"K\xC3\xBC" "che \xE2\x82\xAC.gcode", "K_che__.gcode"},
        {".\x80.", "._."},
        // The last part only.
        {"../escaped.gcode", "escaped.gcode"},
        {"../../a/b.gcode", "b.gcode"},
        {"/etc/cron.d/job", "job"},
        {".hidden", ".hidden"},
        // Nothing usable.
        {"", ""},
        {".", ""},
        {"..", ""},
        {"../", ""},
        {"a/..", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shellSafeFileName(c.name), c.safe) << c.name;
        // An empty result means that there is no name to use, so no path is built from it.
        if (*c.safe != '\0') {
            EXPECT_TRUE(needsNoShellQuoting(std::string("/t/") + c.safe)) << c.name;
        }
    }
    EXPECT_FALSE(needsNoShellQuoting(""));
    EXPECT_FALSE(needsNoShellQuoting("-a"));
    // A dash matters only at the start, where a program could take the word for an option.
    EXPECT_TRUE(needsNoShellQuoting("a-"));
}

TEST(CommandLineInterface, DefaultsAndThePrivateTemporaryFolder)
{
    const CommandLinePrinterInterface fresh;
    EXPECT_EQ(fresh.name(), "Export to application");
    EXPECT_EQ(fresh.destinationType(), PrinterInterface::DestinationType::CommandLine);
    EXPECT_EQ(fresh.commandLine(), "");
    // A command counts as confirmed unless something marks it otherwise, so one set directly on a
    // new interface runs without a question.
    EXPECT_TRUE(fresh.commandConfirmed());
    EXPECT_FALSE(fresh.needsAuthentication());
    EXPECT_EQ(fresh.functions(), slicer::PrinterInterfaceFunction::Upload);

    // The folder is the program's own: below the temporary folder, a random name, owner only.
    const std::string folder = gcodeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(folder.rfind(QDir::tempPath().toStdString() + "/MarlowPro-gcode-", 0), 0u) << folder;
    // The X's are the template for the random part; finding them unchanged would mean that the
    // name is predictable.
    EXPECT_NE(folder, QDir::tempPath().toStdString() + "/MarlowPro-gcode-XXXXXX");
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: 0700 gives the owner
    // everything and group and others nothing.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // While the folder exists, repeated calls return the same one, so a path computed before an
    // upload stays valid during it.
    EXPECT_EQ(gcodeTemporaryFolder(), folder);

    // The destination is not part of the file's path.
    CommandLinePrinterInterface target;
    target.setDestination("/home/someone/else");
    target.setFileName("a.gcode");
    EXPECT_EQ(target.filePath(), folder + "/a.gcode");
    // The file interface keeps joining its destination and file name as they are.
    const struct {
        const char* destination;
        const char* path;
    } joined[] = {{"/tmp", "/tmp/a.gcode"}, {"", "/a.gcode"}, {"/tmp/", "/tmp//a.gcode"}};
    for (const auto& c : joined) {
        slicer::FilePrinterInterface file;
        file.setDestination(c.destination);
        file.setFileName("a.gcode");
        EXPECT_EQ(file.filePath(), c.path) << c.destination;
    }

    // A folder removed by someone else is made anew, again private.
    fs::remove_all(folder);
    // The new folder gets a new random name, so a path kept from before the removal is no longer
    // the right one.
    const std::string again = gcodeTemporaryFolder();
    ASSERT_FALSE(again.empty());
    EXPECT_NE(again, folder);
    ASSERT_EQ(stat(again.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST(CommandLineInterface, TheFileReachesTheCommandAsOneArgumentAndNothingElseRuns)
{
    Recorder recorder;
    CommandLinePrinterInterface target;
    target.setCommandLine(recorder.command());
    // The name combines a space, both kinds of quotes, a command separator, both forms of command
    // substitution, a newline and an ampersand. Each injected command would create a marker of its
    // own, so a failure tells which construct got through.
    const std::string hostile = "a b'c\"d;touch injected1;$(touch injected2)`touch injected3`\ntouch injected4 &.gcode";
    target.setFileName(hostile);
    ReportLog log;
    log.attach(target);
    const auto job = smallJob();
    ASSERT_TRUE(target.uploadAsync(*job));
    ASSERT_TRUE(waitForDone(log));

    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Export Gcode to application Succeeed ok"});
    EXPECT_EQ(progressTexts(log), (std::vector<std::string>{"GCode Data Built 0.33/1", "GCode Data Written 0.66/1",
                                                            "Application Opened 1/1"}));
    // The report carries the name as the user gave it, while the command sees the reduced name, as
    // the arg0 check shows.
    EXPECT_EQ(log.entries().front().response.id, hostile);
    EXPECT_EQ(readFile(recorder.path("count")), "1");
    EXPECT_EQ(readFile(recorder.path("arg0")), gcodeTemporaryFolder() + "/" + shellSafeFileName(hostile));
    EXPECT_EQ(readFile(recorder.path("content")), gcodeText(*job));
    for (const char* marker : {"injected1", "injected2", "injected3", "injected4"}) {
        EXPECT_FALSE(recorder.has(marker)) << marker;
        // This looks in the test's own working directory as well, where a marker would land if the
        // injected command ran outside the recorder's folder.
        EXPECT_FALSE(fs::exists(marker)) << marker;
    }
}

TEST(CommandLineInterface, TheFileIsOneLiteralArgumentInEveryQuoting)
{
    // The file name, and the name its file has in the temporary folder.
    const struct {
        const char* name;
        const char* written;
    } names[] = {
        {"$(touch injected).gcode", "__touch_injected_.gcode"},
        {"`touch injected`.gcode", "_touch_injected_.gcode"},
        {"say \"$(touch injected)\" and 'it'.gcode", "say____touch_injected___and__it_.gcode"},
        {"a 'b' \"c\" `d`.gcode", "a__b___c___d_.gcode"},
        {"with  spaces.gcode", "with__spaces.gcode"},
        {"-rf.gcode", "_rf.gcode"},
        {"line\ntouch injected.gcode", "line_touch_injected.gcode"},
        {"'; touch injected; '.gcode", "___touch_injected___.gcode"},
        {"\"; touch injected; \".gcode", "___touch_injected___.gcode"},
    };
    // Where the command puts the placeholder.
    const char* placements[] = {"%{File}", "\"%{File}\"", "'%{File}'", "\"$(printf '%s' \"%{File}\")\"",
                                "`printf '%s' '%{File}'`"};
    const auto job = smallJob();
    const std::string text = gcodeText(*job);
    for (const auto& c : names) {
        for (const char* placement : placements) {
            // A new recorder for each of the 45 combinations of 9 names and 5 placements keeps a
            // record or marker of one from passing for that of the next.
            Recorder recorder;
            CommandLinePrinterInterface target;
            target.setCommandLine(recorder.command(placement));
            target.setFileName(c.name);
            ReportLog log;
            log.attach(target);
            EXPECT_TRUE(target.uploadBlocking(*job));
            const std::string what = std::string(c.name) + " in " + placement;
            EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Export Gcode to application Succeeed ok"}) << what;
            // The reports name the file as the user did.
            EXPECT_EQ(log.entries().front().response.id, c.name) << what;
            // With the bare placeholder, a name such as "with  spaces.gcode" would arrive as two
            // arguments if its spaces were kept.
            EXPECT_EQ(readFile(recorder.path("count")), "1") << what;
            EXPECT_EQ(readFile(recorder.path("arg0")), gcodeTemporaryFolder() + "/" + c.written) << what;
            EXPECT_EQ(readFile(recorder.path("content")), text) << what;
            EXPECT_FALSE(recorder.has("injected")) << what;
        }
    }
}

TEST(CommandLineInterface, TheFileNeverLeavesThePrivateFolder)
{
    const std::string folder = gcodeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    // The parent is where "../name" would end up if it were joined to the folder unchanged; its
    // own parent is the place for "../../name".
    const fs::path parent = fs::path(folder).parent_path();
    const auto job = smallJob();
    // A name with a usable last part is written as that part, in the folder.
    const struct {
        const char* name;
        const char* written;
    } kept[] = {
        {"../escaped-one.gcode", "escaped-one.gcode"},
        {"../../escaped-two.gcode", "escaped-two.gcode"},
        {"sub/../../escaped-three.gcode", "escaped-three.gcode"},
        {"/etc/escaped-four.gcode", "escaped-four.gcode"},
    };
    for (const auto& c : kept) {
        Recorder recorder;
        CommandLinePrinterInterface target;
        target.setCommandLine(recorder.command());
        target.setFileName(c.name);
        EXPECT_EQ(target.filePath(), folder + "/" + c.written) << c.name;
        ReportLog log;
        log.attach(target);
        EXPECT_TRUE(target.uploadBlocking(*job));
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Export Gcode to application Succeeed ok"}) << c.name;
        EXPECT_EQ(readFile(recorder.path("arg0")), folder + "/" + c.written) << c.name;
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + c.written)) << c.name;
        // The three checks cover one level up, two levels up and the absolute path, so a file that
        // escaped by any of the names above would be found.
        EXPECT_FALSE(fs::exists(parent / c.written)) << c.name;
        EXPECT_FALSE(fs::exists(parent.parent_path() / c.written)) << c.name;
        EXPECT_FALSE(fs::exists(fs::path("/etc") / c.written)) << c.name;
    }
    // A name with nothing usable writes nothing and runs nothing.
    for (const char* name : {"", ".", "..", "../", "../..", "a/.."}) {
        Recorder recorder;
        LogCapture captured;
        CommandLinePrinterInterface target;
        // The command has no placeholder, so it would succeed without any file; a missing "ran"
        // therefore shows that it was not started at all.
        target.setCommandLine("touch " + quoteShellWord(recorder.path("ran")));
        target.setFileName(name);
        // An empty path is how filePath() says that the name cannot be used, and the upload then
        // ends as a failed write.
        EXPECT_EQ(target.filePath(), "") << name;
        ReportLog log;
        log.attach(target);
        EXPECT_TRUE(target.uploadBlocking(*job));
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Temporary Gcode File write Failed failed"}) << name;
        EXPECT_FALSE(recorder.has("ran")) << name;
        EXPECT_TRUE(captured.contains("nothing usable")) << name;
    }
}

TEST(CommandLineInterface, ATemporaryFolderThatNeedsQuotingIsPassedOver)
{
    QTemporaryDir odd(QDir::tempPath() + "/odd $(touch injected) 'x'-XXXXXX");
    ASSERT_TRUE(odd.isValid());
    const QByteArray previous = qgetenv("TMPDIR");
    // An unset variable and an empty one both read as an empty value, so whether it was set is
    // kept separately to restore the exact state.
    const bool hadPrevious = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", odd.path().toUtf8());
    // The rest of the test means something only if Qt now takes its temporary folder from the
    // changed variable.
    ASSERT_EQ(QDir::tempPath(), odd.path());
    // The folder in use is removed, so the next use makes it anew.
    fs::remove_all(gcodeTemporaryFolder());
    LogCapture captured;
    const std::string folder = gcodeTemporaryFolder();
    // The variable is restored before the checks, so a failed expectation does not leave the odd
    // folder to later tests.
    if (hadPrevious)
        qputenv("TMPDIR", previous);
    else
        qunsetenv("TMPDIR");
    // The fallback is /tmp itself, whose path the shell reads as it stands.
    EXPECT_EQ(folder.rfind("/tmp/MarlowPro-gcode-", 0), 0u) << folder;
    EXPECT_TRUE(needsNoShellQuoting(folder)) << folder;
    EXPECT_TRUE(captured.contains("its path needs quoting"));
    EXPECT_TRUE(fs::is_empty(odd.path().toStdString()));
    // Back to the usual folder for the other tests.
    fs::remove_all(folder);
    EXPECT_EQ(gcodeTemporaryFolder().rfind(QDir::tempPath().toStdString() + "/MarlowPro-gcode-", 0), 0u);
}

TEST(CommandLineInterface, TheCommandsExitStatusDecides)
{
    Recorder recorder;
    // The command, its done report and how many progress reports come before it (built,
    // written, opened).
    const struct {
        std::string command;
        const char* done;
        std::size_t progress;
    } cases[] = {
        {"exit 0", "Export Gcode to application Succeeed ok", 3},
        {"test -s %{File}", "Export Gcode to application Succeeed ok", 3},
        {"exit 1", "Exporting GCode to Application failed. failed", 2},
        {"/no/such/program %{File}", "Exporting GCode to Application failed. failed", 2},
        {"kill -9 $$", "Exporting GCode to Application failed. failed", 2},
        // Nothing to run: nothing was exported, and nothing is written.
        {"", "Exporting GCode to Application failed. failed", 0},
        {" \t\n", "Exporting GCode to Application failed. failed", 0},
    };
    const auto job = smallJob();
    for (const auto& c : cases) {
        LogCapture captured;
        CommandLinePrinterInterface target;
        target.setName("Viewer");
        target.setFileName("part.gcode");
        target.setCommandLine(c.command);
        ReportLog log;
        log.attach(target);
        EXPECT_TRUE(target.uploadBlocking(*job));
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{c.done}) << c.command;
        EXPECT_EQ(progressTexts(log).size(), c.progress) << c.command;
        // Fewer than three progress reports means that the case failed, and the log must then name
        // the interface concerned.
        if (c.progress < 3) {
            EXPECT_TRUE(captured.contains("\"Viewer\"")) << c.command;
        }
    }

    // Only the first placeholder is replaced; the second reaches the shell as plain text.
    CommandLinePrinterInterface twice;
    twice.setFileName("twice.gcode");
    // printf repeats its format for each argument, so two arguments give two parts that each end
    // in '|'.
    twice.setCommandLine("printf '%s|' %{File} %{File} > " + quoteShellWord(recorder.path("out")));
    EXPECT_TRUE(twice.uploadBlocking(*job));
    EXPECT_EQ(readFile(recorder.path("out")), gcodeTemporaryFolder() + "/twice.gcode|%{File}|");
}

TEST(CommandLineInterface, NoCommandRunsWithoutAFreshlyWrittenFile)
{
    Recorder recorder;
    const std::string ran = recorder.path("ran");
    const auto job = smallJob();
    {
        // The file cannot be written (a folder is in its way): the command does not run on
        // whatever was there.
        LogCapture captured;
        // The scope ends the block when the checks are done, so the name is free again afterwards.
        const BlockedTemporaryFile blocked("blocked.gcode");
        CommandLinePrinterInterface target;
        target.setFileName("blocked.gcode");
        target.setCommandLine("touch " + quoteShellWord(ran));
        ReportLog log;
        log.attach(target);
        EXPECT_TRUE(target.uploadBlocking(*job));
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Temporary Gcode File write Failed failed"});
        // The written report at 0.66 is missing, which places the failure between building and
        // writing.
        EXPECT_EQ(progressTexts(log), std::vector<std::string>{"GCode Data Built 0.33/1"});
        EXPECT_FALSE(fs::exists(ran));
        EXPECT_TRUE(captured.contains("could not be written"));
    }
    {
        // A value the writer cannot write: no file, no command.
        CommandLinePrinterInterface target;
        target.setFileName("bad.gcode");
        target.setCommandLine("touch " + quoteShellWord(ran));
        ReportLog log;
        log.attach(target);
        // NaN has no form as a number in G-code, so the writer has to give up on this parameter.
        const auto bad = slicer::test::node(
            {slicer::test::gcode(1, {slicer::CommandParameter('X', std::numeric_limits<float>::quiet_NaN())})});
        EXPECT_TRUE(target.uploadBlocking(*bad));
        const auto done = doneTexts(log);
        // An assertion and not an expectation, because the next line reads the first element.
        ASSERT_EQ(done.size(), 1u);
        // Only the start of the text is compared, as the rest describes the particular error.
        EXPECT_EQ(done[0].rfind("GCode export - ", 0), 0u) << done[0];
        EXPECT_FALSE(fs::exists(ran));
        // Not even a partly written file may remain under the final name, where a later command
        // could pick it up.
        EXPECT_FALSE(fs::exists(target.filePath()));
    }
}

// A command-line interface whose temporary file cannot even be named.
class ThrowingPath : public CommandLinePrinterInterface {
public:
    // The path is first needed after the data is built, so the exception arises in the middle of
    // the operation, as the single progress report in the test below shows.
    std::string filePath() const override { throw std::runtime_error("no path"); }
};

TEST(CommandLineInterface, AnExceptionAfterBuildingEndsInOneFailure)
{
    LogCapture captured;
    ThrowingPath target;
    // This command would succeed if it ran, so the failure reported can come only from the
    // exception.
    target.setCommandLine("exit 0");
    ReportLog log;
    log.attach(target);
    EXPECT_TRUE(target.uploadBlocking(*smallJob()));
    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Exporting GCode to Application failed. failed"});
    EXPECT_EQ(progressTexts(log), std::vector<std::string>{"GCode Data Built 0.33/1"});
    EXPECT_TRUE(captured.contains("Assertion failed [false] : Exporting GCode to Application failed."));
}

TEST(CommandLineInterface, AnUnconfirmedCommandIsRefusedUntilConfirmed)
{
    Recorder recorder;
    const std::string ran = recorder.path("ran");
    CommandLinePrinterInterface imported;
    imported.setName("From a pack");
    imported.setFileName("imported.gcode");
    imported.setCommandLine("touch " + quoteShellWord(ran));
    imported.setCommandConfirmed(false);
    // The file may exist from an earlier run, and the check that a refused upload writes nothing
    // needs it gone.
    fs::remove(imported.filePath());

    // Copies keep the mark.
    const std::unique_ptr<PrinterInterface> copy(imported.clone());
    // The cast to a reference throws if the copy is of another type, so this also checks that
    // cloning keeps the derived class.
    EXPECT_FALSE(dynamic_cast<CommandLinePrinterInterface&>(*copy).commandConfirmed());

    LogCapture captured;
    ReportLog log;
    log.attach(imported);
    const auto job = smallJob();
    EXPECT_TRUE(imported.uploadBlocking(*job));
    EXPECT_EQ(doneTexts(log),
              std::vector<std::string>{
                  "The command of \"From a pack\" came with imported settings: confirm it before it runs failed"});
    // The refusal comes before anything is built, which is why there is neither progress nor a
    // file.
    EXPECT_TRUE(progressTexts(log).empty());
    EXPECT_FALSE(fs::exists(ran));
    EXPECT_FALSE(fs::exists(imported.filePath()));
    EXPECT_TRUE(captured.contains("was not confirmed"));

    // The same object and the same log are used again: confirming is enough, nothing else has to
    // be set anew, and back() picks the second upload's report.
    imported.setCommandConfirmed(true);
    EXPECT_TRUE(imported.uploadBlocking(*job));
    EXPECT_EQ(doneTexts(log).back(), "Export Gcode to application Succeeed ok");
    EXPECT_TRUE(fs::exists(ran));
}

TEST(CommandLineInterface, TheCommandIsNeverLogged)
{
    // The capture has to exist before the upload, or messages logged on the way would be missed
    // and the last check would prove nothing.
    LogCapture captured;
    CommandLinePrinterInterface target;
    target.setFileName("secret.gcode");
    // The shell ignores everything after '#', so the command ends with status 3 while its text
    // still carries a recognizable word to search the log for.
    target.setCommandLine("exit 3 # --token=hunter2");
    EXPECT_TRUE(target.uploadBlocking(*smallJob()));
    // The status must be in the log: it shows that the failure was logged at all, so the absence
    // of the command's text means something.
    EXPECT_TRUE(captured.contains("exit status 3"));
    EXPECT_FALSE(captured.contains("hunter2"));
}

} // namespace
} // namespace tarn::app::test
