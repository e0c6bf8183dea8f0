// Reading the dictionary's CSV files back, as a reviewer does after editing them in a spreadsheet:
// numeric entries of dotted paths, 10,000 and 100,000 rows, each entry finding its row among all of
// the file's rows by the longest suffix of its path.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QTemporaryDir>

#include "reflection/TarnConstValue.h"
#include "reflection/TarnValues.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/CSVDictionaryCreator.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

namespace {

// Everything but the reading is set-up: the dictionary is built in memory and saved once to a
// temporary file, and the timed loop only loads that file again. The default, the limits and the
// warning limits of each entry are constants made here, a new one per call, so no two fields share
// a value.
tarn::app::PresentationValue number(float value)
{
    return std::make_shared<tarn::TarnConstValue<float>>(value);
}

tarn::app::SlicerParameterDictionary numericDictionary(int rows)
{
    tarn::app::SlicerParameterDictionary dictionary;
    for (int index = 0; index < rows; ++index) {
        // The running index in the last segment keeps every path distinct, while sections and
        // groups repeat: index 85 gives section5.group1.parameter85, as 85 % 40 is 5 and 85 % 7 is
        // 1.
        const std::string path = "section" + std::to_string(index % 40) + ".group" + std::to_string(index % 7) +
                                 ".parameter" + std::to_string(index);
        auto entry = std::make_shared<tarn::app::NumericBindingPresentationData>();
        entry->object
            = std::make_shared<tarn::TarnValue<tarn::slicer::SlicerParameters<float>>>(nullptr, path, "BaseParameters");
        entry->viewName = "Parameter " + std::to_string(index);
        entry->toolTip = "What parameter " + std::to_string(index) + " changes in the print.";
        entry->defaultValue = number(1.5f);
        entry->minValue = number(0.0f);
        entry->maxValue = number(100.0f);
        entry->minWarningValue = number(0.0f);
        entry->maxWarningValue = number(100.0f);
        dictionary.set(path, std::move(entry));
    }
    return dictionary;
}

void BM_ReadNumericCsv(benchmark::State& state)
{
    const tarn::app::SlicerParameterDictionary dictionary = numericDictionary(static_cast<int>(state.range(0)));
    // Removes the folder and the CSV file when it goes out of scope, so it has to outlive the
    // timed loop.
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/" + tarn::app::CSVDictionaryCreator::NumericFile;
    const tarn::app::CSVDictionaryCreator creator(dictionary);
    // Without the file the loop would time a failed read, so the run is reported as an error
    // instead.
    if (!creator.saveNumericBindingDictionary(path)) {
        state.SkipWithError("the CSV file could not be written");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(creator.loadNumericBindingDictionary(path));
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadNumericCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
