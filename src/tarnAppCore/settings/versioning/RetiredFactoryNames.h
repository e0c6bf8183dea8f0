#pragma once

#include <array>

namespace tarn::app::retiredFactoryNames {

// The names and component Ids of the maker's own printer, bed, extruder and filament models as
// earlier program versions wrote them, numbered from 1 as the version steps use them. The models
// that later versions retired keep names that no current factory entry or Id uses; the beds 7 and
// 8 and the extruders 8 and 9 are Ids of current factory templates, onto which printers of the
// retired models are pointed.
inline constexpr std::array<const char*, 11> printers = {
    "Kestrel Original",  "Kestrel Mini",   "Kestrel Mini XL", "Kestrel Rill Beta", "Kestrel Rill Beta XL",
    "Kestrel Plus Mk1",  "Kestrel Pro",    "Kestrel Pro XL",  "Kestrel Twin",      "Kestrel Twin XL",
    "Kestrel Studio",
};
inline constexpr std::array<const char*, 9> beds = {
    "Kestrel Mini Bed", "Kestrel Mini XL Bed",  "Kestrel Pro Bed",  "Kestrel Pro XL Bed",   "Kestrel Twin Bed",
    "Kestrel Original Bed", "Kestrel Bed", "Kestrel Rill Bed", "Kestrel Rill Beta Bed",
};
inline constexpr std::array<const char*, 10> extruders = {
    "Kestrel Mini Extruder",     "Kestrel Pro Extruder",   "Kestrel Rill Beta Extruder", "Kestrel Twin Extruder",
    "Kestrel Studio Extruder",   "Kestrel Mini XL Extruder", "Kestrel Original Extruder", "Kestrel Extruder",
    "Kestrel Rill Extruder",     "Kestrel Plus Mk1 Extruder",
};
inline constexpr std::array<const char*, 22> filaments = {
    "Tarn Classic PLA", "Tarn Classic ABS", "Tarn Classic PET-G", "Tarn Classic TPU", "Tarn Classic PVA",
    "Tarn Classic HIPS", "Tarn Silk PLA",   "Tarn Matte PLA",     "Tarn Wood PLA",    "Tarn Marble PLA",
    "Tarn Glow PLA",    "Tarn Carbon PLA",  "Tarn Tough PLA",     "Tarn Flex 95A",    "Tarn Flex 85A",
    "Tarn Nylon",       "Tarn PC",          "Tarn ASA",           "Tarn PP",          "Tarn Copper PLA",
    "Tarn Metal PLA",   "Tarn Support",
};

// The model of that number (from 1).
constexpr const char* P(std::size_t number) { return printers.at(number - 1); }
constexpr const char* B(std::size_t number) { return beds.at(number - 1); }
constexpr const char* E(std::size_t number) { return extruders.at(number - 1); }
constexpr const char* F(std::size_t number) { return filaments.at(number - 1); }

// The numbers of the current factory Ids among them.
inline constexpr std::array<std::size_t, 2> currentBeds = {7, 8};
inline constexpr std::array<std::size_t, 2> currentExtruders = {8, 9};

} // namespace tarn::app::retiredFactoryNames
