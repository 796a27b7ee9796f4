#include "screens/web_pages.h"

namespace krantovar {

void WebPages::Open(const std::string& target) {
  if (target.empty()) return;
  // A file of the game's data is traced by its place in the data folder, so that a trace
  // does not depend on where the game is installed.
  const std::string root = dataRoot_ + "/";
  const bool inData = target.size() > root.size() && target.compare(0, root.size(), root) == 0;
  shell_.Open(target, inData ? "DATA/" + target.substr(root.size()) : target);
}

}  // namespace krantovar
