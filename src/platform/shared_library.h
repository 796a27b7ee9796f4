// Libraries the game opens when it first needs them instead of linking them: a linked library
// and everything it pulls in are loaded, and searched for every symbol the game binds, before
// the first frame is shown.
#pragma once
#include <dlfcn.h>

namespace platform {

// Sets `function` to the library's `name`; false when the library lacks it.
template <class F>
bool Bind(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace platform
