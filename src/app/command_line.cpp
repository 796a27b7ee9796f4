/*
 * Turns the program's arguments into a CommandLine and holds the --help text. ParseCommandLine
 * walks the arguments left to right and lets an option with a value take the next argument. It
 * checks number options with WholeNumber and stops at the first problem, leaving its message in
 * error. Two options that only make sense together are checked after the walk, so their order does
 * not matter, and an option given twice keeps its last value.
 */
#include "app/command_line.h"

#include <charconv>
#include <string_view>

#include "persist/local_conf.h"
#include "race/run_file.h"

namespace krantovar {

namespace {

// True only when the whole text is a number that fits T: "12abc", an empty text or a value out of
// range fail, and for an unsigned T a minus sign fails too.
template <class T>
bool WholeNumber(std::string_view text, T& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string UsageText() {
  return "usage: krantovar [--config FILE] [--data DIR] [--scale N] [--score-server URL]\n"
         "                 [--score-ca FILE]\n"
         "                 [--record FILE] [--trace FILE] [--save-run FILE]\n"
         "       krantovar --demo FILE [--config FILE] [--trace FILE] [--shots DIR] [--ticks N]\n"
         "                 [--timedemo [--no-draw]] [--window [--scale N]] [--save-run FILE]\n"
         "       krantovar --verify RUN\n"
         "       krantovar --watch RUN | RUN\n"
         "       krantovar --help | --version\n"
         "  --config FILE       the settings and scores file (default:\n"
         "                      $XDG_CONFIG_HOME/krantovar/Config.cfg, else\n"
         "                      ~/.config/krantovar/Config.cfg; a demo gets a fresh one); the\n"
         "                      table's runs go in a runs folder beside FILE (default:\n"
         "                      $XDG_DATA_HOME/krantovar/runs, else ~/.local/share/...)\n"
         "  --data DIR          the folder holding the pictures, sounds and music (Data/ and\n"
         "                      Music/, or the files themselves)\n"
         "  --scale N           window scale 1, 2 or 3 (default: krantovar.conf, else the\n"
         "                      largest that fits the desktop)\n"
         "  --score-server URL  the online score table's server (the key is read from\n"
         "                      KRANTOVAR_SCORE_KEY or krantovar.conf, never from here)\n"
         "  --score-ca FILE     a certificate (PEM) to check the score server's against, for\n"
         "                      a server whose certificate no common authority signed\n"
         "  --demo FILE         replay a script of input events (or a recording) headless\n"
         "  --record FILE       write this game as a demo that replays it exactly\n"
         "  --trace FILE        write one line per tick (and the sounds and songs) to FILE\n"
         "  --shots DIR         folder for the demo's screenshots (default: the working folder)\n"
         "  --ticks N           stop after N frame ticks\n"
         "  --save-run FILE     write the run of the last race played to FILE\n"
         "  --watch RUN         play a run file in the window as it was played: P pauses,\n"
         "                      Left and Right change the speed, R starts again, Esc leaves\n"
         "  --verify RUN        play a run file with no window and print what it reaches;\n"
         "                      exit 0 when that is what it claims, 1 when not, 3 when the\n"
         "                      file is no run or of another race logic\n"
         "  --timedemo          print tick timing when the run ends\n"
         "  --no-draw           with --timedemo: draw nothing, to time the game's logic alone\n"
         "  --window            with --demo: show it in a real window, at its own pace\n"
         "  --help              print this text\n"
         "  --version           print the version\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine c;
  // Starts at 1 to skip the program's name, and stops once an error is set, so the first problem
  // is the one reported.
  for (int i = 1; i < argc && c.error.empty(); ++i) {
    const std::string_view a = argv[i];
    // Takes the next argument whatever it is, advancing i so the loop does not read it again:
    // "--demo --trace" makes the demo "--trace". With no argument left it sets the error and
    // returns false.
    const auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        c.error = "option " + std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string n;
    if (a == "--demo") {
      // The result of value can be ignored here: on failure the error it set ends the loop.
      value(c.demo);
    } else if (a == "--trace") {
      value(c.trace);
    } else if (a == "--shots") {
      value(c.shots);
    } else if (a == "--data") {
      value(c.data);
    } else if (a == "--config") {
      value(c.config);
    } else if (a == "--record") {
      value(c.record);
    } else if (a == "--save-run") {
      value(c.saveRun);
    } else if (a == "--verify") {
      value(c.verify);
    } else if (a == "--watch") {
      // Also set by a bare run path below; once watch is set, a further bare run path matches no
      // branch and ends as an unknown option.
      value(c.watch);
    } else if (!a.starts_with("-") && a.ends_with(kRunExtension) && c.watch.empty()) {
      // A run opened from a file manager or a browser's downloads: watch it.
      c.watch = std::string(a);
    } else if (a == "--score-server") {
      value(c.scoreServer);
    } else if (a == "--score-ca") {
      value(c.scoreCa);
    } else if (a == "--ticks") {
      // When the number is missing, value fails first and its own error stands. ticks is unsigned,
      // so "-5" is refused, and "0" is accepted like the default.
      if (value(n) && !WholeNumber(n, c.ticks))
        c.error = "option --ticks needs a whole number, not \"" + n + "\"";
    } else if (a == "--scale") {
      // "4" is out of range and "2.5" stops at the dot, so both set this error.
      if (value(n) && (!WholeNumber(n, c.scale) || c.scale < 1 || c.scale > kMaxScale))
        c.error = "option --scale needs 1, 2 or 3, not \"" + n + "\"";
    } else if (a == "--timedemo") {
      c.timedemo = true;
    } else if (a == "--no-draw") {
      c.noDraw = true;
    } else if (a == "--window") {
      c.window = true;
    } else if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else {
      // Anything else ends up here, including a bare path that does not end in kRunExtension.
      c.error = "unknown option \"" + std::string(a) + "\"";
    }
  }
  // Checked after the walk and only when it found nothing, so "--no-draw --timedemo" passes and an
  // earlier message is not replaced.
  if (c.error.empty() && c.noDraw && !c.timedemo) c.error = "option --no-draw needs --timedemo";
  if (c.error.empty() && c.window && c.demo.empty()) c.error = "option --window needs --demo";
  return c;
}

}  // namespace krantovar
