// The pictures and sounds the race asks for by name: one list each, which the start-up check
// reads too. A name the race code asks for goes through RacePicture or RaceSound, which do not
// compile for a name missing from its list, so a new sprite or sound cannot be forgotten here.
#pragma once
#include <array>
#include <string_view>

namespace krantovar {

// In the race's picture collection (assets/race/pictures.list).
inline constexpr std::array<std::string_view, 37> kRacePictureNames = {
    "background",    "All_car",      "cars_ok1",     "cars_ok2",     "cars_ok3",    "cars_ok4",
    "cars_broken1",  "cars_broken2", "cars_broken3", "cars_broken4", "stolb",       "tree",
    "rocks",         "luja",         "lujaUje",      "m_helth",      "m_speed",     "m_lives",
    "m_gorod",       "cr_pr",        "zzz",          "propast",      "propastPlus", "meteorit",
    "sledMeteorita", "boom",         "live",         "guns",         "bonus",       "stopMe",
    "nitro",         "helth",        "bulet",        "pistolet",     "nitroFlames", "hud_plate",
    "hud_banner"};

// In the sound collection.
inline constexpr std::array<std::string_view, 15> kRaceSoundNames = {
    "applaus", "back1", "beep",         "bell",    "boom",     "boom_stena", "forward1", "forward2",
    "live",    "luja",  "meteorCreate", "ruchnik", "ruchnik2", "shoot",      "viva"};

namespace assets_detail {
template <size_t N>
consteval const char* Listed(const std::array<std::string_view, N>& list, const char* name) {
  for (const std::string_view listed : list)
    if (listed == name) return name;
  // Reached only for a name missing from its list: not a constant expression, so the call
  // does not compile.
  throw "the name is missing from its list of assets";
}
}  // namespace assets_detail

consteval const char* RacePicture(const char* name) {
  return assets_detail::Listed(kRacePictureNames, name);
}
consteval const char* RaceSound(const char* name) {
  return assets_detail::Listed(kRaceSoundNames, name);
}

}  // namespace krantovar
