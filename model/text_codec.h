#pragma once
// The one text codec of the program. Text fields of the settings image and of the
// module images hold multibyte text in a code page (GBK by default, so files
// interchange with Chinese Windows PCs); this side of the program uses UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace relvan {

// Selects the code page used by every text field (an iconv name, e.g. "GBK").
// Returns false, and keeps the previous one, when the name is unknown.
bool SetCodePage(const std::string& name);
const std::string& CodePage();

// UTF-8 -> code page bytes. Characters the code page cannot hold are dropped.
// `ok` (optional) is set to false when anything was dropped.
std::string ToCodePage(std::string_view utf8, bool* ok = nullptr);
// Code page bytes -> UTF-8. Decoding stops before an incomplete character at the
// end (a double-byte character cut in half); invalid bytes are skipped.
std::string FromCodePage(std::string_view bytes);

// Writes `utf8` into a field of `width` bytes: converted, cut at the width,
// zero-padded; a text that fills the field has no terminating zero.
void WriteTextField(uint8_t* field, uint32_t width, std::string_view utf8);
// Reads a field: the bytes up to the first zero (at most `width`), converted and
// trimmed of white space on both sides.
std::string ReadTextField(const uint8_t* field, uint32_t width);

// Trims ASCII white space on both sides.
std::string Trim(std::string_view s);

}  // namespace relvan
