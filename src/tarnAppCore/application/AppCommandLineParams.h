#pragma once

#include <optional>
#include <ostream>
#include <string>

#include <QStringList>

#include "core/DynamicArray.h"

namespace tarn::app {

// The files named on the command line, sorted by type (the file name's extension). Arguments are
// only classified: nothing is run, expanded or checked for existence.
class AppCommandLineParams {
public:
    // The Qt application's arguments.
    void parseCmdLineParams();
    // The list's elements from the second on (the first is the program); the first project wins,
    // later ones are dropped; anything of no known type is logged with a warning and kept in
    // unknownArguments().
    void parseCmdLineParams(const QStringList& arguments);

    const std::string& projectFilePath() const { return mProjectFilePath; }
    const DynamicArray<std::string>& models() const { return mModels; }
    const DynamicArray<std::string>& gcodes() const { return mGCodes; }
    const DynamicArray<std::string>& settings() const { return mSettings; }
    // The arguments that are neither a file of a known kind nor an option the program knows, in
    // command-line order.
    const DynamicArray<std::string>& unknownArguments() const { return mUnknown; }

    // The user's text about one unknown argument: an option ("-x", "--x") or a file of a kind the
    // program does not open.
    static std::string unknownArgumentMessage(const std::string& argument);

    // "--help" and "--version" answer before anything starts: the usage or the version is written
    // to the stream and the exit status (0) returned. Nothing otherwise.
    static std::optional<int> answerInformationOptions(int argc, char** argv, std::ostream& out);
    static std::string usageText(const std::string& program);

private:
    std::string mProjectFilePath;
    DynamicArray<std::string> mModels;
    DynamicArray<std::string> mGCodes;
    DynamicArray<std::string> mSettings;
    DynamicArray<std::string> mUnknown;
};

} // namespace tarn::app
