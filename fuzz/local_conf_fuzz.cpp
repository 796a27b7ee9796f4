// krantovar.conf's text: any text reads as settings without a fault, what is said about it is
// a bounded number of printable lines, and writing what was read and reading it again gives
// the same values with nothing to say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "persist/local_conf.h"

namespace {

using namespace krantovar;

void Require(bool holds) {
  if (!holds) std::abort();
}

bool Printable(const std::string& text) {
  for (const char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Load refuses anything larger before it is parsed.
  if (size > kMaxLocalConfBytes) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const LocalConf first = LocalConf::Parse(text, problems);
  Require(problems.size() <= kMaxReportedConfLines + 1);
  for (const std::string& p : problems) Require(Printable(p) && p.size() < 300);
  Require(first.Scale >= 0 && first.Scale <= kMaxScale);

  // Binding lines are kept as written, a bounded number of them (the file is).
  Require(first.Bindings.size() <= size / 5 + 1);
  std::vector<std::string> again;
  LocalConf second = LocalConf::Parse(first.Format("# bindings\n"), again);
  Require(again.empty());
  // Written again, the binding lines stand on other lines of the file.
  LocalConf firstAt = first;
  for (auto* conf : {&firstAt, &second})
    for (BindingLine& b : conf->Bindings) b.Line = 0;
  Require(second == firstAt);
  return 0;
}
