/*
 * Sorts the command-line arguments by file type into lists and builds the texts for help and for
 * arguments that were not understood. Parsing without a list takes the arguments from
 * QCoreApplication, so the application object must exist by then. answerInformationOptions works
 * on the raw argv instead and can run before that.
 */
#include "tarnAppCore/application/AppCommandLineParams.h"

#include <cstring>

#include <QCoreApplication>
#include <QFileInfo>

#include "tarnAppCore/application/ProgramVersion.h"
#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"

namespace tarn::app {

namespace {

// The table holds extensions without their dot: "stl" and "obj" become ".stl, .obj". An empty
// table gives an empty text.
template <typename Table>
std::string extensionList(const Table& table)
{
    std::string list;
    for (const std::string_view extension : table)
        list += (list.empty() ? "." : ", .") + std::string(extension);
    return list;
}

// A lone "-" is too short to count as an option.
bool isOption(const std::string& argument)
{
    return argument.size() > 1 && argument.front() == '-';
}

} // namespace

void AppCommandLineParams::parseCmdLineParams()
{
    parseCmdLineParams(QCoreApplication::arguments());
}

// Starts at 1 because the first entry is the program itself. The lists are added to and not
// cleared, so a second call appends to what the first one found.
void AppCommandLineParams::parseCmdLineParams(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        std::string argument = arguments.at(i).toStdString();
        switch (AppFileUtils::fileType(argument)) {
        case AppFileUtils::FileType::Project:
            // The first project wins; further ones are passed over and do not appear among the
            // unknown arguments.
            if (mProjectFilePath.empty())
                mProjectFilePath = std::move(argument);
            break;
        case AppFileUtils::FileType::Model:
            mModels.push_back(std::move(argument));
            break;
        case AppFileUtils::FileType::GCode:
            mGCodes.push_back(std::move(argument));
            break;
        case AppFileUtils::FileType::Settings:
            mSettings.push_back(std::move(argument));
            break;
        case AppFileUtils::FileType::Unsupported:
            // Logged before the move, which may leave the string empty.
            spdlog::warn("Unknown argument type: {}", argument);
            mUnknown.push_back(std::move(argument));
            break;
        }
    }
}

// Chooses the wording by the leading dash: "--fast" is reported as an option, "notes.xyz" as a
// file.
std::string AppCommandLineParams::unknownArgumentMessage(const std::string& argument)
{
    if (isOption(argument))
        return "The command-line option \"" + argument + "\" is not known and was ignored. \"--help\" lists what the "
               "program understands.";
    return "The file \"" + argument + "\" named on the command line is of a kind " + ApplicationName +
           " does not open, so it was not opened.";
}

std::string AppCommandLineParams::usageText(const std::string& program)
{
    using namespace AppFileUtils;
    // The extensions come from the format tables, so the help follows them. The gaps before the
    // descriptions are fixed, so a longer list shifts its own line out of the column.
    return "Usage: " + program + " [FILE]...\n" + ApplicationName +
           " opens the files named on the command line, by their kind:\n"
           "  project files (" + extensionList(ProjectFileFormats) + ")       the first one is opened\n"
           "  models (" + extensionList(ModelFileFormats) + ")   imported into the project\n"
           "  G-code files (" + extensionList(GCodeFileFormats) + ")  the first one is shown on the G-code page\n"
           "  settings packs (" + extensionList(SettingsFileFormats) + ")     their profiles are imported\n"
           "Without a project or a model the project of the last run is opened again.\n"
           "\n"
           "Options:\n"
           "  --help      show this text and exit\n"
           "  --version   show the program's version and exit\n";
}

// Returns the exit code when an option was answered and nothing when the program should go on
// starting. The first match wins: "--version --help" prints only the version. Other arguments are
// skipped here without a message.
std::optional<int> AppCommandLineParams::answerInformationOptions(int argc, char** argv, std::ostream& out)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr)
            continue;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // The command as it was started, or the executable's own name.
            std::string program = argc > 0 && argv[0] != nullptr
                                      ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString()
                                      : std::string();
            // Reached when argv[0] is missing or empty, or when its path ends in a slash and so
            // has no file name.
            if (program.empty())
                program = "MarlowPro";
            out << usageText(program);
            out.flush();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            out << ApplicationName << ' ' << ProgramVersionText << '\n';
            // Flushed here so that the text is out even if the caller ends the process at once.
            out.flush();
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace tarn::app
