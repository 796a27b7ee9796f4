// Pages and files opened with the desktop's own programs: the maker's page, the scores page, a
// file of the game's data.
#pragma once
#include <string>
#include <utility>

#include "platform/shell.h"

namespace krantovar {

class WebPages {
 public:
  // `dataRoot`: the folder that holds the game's data; `makerPage`: the game's own page.
  WebPages(platform::Shell& shell, std::string dataRoot, std::string makerPage)
      : MakerPage(std::move(makerPage)), shell_(shell), dataRoot_(std::move(dataRoot)) {}

  // Opens a page or file ("" opens nothing).
  void Open(const std::string& target);
  // The maker's page, opened by the logo and the visit-site button.
  std::string MakerPage;
  void OpenMakerPage() { Open(MakerPage); }

 private:
  platform::Shell& shell_;
  std::string dataRoot_;
};

}  // namespace krantovar
