/*
 * Builds what the virtual radio holds at start: with no settings file, empty modules and no band;
 * with one, the file's modules from ImageToModules, then a fixed set of sample inbox and outbox
 * messages in module 9 and call records in three call lists of module 11. Both template helpers
 * write a 32-bit count and then that many fixed-size records back to back, so the count always
 * equals the number of records written.
 */
#include "sim/content.h"

#include <array>

#include "model/bytes.h"
#include "model/conversions.h"
#include "model/image_file.h"
#include "model/scan_lists.h"
#include "model/settings_image.h"
#include "sim/records.h"

namespace relvan::sim {
namespace {

// Module 9 and 11 entries have the layout of the inbox, outbox and call records of
// the settings image.
static_assert(mod9::kEntrySize == img::kMessageStride && mod11::kEntrySize == img::kCallLogStride);

// The array's size N is the count, so the stored count and the records written cannot disagree;
// record i starts at tableAt + i * kEntrySize.
template <size_t N>
void WriteMessages(ModuleImage m, uint32_t countAt, uint32_t tableAt, const std::array<Message, N>& list) {
  PutU32(m.data() + countAt, N);
  for (uint32_t i = 0; i < N; ++i) {
    uint8_t* rec = m.data() + tableAt + i * mod9::kEntrySize;
    WriteMessageRecord(rec, list[i]);
  }
}

// list picks one call list of module 11 (0, 1 and 2 below) and indexes both its count offset and
// its table offset with the same value.
template <size_t N>
void WriteCalls(ModuleImage m, int list, const std::array<Call, N>& calls) {
  PutU32(m.data() + mod11::kCounts[size_t(list)], N);
  for (uint32_t i = 0; i < N; ++i) {
    uint8_t* rec = m.data() + mod11::kLists[size_t(list)] + i * mod11::kEntrySize;
    WriteCallRecord(rec, calls[i]);
  }
}

}  // namespace

void FillSampleLogs(ModuleSet& modules) {
  ModuleImage m9 = modules.slot(9);
  WriteMessages(m9, mod9::kCount1, mod9::kTable1,
                std::array<Message, 3>{{
                    {1, 0, 1, "1001", "9001", "2024-05-17 08:02:11", "收到，马上到"},
                    {1, 1, 0, "1002", "1000", "2024-05-17 09:30:45", "Gate 3 is open"},
                    {0, 1, 1, "1003", "9001", "2024-05-17 10:15:00", "状态: 到达现场"},
                }});
  WriteMessages(m9, mod9::kCount2, mod9::kTable2,
                std::array<Message, 2>{{
                    {1, 0, 1, "1000", "9001", "2024-05-17 08:00:03", "全体集合"},
                    {1, 0, 0, "1000", "1002", "2024-05-17 09:31:20", "OK, on my way"},
                }});
  ModuleImage m11 = modules.slot(11);
  WriteCalls(m11, 0,
             std::array<Call, 3>{{
                 {0, "1001", "9001", "2024-05-17 07:58:40"},
                 {1, "1002", "1000", "2024-05-17 09:29:02"},
                 {2, "1003", "16777215", "2024-05-17 11:04:17"},
             }});
  WriteCalls(m11, 1,
             std::array<Call, 2>{{
                 {0, "1000", "9001", "2024-05-17 08:00:00"},
                 {1, "1000", "1003", "2024-05-17 10:20:33"},
             }});
  WriteCalls(m11, 2, std::array<Call, 1>{{{1, "1004", "1000", "2024-05-17 12:41:09"}}});
}

// error is written only when the file read fails; an empty path returns at once with empty modules
// and imageBand unset.
std::optional<InitialContent> LoadInitialContent(const std::string& imagePath, std::string* error) {
  InitialContent c;
  if (imagePath.empty()) return c;
  SettingsImage image;
  if (FileError e = ReadImageFile(imagePath, image); e != FileError::None) {
    *error = imagePath + ": " + std::string(FileErrorMessage(e, "1").text);
    return std::nullopt;
  }
  ConversionContext ctx;
  CountListsFromImage(image, ctx);
  // The radio holds the file's scan lists, as a write of the file would leave them.
  ctx.validScanListCount = int32_t(scan::LastListWithMembers(image));
  ImageToModules(image, ctx, c.modules);
  FillSampleLogs(c.modules);
  // imageBand is set only on this path, so it stays empty without a file.
  c.imageBand = image.bandCode();
  return c;
}

}  // namespace relvan::sim
