/*
 * Holds the action table and the default keys and buttons, and converts bindings to and from conf
 * lines. FromLines starts from the defaults. It replaces an action's keys or buttons with the
 * usable names on each line, then reports clashes between actions that share a place. ToLines
 * writes back what differs from the defaults. The remaining methods answer lookups for the race,
 * the menus and the Controls page. kActions is indexed by an Action's value, so its rows must stay
 * in the enum's order.
 */
#include "screens/bindings.h"

#include <algorithm>

#include "persist/file_reading.h"
#include "platform/key_names.h"

namespace krantovar {

namespace {

namespace vk = platform::vk;

// InfoOf reads this table at the action's value, and the static_assert below checks only the
// count, so a row placed out of order would give a wrong label or place without any error.
constexpr ActionInfo kActions[] = {
    {Action::Accelerate, "accelerate", "ACCELERATE", ActionPlace::Race},
    {Action::Brake, "brake", "BRAKE / REVERSE", ActionPlace::Race},
    {Action::SteerLeft, "steer_left", "STEER LEFT", ActionPlace::Race},
    {Action::SteerRight, "steer_right", "STEER RIGHT", ActionPlace::Race},
    {Action::InstantStop, "instant_stop", "STOP AT ONCE", ActionPlace::Race},
    {Action::HandBrake, "hand_brake", "HAND BRAKE", ActionPlace::Race},
    {Action::Fire, "fire", "FIRE", ActionPlace::Race},
    {Action::Pause, "pause", "PAUSE", ActionPlace::Race},
    {Action::Leave, "leave", "LEAVE THE RACE", ActionPlace::Race},
    {Action::MenuUp, "menu_up", "MENU UP", ActionPlace::Menus},
    {Action::MenuDown, "menu_down", "MENU DOWN", ActionPlace::Menus},
    {Action::MenuLeft, "menu_left", "MENU LEFT", ActionPlace::Menus},
    {Action::MenuRight, "menu_right", "MENU RIGHT", ActionPlace::Menus},
    {Action::MenuPress, "menu_press", "MENU PRESS", ActionPlace::Menus},
    {Action::MenuBack, "menu_back", "MENU BACK", ActionPlace::Menus},
};
static_assert(std::size(kActions) == kActionCount);

// Both prefixes are four characters long. FromLines cuts the action's name after the fourth
// character whichever prefix is used, and treats any key that does not start with "key." as a
// controller line.
constexpr std::string_view kKeyPrefix = "key.", kPadPrefix = "pad.";

// All-blank text gives an empty string; otherwise spaces and tabs are stripped from both ends
// only.
std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

// The names of a value: "Up, W" (commas; spaces around them do not count).
std::vector<std::string> Names(std::string_view value) {
  std::vector<std::string> out;
  size_t start = 0;
  // Using <= reads the segment after the last comma. "Up, W" gives "Up" (start 0, end 2), then "W"
  // (start 3, end 5); start then reaches 6 and the loop ends. Empty segments, as in "Up,,W,", are
  // dropped.
  while (start <= value.size()) {
    const size_t end = std::min(value.find(',', start), value.size());
    if (std::string name = Trim(value.substr(start, end - start)); !name.empty())
      out.push_back(std::move(name));
    start = end + 1;
  }
  return out;
}

template <typename Code>
void AddOnce(std::vector<Code>& codes, Code c) {
  // Keeps the order names were first seen and drops repeats, so "W, Up, W" binds W and Up once
  // each.
  if (std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
}

template <typename Code>
std::optional<Action> Clash(const std::array<std::vector<Code>, kActionCount>& table, Action a,
                            Code code) {
  for (const ActionInfo& other : kActions) {
    // Only other actions in the same place are compared, so Up on both ACCELERATE (race) and MENU
    // UP (menus) is no clash; the first matching action in table order is returned.
    if (other.action == a || other.place != InfoOf(a).place) continue;
    const auto& codes = table[size_t(other.action)];
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) return other.action;
  }
  return std::nullopt;
}

template <typename Code, typename Namer>
std::string Joined(const std::vector<Code>& codes, size_t most, Namer name) {
  std::string out;
  // Keys Up, W, Numpad8 with most 2 give the first two names joined by "/"; an empty list gives
  // "-".
  for (size_t i = 0; i < codes.size() && i < most; ++i) out += (i ? "/" : "") + name(codes[i]);
  return out.empty() ? "-" : out;
}

}  // namespace

std::span<const ActionInfo> Actions() { return kActions; }

// The action must be one of the real actions, below Count.
const ActionInfo& InfoOf(Action action) { return kActions[size_t(action)]; }

uint16_t MenuKeyOfAction(Action action) {
  switch (action) {
    case Action::MenuUp: return vk::Up;
    case Action::MenuDown: return vk::Down;
    case Action::MenuLeft: return vk::Left;
    case Action::MenuRight: return vk::Right;
    case Action::MenuPress: return vk::Return;
    case Action::MenuBack: return vk::Escape;
    // Race actions have no menu key and give 0.
    default: return 0;
  }
}

// In the defaults no key or button is shared by two actions of the same place; Up, W, Return,
// Escape and the pad's directions, A, B and Back are shared only between a race action and a menu
// action.
Bindings Bindings::Defaults() {
  Bindings b;
  // Each call replaces both the key list and the button list of one action.
  const auto set = [&b](Action a, std::vector<uint16_t> keys, std::vector<int> pads) {
    b.Keys[size_t(a)] = std::move(keys);
    b.Pads[size_t(a)] = std::move(pads);
  };
  set(Action::Accelerate, {vk::Up, 'W', vk::Numpad8}, {kPadUp});
  set(Action::Brake, {vk::Down, 'S', vk::Numpad2}, {kPadDown});
  set(Action::SteerLeft, {vk::Left, 'A', vk::Numpad4}, {kPadLeft});
  set(Action::SteerRight, {vk::Right, 'D', vk::Numpad6}, {kPadRight});
  set(Action::InstantStop, {vk::Return}, {kPadA});
  set(Action::HandBrake, {vk::Space, 'X'}, {kPadY});
  set(Action::Fire, {vk::Control}, {kPadX});
  set(Action::Pause, {'P'}, {kPadStart});
  set(Action::Leave, {vk::Escape}, {kPadB, kPadBack});
  set(Action::MenuUp, {vk::Up, 'W'}, {kPadUp});
  set(Action::MenuDown, {vk::Down, 'S'}, {kPadDown});
  set(Action::MenuLeft, {vk::Left, 'A'}, {kPadLeft});
  set(Action::MenuRight, {vk::Right, 'D'}, {kPadRight});
  set(Action::MenuPress, {vk::Return}, {kPadA});
  set(Action::MenuBack, {vk::Escape}, {kPadB, kPadBack});
  return b;
}

Bindings Bindings::FromLines(const std::vector<BindingLine>& lines,
                             std::vector<std::string>& problems) {
  // Actions no line mentions keep their defaults; when two lines name the same action and device,
  // the later line wins and its number is the one recorded.
  Bindings b = Defaults();
  // Which line set each action's keys and buttons, for the clash messages.
  std::array<int, kActionCount> keyLine{}, padLine{};
  for (const BindingLine& line : lines) {
    // Every problem message starts with the line number, so the player can find it in
    // krantovar.conf.
    const std::string where = "line " + std::to_string(line.Line) + ": ";
    const bool isKey = line.Key.starts_with(kKeyPrefix);
    const std::string name = line.Key.substr(kKeyPrefix.size());
    const auto info = std::find_if(std::begin(kActions), std::end(kActions),
                                   [&](const ActionInfo& i) { return name == i.name; });
    // A line naming no action is reported and skipped whole.
    if (info == std::end(kActions)) {
      problems.push_back(where + "no action is called \"" + PrintableExcerpt(name, 40) + "\"");
      continue;
    }
    const size_t a = size_t(info->action);
    std::vector<uint16_t> keys;
    std::vector<int> pads;
    // Each name is looked up among keys or among pad buttons, depending on the prefix; an unknown
    // name is reported while the line's other names still count.
    for (const std::string& word : Names(line.Value)) {
      if (isKey) {
        if (const auto key = platform::KeyFromName(word))
          AddOnce(keys, *key);
        else
          problems.push_back(where + "no key is called \"" + PrintableExcerpt(word, 40) + "\"");
      } else if (const auto pad = platform::PadButtonFromName(word)) {
        AddOnce(pads, *pad);
      } else {
        problems.push_back(where + "no controller button is called \"" +
                           PrintableExcerpt(word, 40) + "\"");
      }
    }
    // Nothing usable keeps the default: an action never ends up with no key by mistake.
    if (isKey && !keys.empty()) {
      b.Keys[a] = std::move(keys);
      // A zero entry marks an action still on its defaults; the clash pass below skips such
      // actions as reporters.
      keyLine[a] = line.Line;
    }
    if (!isKey && !pads.empty()) {
      b.Pads[a] = std::move(pads);
      padLine[a] = line.Line;
    }
  }
  // Each clash once, at the line that made it.
  for (const ActionInfo& info : kActions) {
    const size_t a = size_t(info.action);
    const auto report = [&](int line, const std::string& what, Action other) {
      problems.push_back("line " + std::to_string(line) + ": " + what + " is both " + info.label +
                         " and " + InfoOf(other).label);
    };
    if (keyLine[a] != 0)
      for (uint16_t key : b.Keys[a])
        if (const auto other = b.KeyClash(info.action, key);
            other && (keyLine[size_t(*other)] < keyLine[a]))
          report(keyLine[a], platform::KeyName(key), *other);
    if (padLine[a] != 0)
      for (int pad : b.Pads[a])
        if (const auto other = b.PadClash(info.action, pad);
            other && (padLine[size_t(*other)] < padLine[a]))
          report(padLine[a], platform::PadButtonName(pad), *other);
  }
  return b;
}

std::vector<BindingLine> Bindings::ToLines(bool everything) const {
  const Bindings defaults = Defaults();
  std::vector<BindingLine> out;
  for (const ActionInfo& info : kActions) {
    const size_t a = size_t(info.action);
    // Whole lists are compared, order included, so the default keys written in another order still
    // produce a line.
    if (everything || Keys[a] != defaults.Keys[a]) {
      std::string value;
      // Names are joined with ", ", the form Names splits, so FromLines can read the value again;
      // the line number is left at 0.
      for (uint16_t k : Keys[a]) value += (value.empty() ? "" : ", ") + platform::KeyName(k);
      out.push_back({std::string(kKeyPrefix) + info.name, value, 0});
    }
    if (everything || Pads[a] != defaults.Pads[a]) {
      std::string value;
      for (int p : Pads[a]) value += (value.empty() ? "" : ", ") + platform::PadButtonName(p);
      out.push_back({std::string(kPadPrefix) + info.name, value, 0});
    }
  }
  return out;
}

std::string Bindings::Help() {
  // The listed defaults are built from Defaults itself; the name lists after them are fixed text.
  const Bindings d = Defaults();
  std::string out =
      "# Keys and controller buttons: \"key.ACTION = Up, W\", \"pad.ACTION = A\" (the Controls\n"
      "# page, reached from the options, writes them too). The actions and their defaults:\n";
  for (const ActionInfo& info : kActions) {
    std::string keys, pads;
    for (uint16_t k : d.KeysOf(info.action))
      keys += (keys.empty() ? "" : ", ") + platform::KeyName(k);
    for (int p : d.PadsOf(info.action))
      pads += (pads.empty() ? "" : ", ") + platform::PadButtonName(p);
    // One comment line per action: its conf name, then its default keys and its default buttons,
    // separated by " / ".
    out += "#   " + std::string(info.name) + ": " + keys + " / " + pads + "\n";
  }
  out +=
      "# Keys: A-Z, 0-9, F1-F12, Up, Down, Left, Right, Enter, Esc, Space, Tab, Backspace,\n"
      "# Shift, Ctrl, Alt, Insert, Delete, Home, End, PageUp, PageDown, Pause, Num0-Num9.\n"
      "# Buttons: A, B, X, Y, Back, Start, LB, RB, LeftStick, RightStick, DpadUp, DpadDown,\n"
      "# DpadLeft, DpadRight.\n";
  return out;
}

bool Bindings::HasKey(Action a, uint16_t key) const {
  const auto& keys = KeysOf(a);
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Bindings::HasPad(Action a, int button) const {
  const auto& pads = PadsOf(a);
  return std::find(pads.begin(), pads.end(), button) != pads.end();
}

std::optional<Action> Bindings::MenuActionOfKey(uint16_t key) const {
  for (const ActionInfo& info : kActions)
    if (info.place == ActionPlace::Menus && HasKey(info.action, key)) return info.action;
  return std::nullopt;
}

std::optional<Action> Bindings::MenuActionOfPad(int button) const {
  for (const ActionInfo& info : kActions)
    if (info.place == ActionPlace::Menus && HasPad(info.action, button)) return info.action;
  return std::nullopt;
}

platform::KeyTable Bindings::DrivingKeys() const {
  platform::KeyTable t;
  t[platform::isUp] = KeysOf(Action::Accelerate);
  t[platform::isDown] = KeysOf(Action::Brake);
  t[platform::isLeft] = KeysOf(Action::SteerLeft);
  t[platform::isRight] = KeysOf(Action::SteerRight);
  t[platform::isButton1] = KeysOf(Action::InstantStop);
  t[platform::isButton2] = KeysOf(Action::HandBrake);
  // The third button is held by LEAVE's keys and by PAUSE's keys that are not already in the list;
  // with the defaults, Escape and P.
  t[platform::isButton3] = KeysOf(Action::Leave);
  for (uint16_t k : KeysOf(Action::Pause)) AddOnce(t[platform::isButton3], k);
  return t;
}

platform::PadTable Bindings::DrivingPads() const {
  platform::PadTable t;
  t[platform::isUp] = PadsOf(Action::Accelerate);
  t[platform::isDown] = PadsOf(Action::Brake);
  t[platform::isLeft] = PadsOf(Action::SteerLeft);
  t[platform::isRight] = PadsOf(Action::SteerRight);
  t[platform::isButton1] = PadsOf(Action::InstantStop);
  t[platform::isButton2] = PadsOf(Action::HandBrake);
  // The pad table fills only six states; the third button keeps the table's initial value, so no
  // controller button is put there.
  return t;
}

std::optional<Action> Bindings::KeyClash(Action a, uint16_t key) const {
  return Clash(Keys, a, key);
}

std::optional<Action> Bindings::PadClash(Action a, int button) const {
  return Clash(Pads, a, button);
}

// Every clash is found from both sides; the table's order makes the earlier action report it
// first. W bound to ACCELERATE and BRAKE gives "W is both ACCELERATE and BRAKE". An action's keys
// are checked before its buttons.
std::string Bindings::FirstClash() const {
  for (const ActionInfo& info : kActions) {
    for (uint16_t key : KeysOf(info.action))
      if (const auto other = KeyClash(info.action, key))
        return platform::KeyName(key) + " is both " + info.label + " and " + InfoOf(*other).label;
    for (int pad : PadsOf(info.action))
      if (const auto other = PadClash(info.action, pad))
        return platform::PadButtonName(pad) + " is both " + info.label + " and " +
               InfoOf(*other).label;
  }
  return "";
}

std::string Bindings::KeyText(Action a, size_t most) const {
  // KeyText and PadText show at most three names unless the caller asks for another count.
  return Joined(KeysOf(a), most, [](uint16_t k) { return platform::KeyName(k); });
}

std::string Bindings::PadText(Action a, size_t most) const {
  return Joined(PadsOf(a), most, [](int p) { return platform::PadButtonName(p); });
}

}  // namespace krantovar
