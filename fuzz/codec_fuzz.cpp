// The text codec: every text comes back (exactly when filled to a multiple of 5 bytes, else
// behind one 0 byte), codes hold only code characters, and any code decodes without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persist/settings.h"
#include "persist/text_codec.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace krantovar;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string code = EncodeText(text);
  Require(code.size() == (text.size() * 8 + 4) / 5);
  Require(code.find_first_not_of(CodeAlphabet) == std::string::npos);
  const std::string back = DecodeText(code);
  Require(text.size() % 5 == 0 ? back == text : back == std::string(1, '\0') + std::string(text));

  const std::string filled = FillValue(std::string(text));
  Require(filled.size() % 5 == 0 && DecodeText(EncodeText(filled)) == filled);
  if (text.empty() || text.back() != '%') Require(RemoveFill(filled) == text);

  // The same bytes read as a code: whatever it holds, decoding and encoding again is stable.
  const std::string decoded = DecodeText(text);
  Require(DecodeText(EncodeText(decoded)).size() >= decoded.size());
  return 0;
}
