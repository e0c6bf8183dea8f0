// The profile import tool as its users run it: the exit status tells whether every template was
// written, and what was not is named.
#include <QProcess>

#include "ImportersTestSupport.h"
#include "support/SanitizerReports.h"

namespace tarn::test {
namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolRun runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(TARN_PROFILE_IMPORT_TOOL), arguments);
    EXPECT_TRUE(process.waitForFinished(300000));
    ToolRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    // A refusal's status is the sanitizer's status too: only its output tells them apart.
    EXPECT_EQ(sanitizerReport(run.err), "");
    return run;
}

TEST(ProfileImportTool, ExitsWithAFailureAndNamesTheTemplatesItCouldNotWrite)
{
    TemporaryFolder folder;
    const std::string table = folder.file("table.tsv");
    writeText(table, "Név\tAlapanyag\tSzín\tSzínkód?\tDiameter (mm)\tKiszerelés (gramm)\tAjánlott hőmérsékleti "
                     "tartomány min\tAjánlott hőmérsékleti tartomány max\tAjánlott hőmérsékleti tartomány - tálca "
                     "min\tAjánlott hőmérsékleti tartomány - tálca max\tEAN\tID / PN\n"
                     "Tarn PLA Red\tPLA\t#ff0000\tRed\t1.75\t750\t190\t220\t50\t60\t5990\tP1\n");
    const auto run = [&](const std::string& output) {
        return runTool({"--output", QString::fromStdString(output), "--filament-table", QString::fromStdString(table)});
    };

    // Written: status 0, the templates are there.
    const ToolRun written = run(folder.file("out"));
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_NE(written.out.find("Imported: 1"), std::string::npos) << written.out;
    EXPECT_FALSE(QDir(QString::fromStdString(folder.file("out/templates/filaments"))).isEmpty());

    // The folder holds a file where the template folders belong: no template can be written.
    writeText(folder.file("blocked/templates"), "a file, not a folder");
    const ToolRun blocked = run(folder.file("blocked"));
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.out.find("Imported: 1"), std::string::npos) << blocked.out;
    EXPECT_NE(blocked.err.find("The templates were not all written to " + folder.file("blocked") + ". Not written: 4"),
              std::string::npos)
        << blocked.err;
    for (const char* set : {"printers", "beds", "extruders", "filaments"})
        EXPECT_NE(blocked.err.find(folder.file("blocked") + "/templates/" + set + "/ ("), std::string::npos) << set;

    // An archive that cannot be made.
    const ToolRun archive = run(folder.file("blocked/templates/out.mls"));
    EXPECT_EQ(archive.exitCode, 1);
    EXPECT_NE(archive.err.find(folder.file("blocked/templates/out.mls") + " (the archive cannot be opened for writing)"),
              std::string::npos)
        << archive.err;
}

} // namespace
} // namespace tarn::test
