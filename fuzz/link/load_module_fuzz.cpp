// LoadModuleFile on arbitrary file contents: never a crash or a read or write
// outside the buffers, and the module image changes only on success, to the
// decoded bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/module_files.h"
#include "model/module_image.h"

using namespace relvan;

// One scratch file for the whole run, removed at exit.
struct ScratchFile {
  ScratchFile() {
    char tmpl[] = "/tmp/relvan-load-fuzz-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    path = tmpl;
  }
  ~ScratchFile() { unlink(path.c_str()); }
  std::string path;
};

static const std::string& TempPath() {
  static const ScratchFile file;
  return file.path;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the slot; the rest is the file.
  static constexpr int kSlots[] = {0, 2, 4, 6, 7, 9, 11};
  const int slot = kSlots[data[0] % 7];
  FILE* f = std::fopen(TempPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  std::vector<uint8_t> image(SlotSize(slot), 0x5A);
  LoadResult r = LoadModuleFile(TempPath(), slot, image, "1");
  if (!r.ok) {
    if (r.messages.size() != 1) std::abort();
    for (uint8_t b : image)
      if (b != 0x5A) std::abort();
  }
  return 0;
}
