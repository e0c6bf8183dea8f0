#pragma once

#include <memory>
#include <string>

#include <QMetaType>

#include "tarnAppCore/project/ModelImportData.h"

namespace tarn::slicer {
class GCodeParser;
}

namespace tarn::app {

// One G-code file's import record, handed from the import worker to the GUI thread. Copies share
// the parser and its commands.
struct GCodeImportData {
    std::shared_ptr<slicer::GCodeParser> parser;
    // The path as the import was asked for.
    std::string filePath;
    // Whether the file could be read and held text.
    bool read = false;
    // Whether the text reads as G-code: it holds G or M commands and more of them than lines that
    // could not be read.
    bool isGCode = false;
};

} // namespace tarn::app

// Both import records cross from the workers to the GUI thread in queued signals.
Q_DECLARE_METATYPE(tarn::app::GCodeImportData)
Q_DECLARE_METATYPE(tarn::app::ModelImportData)
