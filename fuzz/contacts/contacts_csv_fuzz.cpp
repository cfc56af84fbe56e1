// Arbitrary text as a contacts CSV file, imported into an image whose channels and
// receive groups name its contacts. Either every line is taken or the image is left as
// it was; a taken file leaves tables without gaps, counts that match them, unique names
// and references that stay inside the tables.
//
// ctest runs it for 10 s. A longer run (sanitizer build with clang):
//   mkdir -p /tmp/contacts_corpus
//   build-asan/fuzz/contacts_csv_fuzz /tmp/contacts_corpus -max_total_time=180
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

#include "model/contacts.h"

using namespace relvan;
using namespace relvan::contacts;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::unique_ptr<SettingsImage> Start() {
  auto im = std::make_unique<SettingsImage>();
  WriteAllCallRecord(*im, "0");
  for (uint32_t i = 1; i <= 4; ++i) WriteRow(*im, Table::Group, i, "组呼", "g" + std::to_string(i), "1");
  for (uint32_t i = 0; i < 3; ++i) WriteRow(*im, Table::Private, i, "", "p" + std::to_string(i), "2");
  im->setU32(img::kGroupContactCount, 5);
  im->setU32(img::kPrivateContactCount, 3);
  for (uint32_t i = 0; i < 6; ++i) {
    DigitalChannelRecord ch(*im, i);
    ch.setName("c" + std::to_string(i));
    ch.set(dch::kContactType, uint8_t(i % 2));
    ch.setContact(i % 4);
  }
  SetMembers(*im, 0, {0, 1, 2, 3, 4, 512, 513, 514});
  return im;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<SettingsImage> start = Start();
  auto im = std::make_unique<SettingsImage>(*start);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ImportResult r = ImportCsv(*im, text, size % 2 ? "0" : "1");
  if (!r.ok()) {
    Check(*im == *start);
    return 0;
  }
  const uint32_t groups = Rows(*im, Table::Group), privates = Rows(*im, Table::Private);
  Check(groups == r.groups + 1 && StoredCount(*im, Table::Group) == groups);
  Check(privates == r.privates && StoredCount(*im, Table::Private) == privates);
  for (Table t : {Table::Group, Table::Private}) {
    const std::vector<std::string> names = Names(*im, t);
    Check(std::set<std::string>(names.begin(), names.end()).size() == names.size());
  }
  for (uint32_t i = 0; i < 6; ++i) {
    DigitalChannelRecord ch(*im, i);
    Check(ch.contact() < (ch.get(dch::kContactType) == 0 ? groups : privates));
  }
  for (uint16_t code : Members(*im, 0))
    Check(code < 512 ? code < groups : code - 512u < privates);
  return 0;
}
