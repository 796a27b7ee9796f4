#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace platform {

// Windows virtual-key codes: the game's key rules are written in them.
namespace vk {
constexpr uint16_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
                   Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37,
                   Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46, Numpad0 = 96,
                   Numpad2 = 98, Numpad4 = 100, Numpad6 = 102, Numpad8 = 104, Multiply = 106,
                   Add = 107, Subtract = 109, Decimal = 110, Divide = 111, F1 = 112, F12 = 123;
}  // namespace vk

struct ShiftState {
  bool Shift = false, Alt = false, Ctrl = false;
  bool operator==(const ShiftState&) const = default;
};

enum class MouseButton { Left, Right, Middle };

// Polled input states: four directions and three buttons.
enum InputState { isUp, isDown, isLeft, isRight, isButton1, isButton2, isButton3, isStateCount };

// Which keys and which controller buttons drive each input state; the game sets its own.
using KeyTable = std::array<std::vector<uint16_t>, isStateCount>;
using PadTable = std::array<std::vector<int>, isStateCount>;

// Keyboard and first game controller, turned into input states once per tick by Update.
// Keys are fed in as they go down and up; the controller as axis and button changes.
class Input {
 public:
  Input();

  void KeyDown(uint16_t key) { keys_.insert(key); }
  void KeyUp(uint16_t key) { keys_.erase(key); }
  // The key is down (a key down for a held key is the keyboard's repeat).
  bool Holds(uint16_t key) const { return keys_.count(key) != 0; }
  // Axis value -32768..32767; index 0 = x, 1 = y.
  void SetAxis(int axis, int value);
  // A controller button (SDL's numbering, 0..31) went down or up. The D-pad's buttons are held
  // apart from the stick: letting go of one does not cancel the other.
  void SetPadButton(int button, bool down);
  // Forget everything held (the window lost focus: input works only while active).
  void Release();

  void Update();
  bool Has(InputState s) const { return states_[s]; }

  void SetKeyTable(KeyTable table) { table_ = std::move(table); }
  void SetPadTable(PadTable table) { padTable_ = std::move(table); }

 private:
  static constexpr int kPadButtons = 32;
  KeyTable table_;
  PadTable padTable_;
  std::set<uint16_t> keys_;
  std::array<int, 2> axes_{};
  std::array<bool, kPadButtons> padButtons_{};
  std::array<bool, isStateCount> states_{};
};

}  // namespace platform
