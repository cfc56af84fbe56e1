/*
 * Fills message and call records field by field, looking up each field by name in the image layout
 * tables, so that offsets and widths come from one place. Put stores a 32-bit value at the field's
 * offset, and PutText writes UTF-8 text into the field's fixed width. The record handed in must
 * already be zeroed.
 */
#include "sim/records.h"

#include "model/bytes.h"
#include "model/image_layout.h"
#include "model/text_codec.h"

namespace relvan::sim {
namespace {

// The lookup result is dereferenced without a check, so every name used here must exist in the
// table passed in.
template <size_t N>
void Put(uint8_t* rec, const std::array<Field, N>& t, std::string_view name, uint32_t v) {
  PutU32(rec + FindField(t, name)->offset, v);
}
template <size_t N>
void PutText(uint8_t* rec, const std::array<Field, N>& t, std::string_view name, std::string_view utf8) {
  const Field& f = *FindField(t, name);
  WriteTextField(rec + f.offset, f.width, utf8);
}

}  // namespace

void WriteMessageRecord(uint8_t* rec, const Message& m) {
  Put(rec, layout::message::kFields, "message_type", m.type);
  Put(rec, layout::message::kFields, "read_flag", m.unread);
  Put(rec, layout::message::kFields, "call_type", m.callType);
  PutText(rec, layout::message::kFields, "caller_number", m.caller);
  PutText(rec, layout::message::kFields, "called_number", m.called);
  PutText(rec, layout::message::kFields, "sending_time", m.time);
  PutText(rec, layout::message::kFields, "content", m.content);
}

void WriteCallRecord(uint8_t* rec, const Call& c) {
  Put(rec, layout::call_record::kFields, "call_type", c.type);
  PutText(rec, layout::call_record::kFields, "caller_number", c.caller);
  PutText(rec, layout::call_record::kFields, "called_number", c.called);
  PutText(rec, layout::call_record::kFields, "time", c.time);
}

}  // namespace relvan::sim
