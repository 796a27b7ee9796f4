// The game's actions and the keys and controller buttons bound to them: the one table that
// turns devices into actions, for the race, the menus, the hints and the help pages. The
// player's own bindings come from krantovar.conf ("key.accelerate = Up, W", "pad.fire = X")
// and from the Controls page.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "persist/local_conf.h"
#include "platform/input.h"

namespace krantovar {

// Game-controller buttons in SDL's numbering, which demos and traces keep.
constexpr int kPadA = 0, kPadB = 1, kPadX = 2, kPadY = 3, kPadBack = 4, kPadStart = 6, kPadUp = 11,
              kPadDown = 12, kPadLeft = 13, kPadRight = 14;

enum class Action : uint8_t {
  Accelerate,
  Brake,
  SteerLeft,
  SteerRight,
  InstantStop,
  HandBrake,
  Fire,
  Pause,
  Leave,
  MenuUp,
  MenuDown,
  MenuLeft,
  MenuRight,
  MenuPress,
  MenuBack,
  Count
};
inline constexpr size_t kActionCount = size_t(Action::Count);

// Keys clash only where both actions count: in the race, or on the menus.
enum class ActionPlace : uint8_t { Race, Menus };

struct ActionInfo {
  Action action;
  const char* name;   // in krantovar.conf: key.NAME, pad.NAME
  const char* label;  // on the Controls page and in clash messages
  ActionPlace place;
};
// Every action, in the Controls page's order.
std::span<const ActionInfo> Actions();
const ActionInfo& InfoOf(Action action);

// The key the menus' code answers for a menu action: Up, Down, Left, Right, Enter or Esc.
uint16_t MenuKeyOfAction(Action action);

struct Bindings {
  std::array<std::vector<uint16_t>, kActionCount> Keys;
  std::array<std::vector<int>, kActionCount> Pads;

  static Bindings Defaults();
  // The bindings of these lines over the defaults. A line that names no action, or a key or
  // button that has no name, is reported by its line number and the rest of it is used; a
  // key or button that is also another action's in the same place is reported as a clash.
  static Bindings FromLines(const std::vector<BindingLine>& lines,
                            std::vector<std::string>& problems);
  // The lines for what differs from the defaults (nothing for the defaults), or for every
  // action (a recording carries the bindings it was played with).
  std::vector<BindingLine> ToLines(bool everything = false) const;
  // The comment written above them in krantovar.conf: every action and name the game knows.
  static std::string Help();

  const std::vector<uint16_t>& KeysOf(Action a) const { return Keys[size_t(a)]; }
  const std::vector<int>& PadsOf(Action a) const { return Pads[size_t(a)]; }
  bool HasKey(Action a, uint16_t key) const;
  bool HasPad(Action a, int button) const;
  // The menu action of a key or button, if any (the first in the table's order).
  std::optional<Action> MenuActionOfKey(uint16_t key) const;
  std::optional<Action> MenuActionOfPad(int button) const;
  // The driving states the race polls (accelerate, brake, steer, instant stop, hand brake; the
  // third button is held by the pause's and leaving's keys).
  platform::KeyTable DrivingKeys() const;
  platform::PadTable DrivingPads() const;

  // The first action, other than `a`, in `a`'s place with this key or button.
  std::optional<Action> KeyClash(Action a, uint16_t key) const;
  std::optional<Action> PadClash(Action a, int button) const;
  // "W is ACCELERATE and BRAKE" for the first clash of the table, "" with none.
  std::string FirstClash() const;

  // "Up/W", "Ctrl"; "-" for none. At most `most` names.
  std::string KeyText(Action a, size_t most = 3) const;
  std::string PadText(Action a, size_t most = 3) const;
  // The names a hint shows for the action: the controller's when `pad`, else the keys'.
  std::string HintText(Action a, bool pad, size_t most = 2) const {
    return pad ? PadText(a, most) : KeyText(a, most);
  }

  bool operator==(const Bindings&) const = default;
};

}  // namespace krantovar
