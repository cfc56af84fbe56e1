// A settings file of any content, read as the window and relvan-cli read it: the
// read itself (a short file changes nothing), then one piece of what a loaded file
// drives without the pages: the counts of the lists with the conversion into the
// modules for a write and back, or the command line's dump of a section or its diff
// against the template (its JSON must stay valid).
//
// The first byte picks the form: even, the rest is the file as it is (short files
// included); odd, the default template with the bytes after the next four written
// over it from the offset those four give (so edits of a real file are tried).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/render.h"
#include "model/conversions.h"
#include "model/defaults.h"
#include "model/image_file.h"
#include "tests/cli/json_read.h"

using namespace relvan;

namespace {

// One scratch file for the whole run, removed at exit.
struct ScratchFile {
  ScratchFile() {
    char tmpl[] = "/tmp/relvan-settings-fuzz-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    path = tmpl;
  }
  ~ScratchFile() { unlink(path.c_str()); }
  std::string path;
};

const std::string& TempPath() {
  static const ScratchFile file;
  return file.path;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static auto templ = [] {
    auto im = std::make_unique<SettingsImage>();
    ApplyTemplateDefaults(*im);
    return im;
  }();
  std::vector<uint8_t> file;
  if (data[0] & 1) {
    if (size < 5) return 0;
    file.assign(templ->data(), templ->data() + kImageSize);
    uint32_t at = (uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24) %
                  kImageSize;
    for (size_t i = 5; i < size; ++i) file[(at + i - 5) % kImageSize] = data[i];
  } else {
    file.assign(data + 1, data + size);
  }
  if (FILE* f = std::fopen(TempPath().c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  } else {
    return 0;
  }

  static SettingsImage image;
  image = *templ;
  const FileError e = ReadImageFile(TempPath(), image);
  if (file.size() < kImageSize) {
    Check(e == FileError::Read);
    Check(image == *templ);
    return 0;
  }
  Check(e == FileError::None);
  Check(std::memcmp(image.data(), file.data(), kImageSize) == 0);

  // One piece of work per input, picked by the first byte (a dump of the whole image
  // takes too long to be done for every input).
  const unsigned work = (data[0] >> 1) & 3;
  if (work == 0) {
    ConversionContext ctx = cli::ContextForFile(image);
    static ModuleSet modules;
    ImageToModules(image, ctx, modules);
    static SettingsImage back;
    back = SettingsImage();
    back.setBandCode(image.bandCode());
    ModulesToImage(modules, back, ctx, (data[0] & 0x80) ? "1" : "0");
  } else if (work == 3) {
    (void)cli::DiffText(*templ, image);
    Check(jsonread::Parse(cli::DiffJson(*templ, image, "a.bin", "b.bin")).has_value());
  } else {
    // One section, every record of it (reserved bytes included) when bit 7 is set.
    cli::DumpOptions opt;
    opt.file = "fuzz.bin";
    opt.all = (data[0] & 0x80) != 0;
    opt.sections.push_back(&kSections[(data[0] >> 3 & 0x0F) % kSections.size()]);
    if (work == 1)
      (void)cli::DumpText(image, opt);
    else
      Check(jsonread::Parse(cli::DumpJson(image, opt)).has_value());
  }
  return 0;
}
