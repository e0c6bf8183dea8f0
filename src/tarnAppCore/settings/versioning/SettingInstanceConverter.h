#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
template <typename T>
class Filament;
template <typename T>
class Bed;
template <typename T>
class Extruder;
} // namespace tarn::slicer

namespace tarn::app {

class SetEntryBase;
class SlicerSettingParams;
class StoredStrategyValues;

// The changes between program versions that depend on the object an entry describes rather than
// on its stored form: which printer model a printer is, which overrides a strategy holds, which
// easy and smart values the user kept among the application settings. The settings loader runs it
// on every entry right after importing it into its set, once the entry's document was brought to
// the running version; it changes the entry's setting object in place, never its name, paths,
// flags or version text (the version is stamped on every entry at the end of start-up).
//
// Each data converter brings objects to its target version. Those after the entry's stored version
// and not after the running one run in the order of their target versions, all on one copy of the
// entry, whose object replaces the entry's only once every one of them returned. A converter that
// throws leaves the object exactly as the load read it: the error is logged with the entry and the
// converter's version, the later converters do not run, and the entry is marked as not converted
// (SetEntryBase::conversionFailed), so that it keeps its stored version and the next load
// converts it again.
class SettingInstanceConverter {
public:
    class DataConverter {
    public:
        DataConverter() = default;
        DataConverter(const DataConverter&) = delete;
        DataConverter& operator=(const DataConverter&) = delete;
        virtual ~DataConverter() = default;

        // The version this converter brings objects to, as "1.1.4".
        virtual std::string targetVersion() const = 0;
        // True when the converter reports a change. The machine components are left alone unless
        // a converter says otherwise.
        virtual bool convert(const SetEntryBase& entry, slicer::FdmPrinter<float>& printer) const;
        virtual bool convert(const SetEntryBase& entry, slicer::Filament<float>& filament) const;
        virtual bool convert(const SetEntryBase& entry, slicer::Bed<float>& bed) const;
        virtual bool convert(const SetEntryBase& entry, slicer::Extruder<float>& extruder) const;
        virtual bool convert(const SetEntryBase& entry, SlicerSettingParams& strategy) const = 0;

        // Calls the overload of the entry's kind (a template as the component it extends) with a
        // copy of the entry's setting and puts the copy in place when it returns; false for an
        // entry of no known kind. Exceptions of the converter pass, the entry unchanged.
        bool convert(SetEntryBase& entry) const;
    };

    // The strategy values of the general settings of the store that loads the entries.
    explicit SettingInstanceConverter(StoredStrategyValues& strategyValues);
    ~SettingInstanceConverter();
    SettingInstanceConverter(const SettingInstanceConverter&) = delete;
    SettingInstanceConverter& operator=(const SettingInstanceConverter&) = delete;

    // Appends the converters of versions 1.1.3, 1.1.4 and 1.2.0 (the constructor calls it).
    void addConverters();
    // Appends a converter of another version.
    void addConverter(std::unique_ptr<DataConverter> converter);

    // Brings the entry's object to the running version; true when a converter that ran reported a
    // change. Logs every step run ("Upgrading component data: <name>, <from> -> <to> (step i/n)").
    // An entry of the running version is left alone without a word; a stored version text that
    // cannot be read runs nothing (warned), one without a dot stands for 0.0.0.0. Never throws: a
    // failing converter marks the entry (conversionFailed) and gives false.
    bool convertComponent(SetEntryBase& entry) const;

    static std::unique_ptr<DataConverter> converter_v1_1_3_0();
    static std::unique_ptr<DataConverter> converter_v1_1_4_0();
    // The strategies take over the easy and smart values kept by the general settings.
    static std::unique_ptr<DataConverter> converter_v1_2_0_0(StoredStrategyValues& strategyValues);

private:
    StoredStrategyValues& mStrategyValues;
    std::vector<std::unique_ptr<DataConverter>> mConverters;
};

} // namespace tarn::app
