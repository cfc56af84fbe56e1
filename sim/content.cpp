#include "sim/content.h"

#include <array>

#include "model/bytes.h"
#include "model/conversions.h"
#include "model/image_file.h"
#include "model/settings_image.h"
#include "model/text_codec.h"

namespace relvan::sim {
namespace {

// The message record (628 bytes) and call record (100 bytes) as the radio keeps them;
// the same layouts as the inbox, outbox and call list records of the settings image.
namespace msg {
inline constexpr std::array<Field, 9> kFields{{
    {"number", 0, 4, Enc::U32},
    {"type", 4, 4, Enc::U32},       // 0 status message, 1 short message
    {"unread", 8, 4, Enc::U32},     // 0 read
    {"call_type", 12, 4, Enc::U32}, // 0 private call, else group call
    {"reserved_16", 16, 8, Enc::Reserved},
    {"caller", 24, 20, Enc::Text},
    {"called", 44, 20, Enc::Text},
    {"reserved_64", 64, 20, Enc::Reserved},
    {"time", 84, 32, Enc::Text},
}};
static_assert(FieldsFit(kFields, mod9::kEntrySize));
inline constexpr uint32_t kContent = 116, kContentWidth = 512;
static_assert(kContent + kContentWidth == mod9::kEntrySize);
}  // namespace msg

namespace call {
inline constexpr std::array<Field, 6> kFields{{
    {"number", 0, 4, Enc::U32},
    {"type", 4, 4, Enc::U32},  // 0 group call, 1 private call, 2 all call
    {"caller", 8, 20, Enc::Text},
    {"called", 28, 20, Enc::Text},
    {"reserved_48", 48, 20, Enc::Reserved},
    {"time", 68, 32, Enc::Text},
}};
static_assert(FieldsCover(kFields, mod11::kEntrySize));
}  // namespace call

struct Message {
  uint32_t type, unread, callType;
  const char* caller;
  const char* called;
  const char* time;
  const char* content;
};
struct Call {
  uint32_t type;
  const char* caller;
  const char* called;
  const char* time;
};

template <size_t N>
void Put(uint8_t* rec, const std::array<Field, N>& t, std::string_view name, uint32_t v) {
  PutU32(rec + FindField(t, name)->offset, v);
}
template <size_t N>
void PutText(uint8_t* rec, const std::array<Field, N>& t, std::string_view name, std::string_view utf8) {
  const Field& f = *FindField(t, name);
  WriteTextField(rec + f.offset, f.width, utf8);
}

template <size_t N>
void WriteMessages(ModuleImage m, uint32_t countAt, uint32_t tableAt, const std::array<Message, N>& list) {
  PutU32(m.data() + countAt, N);
  for (uint32_t i = 0; i < N; ++i) {
    uint8_t* rec = m.data() + tableAt + i * mod9::kEntrySize;
    const Message& x = list[i];
    Put(rec, msg::kFields, "number", i);
    Put(rec, msg::kFields, "type", x.type);
    Put(rec, msg::kFields, "unread", x.unread);
    Put(rec, msg::kFields, "call_type", x.callType);
    PutText(rec, msg::kFields, "caller", x.caller);
    PutText(rec, msg::kFields, "called", x.called);
    PutText(rec, msg::kFields, "time", x.time);
    WriteTextField(rec + msg::kContent, msg::kContentWidth, x.content);
  }
}

template <size_t N>
void WriteCalls(ModuleImage m, int list, const std::array<Call, N>& calls) {
  PutU32(m.data() + mod11::kCounts[size_t(list)], N);
  for (uint32_t i = 0; i < N; ++i) {
    uint8_t* rec = m.data() + mod11::kLists[size_t(list)] + i * mod11::kEntrySize;
    Put(rec, call::kFields, "number", i);
    Put(rec, call::kFields, "type", calls[i].type);
    PutText(rec, call::kFields, "caller", calls[i].caller);
    PutText(rec, call::kFields, "called", calls[i].called);
    PutText(rec, call::kFields, "time", calls[i].time);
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
  ImageToModules(image, ctx, c.modules);
  FillSampleLogs(c.modules);
  c.imageBand = image.bandCode();
  return c;
}

}  // namespace relvan::sim
