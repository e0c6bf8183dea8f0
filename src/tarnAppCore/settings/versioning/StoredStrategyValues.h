#pragma once

#include <array>
#include <optional>

#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {

class GeneralSettings;

// The easy and smart strategy values that versions before 1.2.0 kept among the application
// settings, under eleven keys of the general settings' key-value store. Strategies of those
// versions take them over when they are converted.
//
// One settings load reads them once, when the first strategy asks, so that every strategy of that
// load receives the same values; finish() ends the load and removes the keys from the store. A key
// that is absent gives the default of its field; one whose value is of another kind (a text where
// a number belongs, a number that is not finite, an adhesion number without a name) gives the
// default too, with a warning naming the key. GUI thread only, like the settings loading.
class StoredStrategyValues {
public:
    // The keys, in the order they are read.
    static const std::array<const char*, 11>& keys();

    // The store stays alive while this object is used (both belong to one settings object).
    explicit StoredStrategyValues(GeneralSettings& settings);

    // Begins a load: values read before are forgotten, nothing is removed.
    void start();
    // The values of this load, read from the store on the first call. The support switches are
    // never stored under a key and keep their defaults here.
    const EasySettingParams& easy();
    const SmartSettingParams& smart();
    // Whether this load read the values.
    bool taken() const { return mValues.has_value(); }
    // Ends a load: when it read the values, the eleven keys leave the store. The values are
    // forgotten either way.
    void finish();

private:
    struct Values {
        EasySettingParams easy;
        SmartSettingParams smart;
    };

    const Values& values();
    Values read() const;

    GeneralSettings& mSettings;
    std::optional<Values> mValues;
};

} // namespace tarn::app
