#include "model/text_codec.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <vector>

namespace relvan {
namespace {

// Set once at start-up, before any conversion runs.
std::string g_codePage = "GBK";

bool CodePageKnown(const std::string& name) {
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == (iconv_t)-1) return false;
  iconv_close(cd);
  return true;
}

// Opening a converter costs far more than converting one short field, and a page load
// converts thousands: the converters stay open, one per direction and code page.
class Converters {
 public:
  ~Converters() {
    for (const Entry& e : open_) iconv_close(e.cd);
  }
  // A converter in its initial state, or (iconv_t)-1.
  iconv_t Get(const char* to, const char* from) {
    for (const Entry& e : open_)
      if (e.to == to && e.from == from) {
        iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
        return e.cd;
      }
    iconv_t cd = iconv_open(to, from);
    if (cd != (iconv_t)-1) open_.push_back({to, from, cd});
    return cd;
  }

 private:
  struct Entry {
    std::string to, from;
    iconv_t cd;
  };
  std::vector<Entry> open_;
};

// Converts with iconv; on an invalid sequence skips one input byte, on an
// incomplete sequence at the end stops.
std::string Convert(const char* to, const char* from, std::string_view in, bool* ok) {
  static thread_local Converters converters;
  std::string out;
  iconv_t cd = converters.Get(to, from);
  if (cd == (iconv_t)-1) {
    if (ok) *ok = false;
    return out;
  }
  std::vector<char> buf(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buf.data();
    size_t room = buf.size();
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf.data(), dst - buf.data());
    if (r != (size_t)-1) break;
    if (errno == E2BIG) continue;
    if (ok) *ok = false;
    if (errno == EINVAL) break;  // incomplete character at the end
    // EILSEQ: skip one whole UTF-8 character when encoding, one byte when decoding.
    size_t skip = 1;
    if (std::strcmp(from, "UTF-8") == 0) {
      unsigned char c = static_cast<unsigned char>(*src);
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (skip > left) skip = left;
    }
    src += skip;
    left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

bool SetCodePage(const std::string& name) {
  if (!CodePageKnown(name)) return false;
  g_codePage = name;
  return true;
}

const std::string& CodePage() { return g_codePage; }

std::string ToCodePage(std::string_view utf8, bool* ok) {
  if (ok) *ok = true;
  return Convert(CodePage().c_str(), "UTF-8", utf8, ok);
}

std::string FromCodePage(std::string_view bytes) { return Convert("UTF-8", CodePage().c_str(), bytes, nullptr); }

std::string Trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  size_t b = 0, e = s.size();
  while (b < e && ws(s[b])) ++b;
  while (e > b && ws(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

void WriteTextField(uint8_t* field, uint32_t width, std::string_view utf8) {
  const std::string bytes = ToCodePage(utf8);
  std::memset(field, 0, width);
  std::memcpy(field, bytes.data(), bytes.size() < width ? bytes.size() : width);
}

std::string ReadTextField(const uint8_t* field, uint32_t width) {
  // Same as copying into a zeroed buffer one byte longer: the text ends at the
  // first zero or at the field width.
  uint32_t n = 0;
  while (n < width && field[n] != 0) ++n;
  return Trim(FromCodePage(std::string_view(reinterpret_cast<const char*>(field), n)));
}

}  // namespace relvan
