/*
 * Turns the simulator's command line into SimOptions. Options that take a value are looked up in a
 * table of handlers; small helpers build those handlers, each checking a range or format, storing
 * into one field and leaving a message in a shared error string. Flags sit in a second table.
 * Request sets become inclusive number pairs. Parsing stops at the first error or at --help.
 */
#include "sim/options.h"

#include <charconv>
#include <functional>
#include <map>

namespace relvan::sim {
namespace {

// The whole text must be decimal digits that fit in 64 bits: empty text, a sign, trailing
// characters or overflow give nullopt.
std::optional<uint64_t> ParseNumber(std::string_view s) {
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A character the "cpsinit" reply can carry as it is: printable ASCII, never the flag '~'.
bool PlainChar(char c) { return c >= 0x20 && c < 0x7f && c != '~'; }

}  // namespace

// The loop runs while pos <= size, so empty text or a trailing comma leaves an empty last item
// that fails to parse: "" and "3," are both rejected.
std::optional<RequestSet> RequestSet::Parse(const std::string& text) {
  RequestSet set;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    if (comma == std::string::npos) comma = text.size();
    std::string_view item(text.data() + pos, comma - pos);
    size_t dash = item.find('-');
    std::optional<uint64_t> lo, hi;
    if (dash == std::string_view::npos) {
      lo = hi = ParseNumber(item);
    } else {
      lo = ParseNumber(item.substr(0, dash));
      // A dash at the end means open-ended: "12-" becomes (12, UINT64_MAX).
      hi = dash + 1 == item.size() ? std::optional<uint64_t>(UINT64_MAX) : ParseNumber(item.substr(dash + 1));
    }
    // Zero cannot start a range since requests count from 1; "-5" fails on its empty start and
    // "9-4" because it runs backwards.
    if (!lo || !hi || *lo == 0 || *hi < *lo) return std::nullopt;
    set.ranges_.emplace_back(*lo, *hi);
    // After the last item comma equals size, so pos becomes size + 1 and the loop ends.
    pos = comma + 1;
  }
  return set;
}

// Linear search over the ranges; overlapping or repeated ranges do no harm.
bool RequestSet::Contains(uint64_t n) const {
  for (auto [lo, hi] : ranges_)
    if (n >= lo && n <= hi) return true;
  return false;
}

// Cuts to 26 characters and pads with blanks: a 16-character text gets 10 blanks.
std::string SoftwareField(const std::string& text) {
  std::string f = text.substr(0, kSoftwareVersionLength);
  f.resize(kSoftwareVersionLength, ' ');
  return f;
}

std::string SimUsage() {
  return R"(Usage: relvan-sim [options]
A virtual Relvan radio on a pseudo-terminal. Prints the terminal's path on the first
line of standard output and answers the programming tool until SIGINT or SIGTERM.

  --link PATH          also make a symbolic link PATH to the terminal
  --image FILE.bin     take the modules from this settings file (otherwise empty)
  --save DIR           write the modules received by a write to DIR (module_<slot>.bin)
                       and, at the end of the write, settings.bin made of them
  --band 0|2|4         band reported to "cpsinit" (default: the image's band, else 4)
  --hardware C         hardware version character (default 1)
  --software TEXT      software version, up to 26 characters (default RELVAN-SIM V1.00)
  --password           ask for a password (once; the next "cpsinit" is let through)
  --pace BAUD          emulate a line of BAUD 8N1 in both directions (default 115200;
                       0: as fast as the terminal goes)
  --verbose            log every request and reply on standard error
Faults (requests are the messages the radio answers, counted from 1; SET is a list
such as 5 or 3,7 or 4-9 or 12-):
  --silent-after N     answer the first N requests, then fall silent
  --drop SET           leave these requests unanswered
  --bad-crc SET        send these replies with a corrupted check sequence
  --error SET          answer "ERROR" to these requests
  --noise N            send N bytes of line noise before each reply
  --split K            cut each reply into K pieces...
  --split-pause MS     ...with MS milliseconds between them (default 120)
  --vanish-after N     close the terminal after answering request N, then exit
  --band-char C        report the band character C (e.g. 9, an unknown band)
  --px-oversize        report a module length one byte larger than the slot to PX
  --px-length N        report the module length N to PX
)";
}

ParsedArgs ParseSimArgs(const std::vector<std::string>& args) {
  ParsedArgs out;
  SimOptions o;
  std::string error;

  // Every handler gets the option's name (for its message) and its value.
  using Handler = std::function<bool(const std::string&, const std::string&)>;
  // Gives the value only when it lies in min..max, otherwise writes a message naming the range.
  auto number = [&](const std::string& name, const std::string& v, uint64_t min,
                    uint64_t max) -> std::optional<uint64_t> {
    auto n = ParseNumber(v);
    if (!n || *n < min || *n > max) {
      error = name + ": not a number in " + std::to_string(min) + ".." + std::to_string(max) + ": " + v;
      return std::nullopt;
    }
    return n;
  };
  // The handler keeps a pointer to its field and a reference to number; both live as long as this
  // function, which is as long as the maps that hold the handlers.
  auto u32 = [&](uint32_t& target, uint64_t min, uint64_t max) -> Handler {
    return [&number, t = &target, min, max](const std::string& name, const std::string& v) {
      auto n = number(name, v, min, max);
      if (n) *t = uint32_t(*n);
      return n.has_value();
    };
  };
  // On failure this stores nullopt in the field, but the failure ends parsing anyway.
  auto count = [&](std::optional<uint64_t>& target) -> Handler {
    return [&number, t = &target](const std::string& name, const std::string& v) {
      *t = number(name, v, 0, UINT32_MAX);
      return t->has_value();
    };
  };
  auto set = [&](RequestSet& target) -> Handler {
    return [&error, t = &target](const std::string& name, const std::string& v) {
      auto s = RequestSet::Parse(v);
      if (!s) error = name + ": not a request set (e.g. 5, 3,7, 4-9, 12-): " + v;
      if (s) *t = *s;
      return s.has_value();
    };
  };
  // Exactly one character, and it must pass PlainChar.
  auto character = [&](const std::string& name, const std::string& v, char& target) {
    if (v.size() != 1 || !PlainChar(v[0])) {
      error = name + ": one printable ASCII character other than ~ expected: " + v;
      return false;
    }
    target = v[0];
    return true;
  };
  auto path = [&](std::string& target) -> Handler {
    return [t = &target](const std::string&, const std::string& v) {
      *t = v;
      // An empty path fails without a message, so the caller reports the generic "bad value".
      return !v.empty();
    };
  };

  const std::map<std::string, Handler> withValue{
      {"--link", path(o.linkPath)},
      {"--image", path(o.imagePath)},
      {"--save", path(o.saveDir)},
      {"--band",
       [&](const std::string& name, const std::string& v) {
         if (v != "0" && v != "2" && v != "4") {
           error = name + ": 0, 2 or 4 expected: " + v;
           return false;
         }
         // Stored as the number 0, 2 or 4, not as the character.
         o.band = uint8_t(v[0] - '0');
         return true;
       }},
      {"--hardware", [&](const std::string& name, const std::string& v) { return character(name, v, o.hardware); }},
      {"--software",
       [&](const std::string& name, const std::string& v) {
         for (char ch : v)
           if (!PlainChar(ch)) {
             error = name + ": printable ASCII other than ~ expected";
             return false;
           }
         // Length is checked only after every character has passed.
         if (v.size() > size_t(kSoftwareVersionLength)) {
           error = name + ": at most 26 characters";
           return false;
         }
         o.software = v;
         return true;
       }},
      {"--pace", u32(o.paceBaud, 0, 10000000)},
      {"--silent-after", count(o.silentAfter)},
      {"--drop", set(o.drop)},
      {"--bad-crc", set(o.badCrc)},
      {"--error", set(o.error)},
      {"--noise", u32(o.noise, 0, 4096)},
      {"--split", u32(o.split, 1, 64)},
      {"--split-pause", u32(o.splitPauseMs, 0, 60000)},
      {"--vanish-after", count(o.vanishAfter)},
      {"--band-char",
       [&](const std::string& name, const std::string& v) {
         char ch = 0;
         if (!character(name, v, ch)) return false;
         o.bandChar = ch;
         return true;
       }},
      {"--px-length",
       [&](const std::string& name, const std::string& v) {
         auto n = number(name, v, 0, UINT32_MAX);
         if (n) o.pxLength = uint32_t(*n);
         return n.has_value();
       }},
  };
  const std::map<std::string, std::function<void()>> flags{
      {"--password", [&] { o.password = true; }},
      {"--verbose", [&] { o.verbose = true; }},
      {"--px-oversize", [&] { o.pxOversize = true; }},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Only arguments beginning with "--" split at their first '=': "--pace=0" gives the name
    // "--pace" and the value "0".
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    // --help anywhere before an error wins and discards every other option.
    if (name == "--help" || name == "-h") {
      out.help = true;
      return out;
    }
    // A flag written with "=value" is not taken as a flag and falls through to the value table,
    // where "--verbose=1" ends as an unknown option.
    if (auto f = flags.find(name); f != flags.end() && !inlineValue) {
      f->second();
      continue;
    }
    auto h = withValue.find(name);
    if (h == withValue.end()) {
      out.error = "unknown option: " + args[i];
      return out;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        out.error = name + ": value missing";
        return out;
      }
      // The next argument is taken as the value even when it begins with "--".
      value = args[++i];
    }
    if (!h->second(name, value)) {
      // The handler's own message when it left one, otherwise a generic one.
      out.error = error.empty() ? name + ": bad value: " + value : error;
      return out;
    }
  }
  out.options = o;
  return out;
}

}  // namespace relvan::sim
