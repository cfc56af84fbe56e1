#pragma once
// Message and call records as the radio keeps them in modules 9 and 11: the layouts
// of the settings image's inbox, outbox and call list records.
#include <cstdint>

namespace relvan::sim {

struct Message {
  uint32_t type;      // 0 status message, 1 short message
  uint32_t unread;    // 0 read
  uint32_t callType;  // 0 private call, else group call
  const char* caller;
  const char* called;
  const char* time;
  const char* content;
};
struct Call {
  uint32_t type;  // 0 group call, 1 private call, 2 all call
  const char* caller;
  const char* called;
  const char* time;
};

// Fill a zeroed 628-byte message record or 100-byte call record (texts in UTF-8).
void WriteMessageRecord(uint8_t* record, const Message& m);
void WriteCallRecord(uint8_t* record, const Call& c);

}  // namespace relvan::sim
