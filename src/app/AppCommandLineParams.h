#pragma once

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
    // later ones are dropped; anything of no known type is logged with a warning and dropped.
    void parseCmdLineParams(const QStringList& arguments);

    const std::string& projectFilePath() const { return mProjectFilePath; }
    const DynamicArray<std::string>& models() const { return mModels; }
    const DynamicArray<std::string>& gcodes() const { return mGCodes; }
    const DynamicArray<std::string>& settings() const { return mSettings; }

private:
    std::string mProjectFilePath;
    DynamicArray<std::string> mModels;
    DynamicArray<std::string> mGCodes;
    DynamicArray<std::string> mSettings;
};

} // namespace tarn::app
