#pragma once
#include <cstdint>

namespace krantovar {

// The screens' numbers, as traces and demos name them. There is no screen 7.
constexpr uint8_t ssNone = 0;
constexpr uint8_t ssSplash = 1;
constexpr uint8_t ssMainMenu = 2;
constexpr uint8_t ssRace = 3;
constexpr uint8_t ssHelp = 4;
constexpr uint8_t ssOptions = 5;
constexpr uint8_t ssHighScore = 6;
constexpr uint8_t ssGameOver = 8;
// A run played again (--watch).
constexpr uint8_t ssWatch = 9;
// The Controls page, reached from the options.
constexpr uint8_t ssControls = 10;

}  // namespace krantovar
