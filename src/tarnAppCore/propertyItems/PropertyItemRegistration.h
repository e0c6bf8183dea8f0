#pragma once

namespace tarn::app {

// Publishes the property items' enums and types to QML (the module "tarn.app.PropertyItemTypes"
// among them). The QML model registry calls it with its own registrations; once per process.
void registerPropertyItemQmlTypes();

} // namespace tarn::app
