/*
 * Sorts the program's arguments by file type into one project path and lists of models, G-codes
 * and settings, each in command-line order; repeated calls add to what is already stored.
 */
#include "app/AppCommandLineParams.h"

#include <QCoreApplication>

#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"

namespace tarn::app {

void AppCommandLineParams::parseCmdLineParams()
{
    // Needs the QCoreApplication object to exist already; without it Qt returns an empty list and
    // nothing is stored.
    parseCmdLineParams(QCoreApplication::arguments());
}

void AppCommandLineParams::parseCmdLineParams(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        std::string argument = arguments.at(i).toStdString();
        switch (AppFileUtils::fileType(argument)) {
        case AppFileUtils::FileType::Project:
            // An empty path means no project so far, so a project from an earlier call also wins.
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
            spdlog::warn("Unknown argument type: {}", argument);
            break;
        }
    }
}

} // namespace tarn::app
