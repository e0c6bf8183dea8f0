#pragma once

#include <string>

namespace tarn::app {

class PropertyItem;

// What the text items ask to show a bound parameter's value as text: the parameter dictionary
// formats the current value of the item's bound target with that parameter's entry (decimals,
// unit, vectors joined with " x "). The application installs its dictionary while it exists;
// without one installed, texts stay empty.
class PropertyValueFormatter {
public:
    virtual ~PropertyValueFormatter() = default;
    // The formatted value of the item's bound parameter; empty when the item has no target or the
    // parameter has no entry.
    virtual std::string valueToFormattedString(PropertyItem& item) = 0;

    // The installed formatter, or null. The installer keeps owning it and uninstalls it (null)
    // before destroying it. GUI thread only.
    static PropertyValueFormatter* installed();
    static void install(PropertyValueFormatter* formatter);

protected:
    PropertyValueFormatter() = default;
    PropertyValueFormatter(const PropertyValueFormatter&) = default;
    PropertyValueFormatter& operator=(const PropertyValueFormatter&) = default;
};

} // namespace tarn::app
