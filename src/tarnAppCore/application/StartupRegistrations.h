#pragma once

namespace tarn::app {

class AppSettings;
class SettingsLoader;

// The registrations every start makes, shared by the program and its tests. installProgramTypes
// fills the engine's type tables (polygon types, printer model, value, G-code, area processing and
// printer interface types, contour rules); once the Qt application exists, installProgramServices
// installs the pass-phrase store of the keyring, the strategy factory hooks and the user agent of
// the network uploads. Each runs its work once per process.
void installProgramTypes();
void installProgramServices();
// Makes the settings loader of the settings. A settings pack's printer commands are not confirmed
// (an answer of no clears them) until the program asks the user.
SettingsLoader& installSettingsLoader(AppSettings& settings);

} // namespace tarn::app
