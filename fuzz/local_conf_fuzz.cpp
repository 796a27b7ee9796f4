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

  std::vector<std::string> again;
  const LocalConf second = LocalConf::Parse(first.Format(), again);
  Require(again.empty());
  Require(second == first);
  return 0;
}
