/*
 * Holds one process-wide formatter pointer, null at first; install replaces it without deleting
 * the one before.
 */
#include "tarnAppCore/propertyItems/PropertyValueFormatter.h"

namespace tarn::app {

namespace {
PropertyValueFormatter* installedFormatter = nullptr;
}

PropertyValueFormatter* PropertyValueFormatter::installed()
{
    return installedFormatter;
}

void PropertyValueFormatter::install(PropertyValueFormatter* formatter)
{
    installedFormatter = formatter;
}

} // namespace tarn::app
