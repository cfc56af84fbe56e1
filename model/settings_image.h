#pragma once
// The settings image: the one 239,864-byte block that holds the whole editable
// configuration. Its byte layout is also the *.bin settings file format, so every
// offset here binds the file layout.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/bytes.h"
#include "model/field_table.h"

namespace relvan {

inline constexpr uint32_t kImageSize = 239864;  // 0x3a8f8

// Region map. Offsets from the first byte of the image.
namespace img {
inline constexpr uint32_t kGeneral = 0x00000;          // 0x18 bytes, general settings
inline constexpr uint32_t kGeneralSize = 0x18;
inline constexpr uint32_t kLoneWorker = 0x00018;       // 0x28 bytes, lone worker / man down / emergency
inline constexpr uint32_t kLoneWorkerSize = 0x28;
inline constexpr uint32_t kDigitalChannels = 0x00040;  // 512 x 60
inline constexpr uint32_t kDigitalStride = 60;
inline constexpr uint32_t kAnalogChannels = 0x07840;   // 512 records at a stride of 64, 60 used
inline constexpr uint32_t kAnalogStride = 64;
inline constexpr uint32_t kAnalogUsed = 0x3c;          // bytes 0x3c..0x3f of a record are never written
inline constexpr uint32_t kChannelCapacity = 512;
inline constexpr uint32_t kZones = 0x0f83c;            // 32 x 434
inline constexpr uint32_t kZoneStride = 434;
inline constexpr uint32_t kZoneCapacity = 32;
inline constexpr uint32_t kGroupContactCount = 0x12e7c;   // u32
inline constexpr uint32_t kGroupContacts = 0x12e80;       // 512 x 52
inline constexpr uint32_t kGroupContactStride = 52;
inline constexpr uint32_t kPrivateContactCount = 0x19680; // u32
inline constexpr uint32_t kPrivateContacts = 0x19684;     // 512 x 36
inline constexpr uint32_t kPrivateContactStride = 36;
inline constexpr uint32_t kContactCapacity = 512;
inline constexpr uint32_t kRxGroupCount = 0x1de84;        // u8
inline constexpr uint32_t kRxGroups = 0x1de86;            // 8 x 66
inline constexpr uint32_t kRxGroupStride = 66;
inline constexpr uint32_t kRxGroupCapacity = 8;
inline constexpr uint32_t kMessages = 0x1e096;            // counters 0x1e096..0x1e099, tables from 0x1e09a
inline constexpr uint32_t kMessageInbox = 0x2459c;        // 50 x 628
inline constexpr uint32_t kMessageOutbox = 0x2c044;       // 50 x 628
inline constexpr uint32_t kMessageStride = 628;
inline constexpr uint32_t kMessageCapacity = 50;
inline constexpr uint32_t kCallLogCounts = 0x33aec;       // 3 x u8
inline constexpr uint32_t kCallLogs = 0x33af0;            // 3 lists x 50 x 100
inline constexpr uint32_t kCallLogListStride = 50 * 100;
inline constexpr uint32_t kCallLogStride = 100;
inline constexpr uint32_t kCallLogCapacity = 50;
inline constexpr uint32_t kScanListCount = 0x37588;       // u32
inline constexpr uint32_t kScanLists = 0x3758c;           // 6 x 410
inline constexpr uint32_t kScanListStride = 410;
inline constexpr uint32_t kScanListCapacity = 6;
inline constexpr uint32_t kIdentity = 0x37f28;            // 0xce bytes: identity, call timing, keys
inline constexpr uint32_t kIdentitySize = 0xce;
inline constexpr uint32_t kEncryptionKeys = 0x37ff6;      // 128 x 82
inline constexpr uint32_t kEncryptionKeyStride = 82;
inline constexpr uint32_t kBandCode = 0x3a8f6;            // u8: 0, 2 or 4
inline constexpr uint32_t kModeSwitch = 0x3a8f7;          // u8, general settings page
}  // namespace img

struct Region {
  std::string_view name;
  uint32_t offset;
  uint32_t size;
};

// The region map in file order. Regions that the map leaves open (the message
// tables, the reserved bytes) are listed so that the table covers the image.
inline constexpr std::array<Region, 21> kRegions{{
    {"general", img::kGeneral, 0x18},
    {"lone_worker", img::kLoneWorker, 0x28},
    {"digital_channels", img::kDigitalChannels, 512 * 60},
    {"analog_channels", img::kAnalogChannels, 511 * 64 + 0x3c},
    {"zones", img::kZones, 32 * 434},
    {"group_contact_count", img::kGroupContactCount, 4},
    {"group_contacts", img::kGroupContacts, 512 * 52},
    {"private_contact_count", img::kPrivateContactCount, 4},
    {"private_contacts", img::kPrivateContacts, 512 * 36},
    {"rx_group_count", img::kRxGroupCount, 1},
    {"rx_group_reserved", 0x1de85, 1},
    {"rx_groups", img::kRxGroups, 8 * 66},
    {"messages", img::kMessages, 0x33aec - 0x1e096},
    {"call_log_counts", img::kCallLogCounts, 3},
    {"call_log_reserved", 0x33aef, 1},
    {"call_logs", img::kCallLogs, 3 * 50 * 100},
    {"scan_list_count", img::kScanListCount, 4},
    {"scan_lists", img::kScanLists, 6 * 410},
    {"identity", img::kIdentity, 0xce},
    {"encryption_keys", img::kEncryptionKeys, 128 * 82},
    {"band_and_mode", img::kBandCode, 2},
}};

constexpr bool RegionsTile(const auto& regions, uint32_t size) {
  uint32_t end = 0;
  for (const Region& r : regions) {
    if (r.offset != end) return false;
    end = r.offset + r.size;
  }
  return end == size;
}
static_assert(RegionsTile(kRegions, kImageSize), "the region map must tile the image");
static_assert(img::kAnalogChannels + 511 * 64 + 64 == img::kZones + 4,
              "the reserved tail of analog record 511 overlaps the first 4 bytes of the zones");
static_assert(img::kMessageInbox + 50 * 628 <= img::kMessageOutbox);
static_assert(img::kMessageOutbox + 50 * 628 <= img::kCallLogCounts);
static_assert(img::kCallLogs + 3 * 5000 == img::kScanListCount);

// DigitalChannelRecord, 60 bytes; record i at 0x40 + 60 * i.
namespace dch {
inline constexpr std::array<Field, 16> kFields{{
    {"name", 0x00, 32, Enc::Text},
    {"rx_frequency", 0x20, 4, Enc::Bcd},
    {"tx_frequency", 0x24, 4, Enc::Bcd},
    {"rx_only", 0x28, 1, Enc::U8},
    {"color_code", 0x29, 1, Enc::U8},          // 0..15
    {"time_slot", 0x2a, 1, Enc::U8},           // 0 none (rx == tx), 1, 2
    {"contact_type", 0x2b, 1, Enc::U8},        // 0 group call, 1 private call
    {"contact", 0x2c, 4, Enc::U32},            // index into the group or private contact table
    {"access_mode", 0x30, 1, Enc::U8},
    {"reserved_31", 0x31, 1, Enc::Reserved},
    {"rx_group_list", 0x32, 1, Enc::U8},
    {"auto_scan", 0x33, 1, Enc::U8},
    {"scan_list", 0x34, 1, Enc::U8},
    {"encryption", 0x35, 1, Enc::U8},          // 0 disabled, 1 enabled
    {"encryption_key", 0x36, 1, Enc::U8},
    {"reserved_37", 0x37, 5, Enc::Reserved},
}};
static_assert(FieldsCover(kFields, 60));
inline constexpr uint32_t kName = 0x00, kNameWidth = 32, kRx = 0x20, kTx = 0x24, kRxOnly = 0x28,
                          kColorCode = 0x29, kTimeSlot = 0x2a, kContactType = 0x2b, kContact = 0x2c,
                          kAccessMode = 0x30, kRxGroupList = 0x32, kAutoScan = 0x33, kScanList = 0x34,
                          kEncryption = 0x35, kEncryptionKey = 0x36;
}  // namespace dch

// AnalogChannelRecord, 64-byte stride; bytes 0x3c..0x3f are reserved and never written.
namespace ach {
inline constexpr std::array<Field, 14> kFields{{
    {"name", 0x00, 32, Enc::Text},
    {"rx_frequency", 0x20, 4, Enc::Bcd},
    {"tx_frequency", 0x24, 4, Enc::Bcd},
    {"rx_only", 0x28, 1, Enc::U8},
    {"reserved_29", 0x29, 3, Enc::Reserved},
    {"bandwidth", 0x2c, 4, Enc::U32},          // 0 wide; narrow: 2 (single page) or 1 (list page)
    {"noise_reduction", 0x30, 4, Enc::U32},    // 0..8
    {"tail_reversal", 0x34, 1, Enc::U8},       // 0 none, 1 = 120 degrees, 2 = 180 degrees
    {"reserved_35", 0x35, 1, Enc::Reserved},
    {"rx_tone", 0x36, 2, Enc::Tone},
    {"tx_tone", 0x38, 2, Enc::Tone},
    {"auto_scan", 0x3a, 1, Enc::U8},
    {"scan_list", 0x3b, 1, Enc::U8},
    {"reserved_3c", 0x3c, 4, Enc::Reserved},   // never written: overlaps zone 1 for record 511
}};
static_assert(FieldsCover(kFields, 64));
inline constexpr uint32_t kName = 0x00, kNameWidth = 32, kRx = 0x20, kTx = 0x24, kRxOnly = 0x28,
                          kBandwidth = 0x2c, kNoiseReduction = 0x30, kTailReversal = 0x34,
                          kRxTone = 0x36, kTxTone = 0x38, kAutoScan = 0x3a, kScanList = 0x3b;
}  // namespace ach

class SettingsImage {
 public:
  SettingsImage() { bytes_.fill(0); }

  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  static constexpr uint32_t size() { return kImageSize; }
  uint8_t* at(uint32_t off) { return bytes_.data() + off; }
  const uint8_t* at(uint32_t off) const { return bytes_.data() + off; }

  uint8_t u8(uint32_t off) const { return bytes_[off]; }
  uint16_t u16(uint32_t off) const { return GetU16(at(off)); }
  uint32_t u32(uint32_t off) const { return GetU32(at(off)); }
  void setU8(uint32_t off, uint8_t v) { bytes_[off] = v; }
  void setU16(uint32_t off, uint16_t v) { PutU16(at(off), v); }
  void setU32(uint32_t off, uint32_t v) { PutU32(at(off), v); }

  // Text fields in the code page (see text_codec.h); UTF-8 on this side.
  std::string text(uint32_t off, uint32_t width) const;
  void setText(uint32_t off, uint32_t width, std::string_view utf8);

  uint8_t bandCode() const { return bytes_[img::kBandCode]; }
  void setBandCode(uint8_t v) { bytes_[img::kBandCode] = v; }

  // All bytes zero except BandCode (before a device read is converted).
  void ClearKeepBand() {
    const uint8_t band = bandCode();
    bytes_.fill(0);
    setBandCode(band);
  }

  bool operator==(const SettingsImage& o) const { return bytes_ == o.bytes_; }

  static constexpr uint32_t DigitalOffset(uint32_t i) { return img::kDigitalChannels + img::kDigitalStride * i; }
  static constexpr uint32_t AnalogOffset(uint32_t i) { return img::kAnalogChannels + img::kAnalogStride * i; }

 private:
  std::array<uint8_t, kImageSize> bytes_;
};

// Typed view of one DigitalChannelRecord.
class DigitalChannelRecord {
 public:
  DigitalChannelRecord(SettingsImage& im, uint32_t index) : im_(im), base_(SettingsImage::DigitalOffset(index)) {}
  bool present() const { return im_.u8(base_ + dch::kName) != 0; }
  std::string name() const { return im_.text(base_ + dch::kName, dch::kNameWidth); }
  void setName(std::string_view utf8) { im_.setText(base_ + dch::kName, dch::kNameWidth, utf8); }
  uint32_t rx() const { return im_.u32(base_ + dch::kRx); }
  uint32_t tx() const { return im_.u32(base_ + dch::kTx); }
  void setRx(uint32_t bcd) { im_.setU32(base_ + dch::kRx, bcd); }
  void setTx(uint32_t bcd) { im_.setU32(base_ + dch::kTx, bcd); }
  uint8_t get(uint32_t field) const { return im_.u8(base_ + field); }
  void set(uint32_t field, uint8_t v) { im_.setU8(base_ + field, v); }
  uint32_t contact() const { return im_.u32(base_ + dch::kContact); }
  void setContact(uint32_t v) { im_.setU32(base_ + dch::kContact, v); }
  uint8_t* bytes() { return im_.at(base_); }
  void clear() { std::memset(im_.at(base_), 0, img::kDigitalStride); }

 private:
  SettingsImage& im_;
  uint32_t base_;
};

// Typed view of one AnalogChannelRecord. Only bytes 0x00..0x3b are ever written.
class AnalogChannelRecord {
 public:
  AnalogChannelRecord(SettingsImage& im, uint32_t index) : im_(im), base_(SettingsImage::AnalogOffset(index)) {}
  bool present() const { return im_.u8(base_ + ach::kName) != 0; }
  std::string name() const { return im_.text(base_ + ach::kName, ach::kNameWidth); }
  void setName(std::string_view utf8) { im_.setText(base_ + ach::kName, ach::kNameWidth, utf8); }
  uint32_t rx() const { return im_.u32(base_ + ach::kRx); }
  uint32_t tx() const { return im_.u32(base_ + ach::kTx); }
  void setRx(uint32_t bcd) { im_.setU32(base_ + ach::kRx, bcd); }
  void setTx(uint32_t bcd) { im_.setU32(base_ + ach::kTx, bcd); }
  uint8_t get(uint32_t field) const { return im_.u8(base_ + field); }
  void set(uint32_t field, uint8_t v) { im_.setU8(base_ + field, v); }
  uint32_t u32(uint32_t field) const { return im_.u32(base_ + field); }
  void setU32(uint32_t field, uint32_t v) { im_.setU32(base_ + field, v); }
  uint16_t tone(uint32_t field) const { return im_.u16(base_ + field); }
  void setTone(uint32_t field, uint16_t v) { im_.setU16(base_ + field, v); }
  uint8_t* bytes() { return im_.at(base_); }
  // Clears the 60 used bytes; the reserved tail stays as it is.
  void clear() { std::memset(im_.at(base_), 0, img::kAnalogUsed); }
  // Copies the 60 used bytes of another record.
  void copyFrom(const AnalogChannelRecord& o) { std::memmove(im_.at(base_), o.im_.at(o.base_), img::kAnalogUsed); }

 private:
  SettingsImage& im_;
  uint32_t base_;
};

// Number of leading records whose name reads as non-empty text (SettingsImage::text),
// as the main view's tree lists them.
uint32_t CountLeadingDigital(const SettingsImage& im);
uint32_t CountLeadingAnalog(const SettingsImage& im);

}  // namespace relvan
