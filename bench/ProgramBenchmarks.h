#pragma once

// Runs the benchmarks given on the command line inside the program's application object, made as
// the program makes it (offscreen): the log, the Qt application, the program's resources, types and
// services, then the TarnApplication. The benchmarks reach it through TarnApplication::instance().

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include "app/Program.h"
#include "app/QTarnApplication.h"
#include "core/log.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/TarnApplication.h"

inline int runProgramBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tarn::log::init(argc, const_cast<const char**>(argv));
    tarn::app::QTarnApplication qt(argc, argv);
    tarn::app::registerProgramResources();
    tarn::app::installProgramTypes();
    tarn::app::installProgramServices();
    tarn::app::TarnApplication application(qt);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
