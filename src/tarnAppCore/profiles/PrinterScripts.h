#pragma once

#include <string>

// The printer-start scripts of the factory printers' printing modes. Placeholders between "<" and
// ">" are property paths into the slicer state, expanded when the G-code is written. Lines are
// joined by "\n" with no line end after the last one.
namespace tarn::app::scripts {

inline constexpr const char* defaultMode = "Default";

// The header of every one-head printer: the mode, the printer, its nozzle and its filament.
inline constexpr const char* oneHeadHeader =
    ";<printer.actMode> mode slice for <printer.productName>\n"
    ";Nozzle Diameter: <printer.heads[0].extruder.nozzleDiameter> mm\n"
    ";Filament: <printer.heads[0].filament.productName>";

// The header of the two-head printers: both heads, then the firmware's head-change Z hop, exit
// retract, enter retract and enter prime (M430 to M433). Eleven lines.
inline constexpr const char* dualHeadHeader =
    ";<printer.actMode> mode slice for <printer.productName>\n"
    ";Head#1 ---\n"
    ";Nozzle Diameter: <printer.heads[0].extruder.nozzleDiameter> mm\n"
    ";Filament:<printer.heads[0].filament.productName>\n"
    ";Head#2 ---\n"
    ";Nozzle Diameter: <printer.heads[1].extruder.nozzleDiameter> mm\n"
    ";Filament:<printer.heads[1].filament.productName>\n"
    "M430 Z0.2 F600; Headchange Z-hop\n"
    "M431 E4.0 F3000; Headchange exit retract\n"
    "M432 E2.0 F3000; Headchange enter retract\n"
    "M433 E6.0 F3000; Headchange enter prime";

// The dual-head header followed by the line that selects the firmware's two-head mode (M9006: S0
// dual, S1 mirror, S2 parallel with the mode's offset as X, S5 backup).
inline std::string dualHeadScript(const char* modeLine)
{
    return std::string(dualHeadHeader) + "\n" + modeLine;
}

} // namespace tarn::app::scripts
