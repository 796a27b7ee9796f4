// The window's caption, and the title of the game's messages: the game's name, and the name
// with the mark of a game that waits (the window lost its focus, the exit confirmation is
// open).
#pragma once

namespace krantovar {

inline constexpr const char* kCaption = "Krantovar";
inline constexpr const char* kPausedCaption = "Krantovar [Pause]";

}  // namespace krantovar
