#pragma once
// What is wrong or doubtful in a settings image before it goes to a radio: each finding
// with its severity and its place (section, record, field), in the section and field
// names of relvan-cli dump. Errors are what the radio cannot use; warnings are what a
// user probably did not mean.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings_image.h"

namespace relvan {

struct Finding {
  enum class Severity { Error, Warning };
  enum class Kind {
    UnknownBand,          // the band byte names no band
    FrequencyOutOfBand,   // a channel frequency outside the band
    MemberWithoutChannel, // a zone or scan list member that names no channel (a warning)
    MissingContact,       // a channel's contact is not in the contact table
    DuplicateName,        // two channels, contacts or zones with one name
    CountBeyondTable,     // a count word above its table's capacity
  };
  Severity severity;
  Kind kind;
  std::string section;           // "digital_channels"
  std::optional<uint32_t> record;
  std::string field;             // "rx_frequency"; empty for the whole record
  std::string value;             // what is there ("500.00000", "contact 17", the name)
  std::optional<uint32_t> other; // the record it clashes with (duplicates)
};

std::vector<Finding> CheckImage(const SettingsImage& image);

bool HasErrors(const std::vector<Finding>& findings);
// "digital_channels[3].rx_frequency" (the place as dump and diff name it).
std::string PlaceText(const Finding& f);
// One line: "error: digital_channels[3].rx_frequency: 500.00000 MHz is outside the band
// 400-470 MHz" (rule C: Chinese for "0", English otherwise).
std::string FindingText(const Finding& f, std::string_view lang);

}  // namespace relvan
