/*
 * Translates between the radio's module blocks and the settings image in both directions, one
 * section at a time. ModulesToImage reads module slots 0, 2, 4, 6, 9 and 11 into the image.
 * ImageToModules writes slot 0 over its existing bytes, rebuilds slots 2, 4, 6 and 7 from cleared
 * buffers, and sends no messages, call logs or analog channels. Every count taken from one side
 * passes through a Bounder, which records each clip in the returned ConversionReport.
 * ConversionContext carries values the image cannot hold from the read to the write, and it also
 * holds the channel and zone counts that CountListsFromImage sets.
 */
#include "model/conversions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "model/bytes.h"
#include "model/conv_image_fields.h"
#include "model/digital_channels.h"
#include "model/encodings.h"
#include "model/lang.h"
#include "model/text_codec.h"
#include "model/zones.h"

namespace relvan {
namespace {

// Message table counters: one byte each for the inbox and the outbox.
constexpr uint32_t kInboxCount = img::kMessages + 2;   // 0x1e098
constexpr uint32_t kOutboxCount = img::kMessages + 3;  // 0x1e099
static_assert(kInboxCount == 0x1e098 && kOutboxCount == 0x1e099);

// Avoidance threshold in dBm for the image codes 0..6.
constexpr std::array<int32_t, 7> kAvoidanceDbm{-80, -90, -100, -110, -120, -130, -140};
// Scan access threshold: image codes 0..40 stand for -80 .. -120 dB.
constexpr uint8_t kScanAccessMaxCode = 40;
// Key character codes "0".."X" map back to 0..20; every other code is key 21.
constexpr uint8_t kOtherKey = mod4::kKeyEntries - 1;

// The two contact tables, as the module and the image hold them. A table's capacity is
// the smaller of the two: the module has room for 500 private entries only (its group
// count follows at once), the image for 512 group contacts.
constexpr uint32_t kPrivateType = 0, kGroupType = 1;
// Describes one contact table in both layouts, so a single loop converts both tables in each
// direction; capacity bounds the count word on both sides.
struct ContactTable {
  std::string_view name;
  uint32_t type;  // ContactEntry type word
  uint32_t capacity;
  uint32_t moduleCount, moduleEntries;
  // These are the image offsets of the table's count word and first record, and the distance
  // between records.
  uint32_t imageCount, imageRecords, stride;
  uint32_t name16, digits;  // record offsets of the name and the number
};
// The private table comes first, then the group table, and both contact loops visit them in this
// order.
constexpr ContactTable kContactTables[] = {
    {"private contacts", kPrivateType, std::min(mod6::kPrivateEntries, img::kContactCapacity), mod6::kPrivateCount,
     mod6::kPrivate, img::kPrivateContactCount, img::kPrivateContacts, img::kPrivateContactStride, prv_rec::kName,
     prv_rec::kDigits},
    {"group contacts", kGroupType, std::min(mod6::kGroupEntries, img::kContactCapacity), mod6::kGroupCount,
     mod6::kGroup, img::kGroupContactCount, img::kGroupContacts, img::kGroupContactStride, grp_rec::kName,
     grp_rec::kDigits},
};

// Clips a count to a capacity and appends each clip to the report with the table name, the given
// count and the capacity. For example, a count of 600 against a capacity of 512 is reported and
// 512 is returned.
class Bounder {
 public:
  explicit Bounder(ConversionReport& r) : report_(r) {}
  uint32_t operator()(std::string_view table, uint32_t given, uint32_t capacity) {
    if (given <= capacity) return given;
    report_.bounded.push_back({table, given, capacity});
    return capacity;
  }
  // A signed count: below zero it stands for no entries.
  uint32_t operator()(std::string_view table, int32_t given, uint32_t capacity) {
    if (given >= 0) return (*this)(table, uint32_t(given), capacity);
    // The negative value is reported reinterpreted as unsigned, so -1 shows as 4294967295, with
    // capacity 0.
    report_.bounded.push_back({table, uint32_t(given), 0});
    return 0;
  }

 private:
  // Held by reference, so the Bounder must not outlive the report it fills; both converters create
  // the two together on the stack.
  ConversionReport& report_;
};

// A preset of width 4 writes its value as a word; any other width zeroes that many bytes and
// ignores the value.
void ApplyPresets(uint8_t* m, std::span<const Preset> presets) {
  for (const Preset& p : presets) {
    if (p.width == 4) PutU32(m + p.offset, p.value);
    else std::memset(m + p.offset, 0, p.width);
  }
}

// The text in the code page, cut or zero-padded to `width` bytes.
void PutCodePageText(uint8_t* field, uint32_t width, std::string_view utf8) {
  // Clearing first leaves a short text zero-padded; a longer one is cut at width bytes of its
  // code-page form.
  const std::string bytes = ToCodePage(utf8);
  std::memset(field, 0, width);
  std::memcpy(field, bytes.data(), std::min<size_t>(bytes.size(), width));
}

// ---- ModulesToImage steps -------------------------------------------------------

void IdentityFromModule(const uint8_t* m0, SettingsImage& im) {
  std::memcpy(im.at(idn::kUnitName), m0 + mod0::kUnitName, idn::kNameWidth);
  std::memcpy(im.at(idn::kTerminalAlias), m0 + mod0::kTerminalAlias, idn::kNameWidth);
  // The module counts the communication standard from 1 and the image from 0; IdentityToModule
  // adds the one back.
  im.setU32(idn::kCommStandard, GetU32(m0 + mod0::kCommStandard) - 1);
  im.setU32(idn::kTerminalNumber, GetU32(m0 + mod0::kTerminalNumber));
  im.setU32(idn::kDialingRule, GetU32(m0 + mod0::kDialingRule));
  // GeneralFromModule also writes the image's power level and runs later, so module 4's value
  // replaces this one.
  im.setU8(idn::kPowerLevel, m0[mod0::kPowerLevel]);
  im.setU32(idn::kMcc, GetU32(m0 + mod0::kMcc));
  im.setU32(idn::kMnc, GetU32(m0 + mod0::kMnc));
  // Milliseconds become whole seconds and the remainder is dropped: 30500 is stored as 30 and sent
  // back as 30000.
  im.setU32(idn::kSingleCallTime, GetU32(m0 + mod0::kSingleCallMs) / 1000);
  im.setU32(idn::kChannelHold, GetU32(m0 + mod0::kChannelHold));
}

void RxGroupsFromModule(const uint8_t* m0, SettingsImage& im) {
  // Only the first byte of the module's count word is kept.
  im.setU8(img::kRxGroupCount, m0[mod0::kRxGroupCount]);
  // All eight records, whatever the count says.
  for (uint32_t g = 0; g < img::kRxGroupCapacity; ++g) {
    const uint8_t* e = m0 + mod0::kRxGroups + rx_entry::kSize * g;
    uint8_t* r = im.at(img::kRxGroups + img::kRxGroupStride * g);
    std::memcpy(r + rxg_rec::kName, e + rx_entry::kName, rxg_rec::kNameWidth);
    // The 32-bit module count is cut to the image's 16-bit word.
    PutU16(r + rxg_rec::kMemberCount, uint16_t(GetU32(e + rx_entry::kMemberCount)));
    // Only the module's members width is copied, so image member slots beyond it keep what they
    // held.
    std::memcpy(r + rxg_rec::kMembers, e + rx_entry::kMembers, WidthOf(rx_entry::kFields, "members"));
  }
}

void ScanListsFromModule(const uint8_t* m0, SettingsImage& im, ConversionContext& ctx, Bounder& bound) {
  // The raw count is kept signed in the context so that ImageToModules bounds the same value
  // again; a negative count converts no lists.
  ctx.validScanListCount = int32_t(GetU32(m0 + mod0::kScanListCount));
  const uint32_t n = bound("scan lists", ctx.validScanListCount, img::kScanListCapacity);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = m0 + mod0::kScanLists + scan_entry::kSize * i;
    uint8_t* r = im.at(img::kScanLists + img::kScanListStride * i);
    r[scan_rec::kMemberCount] = e[scan_entry::kMemberCount];
    for (uint32_t k = 0; k < scan_entry::kMemberSlots; ++k) {
      const uint8_t* em = e + scan_entry::kMembers + scan_entry::kMemberSize * k;
      uint8_t* rm = r + scan_rec::kMembers + scan_rec::kMemberSize * k;
      // Every slot is converted, not only the counted ones, and the kind and index are cut to 16
      // bits.
      PutU16(rm + scan_rec::kMemberKind, uint16_t(GetU32(em + scan_entry::kMemberKind)));
      PutU16(rm + scan_rec::kMemberIndex, uint16_t(GetU32(em + scan_entry::kMemberIndex)));
    }
    r[scan_rec::kDwellTime] = e[scan_entry::kDwellTime];
  }
}

void DigitalFromModule(const uint8_t* m0, SettingsImage& im, Bounder& bound) {
  const uint32_t n = bound("digital channels", GetU32(m0 + mod0::kDigitalCount), img::kChannelCapacity);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = m0 + mod0::kDigitalChannels + dch_entry::kSize * i;
    DigitalChannelRecord r(im, i);
    std::memcpy(r.bytes() + dch::kName, e + dch_entry::kName, dch::kNameWidth);
    r.setTx(BcdFromHz(GetU32(e + dch_entry::kTxHz)));
    r.setRx(BcdFromHz(GetU32(e + dch_entry::kRxHz)));
    // Module call type 1 becomes image contact type 0 (group table) and 0 becomes 1 (private
    // table); any other value leaves the image's contact type as it was.
    const uint8_t callType = e[dch_entry::kCallType];
    if (callType == 1) r.set(dch::kContactType, 0);
    else if (callType == 0) r.set(dch::kContactType, 1);
    r.set(dch::kAccessMode, e[dch_entry::kAccessMode]);
    r.set(dch::kColorCode, e[dch_entry::kColorCode]);
    r.set(dch::kTimeSlot, e[dch_entry::kTimeSlot]);
    r.setContact(GetU32(e + dch_entry::kContact));
    r.set(dch::kRxGroupList, e[dch_entry::kRxGroupList]);
  }
}

void AnalogFromModule(const uint8_t* m0, SettingsImage& im, Bounder& bound) {
  const uint32_t n = bound("analog channels", GetU32(m0 + mod0::kAnalogCount), img::kChannelCapacity);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = m0 + mod0::kAnalogChannels + ach_entry::kSize * i;
    AnalogChannelRecord r(im, i);
    std::memcpy(im.at(SettingsImage::AnalogOffset(i) + ach::kName), e + ach_entry::kName, ach::kNameWidth);
    r.setTx(BcdFromHz(GetU32(e + ach_entry::kTxHz)));
    r.setRx(BcdFromHz(GetU32(e + ach_entry::kRxHz)));
    r.setU32(ach::kBandwidth, GetU32(e + ach_entry::kBandwidth));
    // A tone the table cannot express (unknown type, CTCSS index above 42) leaves the field 0.
    if (auto t = ToneCodeFromModule(GetU32(e + ach_entry::kTxToneValue), e[ach_entry::kTxToneType]))
      r.setTone(ach::kTxTone, *t);
    if (auto t = ToneCodeFromModule(GetU32(e + ach_entry::kRxToneValue), e[ach_entry::kRxToneType]))
      r.setTone(ach::kRxTone, *t);
    r.setU32(ach::kNoiseReduction, GetU32(e + ach_entry::kNoiseReduction));
    r.set(ach::kTailReversal, e[ach_entry::kTailReversal]);
  }
}

void UserBlockFromModule(const uint8_t* m0, SettingsImage& im) {
  im.setU8(idn::kEncryptionType, m0[mod0user::kEncryptionType]);
  const int32_t avoidance = int32_t(GetU32(m0 + mod0user::kAvoidanceThreshold));
  // The module holds the threshold in dBm and the image holds its index in kAvoidanceDbm, so -100
  // becomes code 2; a value missing from the table leaves the image byte unchanged.
  const auto it = std::find(kAvoidanceDbm.begin(), kAvoidanceDbm.end(), avoidance);
  if (it != kAvoidanceDbm.end()) im.setU8(idn::kAvoidanceThreshold, uint8_t(it - kAvoidanceDbm.begin()));
  im.setU8(idn::kNoTxWhenBusy, m0[mod0user::kNoTxWhenBusy]);
  im.setU8(idn::kEncryption, m0[mod0user::kEncryption]);
  im.setU8(idn::kOverridePermission, m0[mod0user::kOverridePermission]);
  // -80 minus the word, modulo 256 (unsigned arithmetic keeps it defined).
  im.setU8(idn::kScanAccessThreshold, uint8_t(uint32_t(-80) - GetU32(m0 + mod0user::kScanAccessThreshold)));
}

void ZonesFromModule(const uint8_t* m2, SettingsImage& im, ConversionContext& ctx, Bounder& bound) {
  // Module words with no place in the image, the table word here and one word per zone below, are
  // parked in the context for ZonesToModule to write back unchanged.
  ctx.zoneExtraWords.table = GetU32(m2 + mod2::kTableWord);
  const uint32_t n = bound("zones", GetU32(m2 + mod2::kZoneCount), img::kZoneCapacity);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = m2 + mod2::kZones + zone_entry::kSize * i;
    uint8_t* r = im.at(img::kZones + img::kZoneStride * i);
    std::memcpy(r + zone_rec::kName, e + zone_entry::kName, zone_rec::kNameWidth);
    PutU16(r + zone_rec::kMemberCount, uint16_t(GetU32(e + zone_entry::kMemberCount)));
    ctx.zoneExtraWords.zones[i] = GetU32(e + zone_entry::kExtraWord);
    for (uint32_t k = 0; k < zone_entry::kMemberSlots; ++k) {
      const uint8_t* em = e + zone_entry::kMembers + zone_entry::kMemberSize * k;
      uint8_t* rm = r + zone_rec::kMembers + zone_rec::kMemberSize * k;
      // The member kind is a single byte on both sides, and the index word is cut to 16 bits.
      rm[zone_rec::kMemberKind] = em[zone_entry::kMemberKind];
      PutU16(rm + zone_rec::kMemberIndex, uint16_t(GetU32(em + zone_entry::kMemberIndex)));
    }
  }
}

// Returns the position of the level in kGainLevels; a level not in the table gives code 3.
uint8_t GainCode(int16_t level) {
  const auto it = std::find(mod4::kGainLevels.begin(), mod4::kGainLevels.end(), level);
  return it == mod4::kGainLevels.end() ? 3 : uint8_t(it - mod4::kGainLevels.begin());
}

// Searches only the first kOtherKey character codes, so a code that matches none of them gives
// kOtherKey.
uint8_t KeyIndex(uint32_t charCode) {
  for (uint8_t k = 0; k < kOtherKey; ++k)
    if (charCode == uint8_t(mod4::kKeyChars[k])) return k;
  return kOtherKey;
}

void GeneralFromModule(const uint8_t* m4, SettingsImage& im, ConversionContext& ctx, Bounder& bound) {
  im.setU8(gen::kScenarioMode, m4[mod4::kScenarioMode]);
  im.setU8(idn::kPowerLevel, m4[mod4::kPowerLevel]);
  // Work mode counts from 1 in the module and from 0 in the image.
  im.setU8(gen::kWorkMode, uint8_t(GetU32(m4 + mod4::kWorkMode) - 1));
  // A backlight word of 50 gives 50 / 10 - 1 = 4, which is sent back as (4 + 1) * 10 = 50; a word
  // such as 55 also comes back as 50.
  im.setU8(gen::kBacklight, uint8_t(GetU32(m4 + mod4::kBacklight) / 10 - 1));
  im.setU8(gen::kScreenSaver, ScreenSaverCode(GetU32(m4 + mod4::kScreenSaverMs)));
  im.setU8(gen::kKeyboardLock, KeyboardLockCode(int32_t(GetU32(m4 + mod4::kKeyboardLockMs))));
  im.setU8(gen::kLocationInfo, m4[mod4::kLocationInfo]);
  im.setU8(gen::kTimeZone, m4[mod4::kTimeZone]);
  im.setU8(gen::kVocoder, m4[mod4::kVocoder]);
  im.setU8(gen::kPositioning, m4[mod4::kPositioning]);
  im.setU8(gen::kBluetooth, m4[mod4::kBluetooth]);
  // The user word has no image field, so it travels in the context and GeneralToModule writes it
  // back.
  ctx.userWord = GetU32(m4 + mod4::kUserWord);
  im.setU8(gen::kAnalogMicGain, GainCode(int16_t(GetU16(m4 + mod4::kAnalogMicGain))));
  im.setU8(gen::kDigitalMicGain, GainCode(int16_t(GetU16(m4 + mod4::kDigitalMicGain))));
  // Speaker gains are levels counted from 1 in the module and codes from 0 in the image, whereas
  // the mic gains go through the level table.
  im.setU8(gen::kAnalogSpeakerGain, uint8_t(GetU16(m4 + mod4::kAnalogSpeakerGain) - 1));
  im.setU8(gen::kDigitalSpeakerGain, uint8_t(GetU16(m4 + mod4::kDigitalSpeakerGain) - 1));
  im.setU8(img::kModeSwitch, m4[mod4::kModeSwitch]);

  // Only the first copy of the key table is read.
  const uint32_t n = bound("shortcut keys", GetU32(m4 + mod4::kKeyCount), mod4::kKeyEntries);
  // Records past the bounded count keep their image bytes; GeneralToModule later writes every
  // image record into both module copies.
  for (uint32_t k = 0; k < n; ++k) {
    const uint8_t* e = m4 + mod4::kKeys + mod4::kKeySize * k;
    uint8_t* r = im.at(idn::kShortcutKeys + idn::kKeyRecordSize * k);
    // Byte 0 holds the key index, and bytes 1 and 2 hold the first bytes of the short-press and
    // long-press fields.
    r[0] = KeyIndex(GetU32(e + key_entry::kCharCode));
    r[1] = e[key_entry::kShortPress];
    r[2] = e[key_entry::kLongPress];
  }
}

void ContactsFromModule(const uint8_t* m6, SettingsImage& im, std::string_view languageCode, Bounder& bound) {
  // The group type text is built once in the current language and written into every converted
  // group record, replacing whatever type text the record held.
  std::array<uint8_t, grp_rec::kTypeWidth> typeText{};
  PutCodePageText(typeText.data(), grp_rec::kTypeWidth, RuleC(languageCode, "组呼", "Group Call"));
  for (const ContactTable& t : kContactTables) {
    const uint32_t count = bound(t.name, GetU32(m6 + t.moduleCount), t.capacity);
    // The bounded count becomes the image count word, and records past it are left as they were.
    im.setU32(t.imageCount, count);
    for (uint32_t n = 0; n < count; ++n) {
      const uint8_t* e = m6 + t.moduleEntries + mod6::kEntrySize * n;
      uint8_t* r = im.at(t.imageRecords + t.stride * n);
      if (t.type == kGroupType) std::memcpy(r + grp_rec::kTypeText, typeText.data(), typeText.size());
      std::memcpy(r + t.name16, e + contact_entry::kName, contact_entry::kNameWidth);
      std::memcpy(r + t.digits, e + contact_entry::kDigits, contact_entry::kDigitsWidth);
    }
  }
}

void MessagesFromModule(const uint8_t* m9, SettingsImage& im, Bounder& bound) {
  struct Table {
    std::string_view name;
    uint32_t count, entries, imageCount, imageRecords;
  };
  // The inbox and the outbox each have a module count and table, and an image count byte and
  // record area.
  constexpr Table tables[] = {
      {"message table 1", mod9::kCount1, mod9::kTable1, kInboxCount, img::kMessageInbox},
      {"message table 2", mod9::kCount2, mod9::kTable2, kOutboxCount, img::kMessageOutbox},
  };
  for (const Table& t : tables) {
    const uint32_t n = bound(t.name, GetU32(m9 + t.count), img::kMessageCapacity);
    im.setU8(t.imageCount, uint8_t(n));
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* e = m9 + t.entries + mod9::kEntrySize * i;
      uint8_t* r = im.at(t.imageRecords + img::kMessageStride * i);
      // Only the fields listed in kEntryRead are copied, at the same offsets on both sides, so the
      // other record bytes keep their image contents.
      for (const Field& f : mod9::kEntryRead) std::memcpy(r + f.offset, e + f.offset, f.width);
    }
  }
}

void CallLogsFromModule(const uint8_t* m11, SettingsImage& im, Bounder& bound) {
  constexpr std::string_view names[] = {"call list 1", "call list 2", "call list 3"};
  for (uint32_t l = 0; l < 3; ++l) {
    const uint32_t n = bound(names[l], GetU32(m11 + mod11::kCounts[l]), img::kCallLogCapacity);
    // The three list counts are consecutive bytes starting at kCallLogCounts.
    im.setU8(img::kCallLogCounts + l, uint8_t(n));
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* e = m11 + mod11::kLists[l] + mod11::kEntrySize * i;
      uint8_t* r = im.at(img::kCallLogs + img::kCallLogListStride * l + img::kCallLogStride * i);
      // Only the byte range from kReadBegin to kReadEnd of each entry is copied, at the same
      // offset in the image record.
      std::memcpy(r + mod11::kReadBegin, e + mod11::kReadBegin, mod11::kReadEnd - mod11::kReadBegin);
    }
  }
}

// ---- ImageToModules steps -------------------------------------------------------

void IdentityToModule(const SettingsImage& im, uint8_t* m0) {
  std::memcpy(m0 + mod0::kUnitName, im.at(idn::kUnitName), idn::kNameWidth);
  std::memcpy(m0 + mod0::kTerminalAlias, im.at(idn::kTerminalAlias), idn::kNameWidth);
  PutU32(m0 + mod0::kCommStandard, im.u32(idn::kCommStandard) + 1);
  PutU32(m0 + mod0::kMcc, im.u32(idn::kMcc));
  PutU32(m0 + mod0::kDialingRule, im.u32(idn::kDialingRule));
  PutU32(m0 + mod0::kTerminalNumber, im.u32(idn::kTerminalNumber));
  // The one-byte image level is widened to the module's word.
  PutU32(m0 + mod0::kPowerLevel, im.u8(idn::kPowerLevel));
  PutU32(m0 + mod0::kMnc, im.u32(idn::kMnc));
  PutU32(m0 + mod0::kSingleCallMs, im.u32(idn::kSingleCallTime) * 1000);
  PutU32(m0 + mod0::kChannelHold, im.u32(idn::kChannelHold));
  // Presets come after the fields above, so any preset that overlaps one of them wins; the receive
  // group count written next wins over the presets.
  ApplyPresets(m0, mod0::kPresets);
  PutU32(m0 + mod0::kRxGroupCount, im.u8(img::kRxGroupCount));
}

void RxGroupsToModule(const SettingsImage& im, uint8_t* m0) {
  const uint32_t c = im.u8(img::kRxGroupCount);
  for (uint32_t i = 0; i < mod0::kRxGroupEntries; ++i) {
    uint8_t* e = m0 + mod0::kRxGroups + rx_entry::kSize * i;
    // Every module entry gets a number: its own index while it is below the image's group count,
    // and 0 otherwise. With a count of 3, entries 0, 1 and 2 get 0, 1 and 2, and the rest get 0.
    PutU32(e + rx_entry::kNumber, i < c ? i : 0);
    // Module entries from kWithRecords on have no image record, so they are cleared from the name
    // to the end of the converted part.
    if (i >= rx_entry::kWithRecords) {
      std::memset(e + rx_entry::kName, 0, rx_entry::kConvertedEnd - rx_entry::kName);
      continue;
    }
    const uint8_t* r = im.at(img::kRxGroups + img::kRxGroupStride * i);
    std::memcpy(e + rx_entry::kName, r + rxg_rec::kName, rxg_rec::kNameWidth);
    PutU32(e + rx_entry::kMemberCount, GetU16(r + rxg_rec::kMemberCount));
    // Only the first eight of the sixteen member codes travel.
    std::memcpy(e + rx_entry::kMembers, r + rxg_rec::kMembers, WidthOf(rx_entry::kFields, "members"));
  }
}

void ScanListsToModule(const SettingsImage& im, int32_t validScanListCount, uint8_t* m0, Bounder& bound) {
  // The count word is bounded like the entries: the device never hears of a scan list
  // that the image cannot hold.
  const uint32_t n = bound("scan lists", validScanListCount, img::kScanListCapacity);
  PutU32(m0 + mod0::kScanListCount, n);
  for (uint32_t i = 0; i < mod0::kScanListEntries; ++i) {
    uint8_t* e = m0 + mod0::kScanLists + scan_entry::kSize * i;
    std::memset(e, 0, scan_entry::kDwellTime);  // number, name, count, the 64 member slots
    std::memset(e + scan_entry::kDwellTime, 0, 3);
    // Every entry, used or not, is reset to zeros with the word at kConst32c set to 1, and entries
    // past n stay that way.
    PutU32(e + scan_entry::kConst32c, 1);
    if (i >= n) continue;
    const uint8_t* r = im.at(img::kScanLists + img::kScanListStride * i);
    PutU32(e + scan_entry::kNumber, i);
    char name[32];
    // The image holds no scan list names, so each list is named by the fixed prefix and its
    // 1-based number; list 0 gets the suffix 1.
    std::snprintf(name, sizeof name, "扫描列表%u", unsigned(i + 1));
    PutCodePageText(e + scan_entry::kName, scan_entry::kNameWidth, name);
    PutU32(e + scan_entry::kMemberCount, r[scan_rec::kMemberCount]);
    for (uint32_t k = 0; k < scan_entry::kMemberSlots; ++k) {
      uint8_t* em = e + scan_entry::kMembers + scan_entry::kMemberSize * k;
      const uint8_t* rm = r + scan_rec::kMembers + scan_rec::kMemberSize * k;
      PutU32(em + scan_entry::kMemberKind, GetU16(rm + scan_rec::kMemberKind));
      PutU32(em + scan_entry::kMemberIndex, GetU16(rm + scan_rec::kMemberIndex));
    }
    e[scan_entry::kDwellTime] = r[scan_rec::kDwellTime];
  }
}

void DigitalToModule(SettingsImage& im, uint32_t count, uint8_t* m0, Bounder& bound) {
  // The count comes from the context, where CountListsFromImage sets it, not from the image.
  const uint32_t n = bound("digital channels", count, img::kChannelCapacity);
  PutU32(m0 + mod0::kDigitalCount, n);
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t* e = m0 + mod0::kDigitalChannels + dch_entry::kSize * i;
    const DigitalChannelRecord r(im, i);
    const uint8_t callType = r.get(dch::kContactType);
    // Every byte of the entry is written except the call type of an unknown contact type.
    const uint8_t keep = e[dch_entry::kCallType];
    // The kept call type byte has to be read before this zeroes the whole entry.
    std::memset(e, 0, dch_entry::kSize);
    PutU32(e + dch_entry::kNumber, i);
    std::memcpy(e + dch_entry::kName, im.at(SettingsImage::DigitalOffset(i) + dch::kName), dch::kNameWidth);
    PutU32(e + dch_entry::kTxHz, HzFromBcd(r.tx()));
    PutU32(e + dch_entry::kRxHz, HzFromBcd(r.rx()));
    e[dch_entry::kFixed30 + 1] = 0x01;
    e[dch_entry::kAccessMode] = r.get(dch::kAccessMode);
    e[dch_entry::kColorCode] = r.get(dch::kColorCode);
    e[dch_entry::kTimeSlot] = r.get(dch::kTimeSlot);
    // This inverts the mapping in DigitalFromModule: contact type 0 sends call type 1, and 1 sends
    // 0.
    e[dch_entry::kCallType] = callType == 0 ? 1 : callType == 1 ? 0 : keep;
    PutU32(e + dch_entry::kContact, r.contact());
    e[dch_entry::kRxGroupList] = r.get(dch::kRxGroupList);
  }
}

void UserBlockToModule(const SettingsImage& im, uint8_t* m0) {
  ApplyPresets(m0, mod0user::kPresets);
  // The first kEntryZeroBytes of each user entry are zeroed, and the rest of each entry keeps the
  // device's bytes.
  for (uint32_t k = 0; k < mod0user::kEntryCount; ++k)
    std::memset(m0 + mod0user::kEntries + mod0user::kEntrySize * k, 0, mod0user::kEntryZeroBytes);
  PutU32(m0 + mod0user::kEncryptionType, im.u8(idn::kEncryptionType));
  // Codes outside the tables leave the device's previous word in place.
  const uint8_t avoidance = im.u8(idn::kAvoidanceThreshold);
  if (avoidance < kAvoidanceDbm.size())
    PutU32(m0 + mod0user::kAvoidanceThreshold, uint32_t(kAvoidanceDbm[avoidance]));
  m0[mod0user::kEncryption] = im.u8(idn::kEncryption);
  m0[mod0user::kOverridePermission] = im.u8(idn::kOverridePermission);
  m0[mod0user::kNoTxWhenBusy] = im.u8(idn::kNoTxWhenBusy);
  const uint8_t access = im.u8(idn::kScanAccessThreshold);
  // This inverts the read above, so code 15 sends -95; a code above 40 leaves the device's
  // previous word in place.
  if (access <= kScanAccessMaxCode) PutU32(m0 + mod0user::kScanAccessThreshold, uint32_t(-80 - int32_t(access)));
}

void ZonesToModule(const SettingsImage& im, const ConversionContext& ctx, uint8_t* m2, Bounder& bound) {
  // The zone count comes from the context, and the slot was cleared beforehand, so entries past it
  // stay zero.
  const uint32_t z = bound("zones", ctx.zoneCount, img::kZoneCapacity);
  PutU32(m2 + mod2::kZoneCount, z);
  PutU32(m2 + mod2::kTableWord, ctx.zoneExtraWords.table);
  for (uint32_t i = 0; i < z; ++i) {
    uint8_t* e = m2 + mod2::kZones + zone_entry::kSize * i;
    const uint8_t* r = im.at(img::kZones + img::kZoneStride * i);
    PutU32(e + zone_entry::kNumber, i);
    std::memcpy(e + zone_entry::kName, r + zone_rec::kName, zone_rec::kNameWidth);
    PutU32(e + zone_entry::kConst30, 1);
    PutU32(e + zone_entry::kMemberCount, GetU16(r + zone_rec::kMemberCount));
    // The per-zone words saved by ZonesFromModule go back at the same index.
    PutU32(e + zone_entry::kExtraWord, ctx.zoneExtraWords.zones[i]);
    for (uint32_t k = 0; k < zone_entry::kMemberSlots; ++k) {
      uint8_t* em = e + zone_entry::kMembers + zone_entry::kMemberSize * k;
      const uint8_t* rm = r + zone_rec::kMembers + zone_rec::kMemberSize * k;
      PutU32(em + zone_entry::kMemberKind, rm[zone_rec::kMemberKind]);
      PutU32(em + zone_entry::kMemberIndex, GetU16(rm + zone_rec::kMemberIndex));
    }
  }
}

// A code past the time table sends 0 ms.
uint32_t TimeCodeMs(uint8_t code) { return code < mod4::kTimeCodeMs.size() ? mod4::kTimeCodeMs[code] : 0; }
uint16_t GainLevel(uint8_t code) {
  return code < mod4::kGainLevels.size() ? uint16_t(mod4::kGainLevels[code]) : 0;
}

void KeysToModule(const SettingsImage& im, uint8_t* keys) {
  for (uint32_t k = 0; k < mod4::kKeyEntries; ++k) {
    const uint8_t* r = im.at(idn::kShortcutKeys + idn::kKeyRecordSize * k);
    uint8_t* e = keys + mod4::kKeySize * k;
    // All kKeyEntries records are written whatever key count was read in; an index past the
    // character table sends character code 0, and the action bytes are widened to words.
    PutU32(e + key_entry::kCharCode, r[0] < mod4::kKeyChars.size() ? uint8_t(mod4::kKeyChars[r[0]]) : 0);
    PutU32(e + key_entry::kShortPress, r[1]);
    PutU32(e + key_entry::kLongPress, r[2]);
  }
}

void GeneralToModule(SettingsImage& im, const ConversionContext& ctx, uint8_t* m4) {
  ApplyPresets(m4, mod4::kPresets);
  PutU32(m4 + mod4::kWorkMode, uint32_t(im.u8(gen::kWorkMode)) + 1);
  PutU32(m4 + mod4::kPowerLevel, im.u8(idn::kPowerLevel));
  PutU32(m4 + mod4::kScenarioMode, im.u8(gen::kScenarioMode));
  PutU32(m4 + mod4::kBacklight, (uint32_t(im.u8(gen::kBacklight)) + 1) * 10);
  PutU32(m4 + mod4::kScreenSaverMs, TimeCodeMs(im.u8(gen::kScreenSaver)));
  PutU32(m4 + mod4::kKeyboardLockMs, TimeCodeMs(im.u8(gen::kKeyboardLock)));
  PutU32(m4 + mod4::kLocationInfo, im.u8(gen::kLocationInfo));
  PutU32(m4 + mod4::kTimeZone, im.u8(gen::kTimeZone));
  // The image's recording flag is cleared here, which is why this step takes the image as
  // non-const; no recording word is sent.
  im.setU8(gen::kRecording, 0);
  PutU32(m4 + mod4::kVocoder, im.u8(gen::kVocoder));
  PutU32(m4 + mod4::kPositioning, im.u8(gen::kPositioning));
  PutU32(m4 + mod4::kBluetooth, im.u8(gen::kBluetooth));
  PutU32(m4 + mod4::kUserWord, ctx.userWord);
  // The same key records fill both copies of the module key table.
  KeysToModule(im, m4 + mod4::kKeys);
  KeysToModule(im, m4 + mod4::kKeys2);
  PutU16(m4 + mod4::kAnalogMicGain, GainLevel(im.u8(gen::kAnalogMicGain)));
  PutU16(m4 + mod4::kDigitalMicGain, GainLevel(im.u8(gen::kDigitalMicGain)));
  PutU16(m4 + mod4::kAnalogSpeakerGain, uint16_t(im.u8(gen::kAnalogSpeakerGain) + 1));
  PutU16(m4 + mod4::kDigitalSpeakerGain, uint16_t(im.u8(gen::kDigitalSpeakerGain) + 1));
  PutU32(m4 + mod4::kModeSwitch, im.u8(img::kModeSwitch));
}

void ContactsToModule(const SettingsImage& im, uint8_t* m6, Bounder& bound) {
  for (const ContactTable& t : kContactTables) {
    // The bounded image count word decides how many records are sent. Each entry is numbered by
    // its row and tagged with the table's type word, and the group type text is not sent.
    const uint32_t count = bound(t.name, im.u32(t.imageCount), t.capacity);
    PutU32(m6 + t.moduleCount, count);
    for (uint32_t n = 0; n < count; ++n) {
      uint8_t* e = m6 + t.moduleEntries + mod6::kEntrySize * n;
      const uint8_t* r = im.at(t.imageRecords + t.stride * n);
      PutU32(e + contact_entry::kNumber, n);
      PutU32(e + contact_entry::kType, t.type);
      std::memcpy(e + contact_entry::kName, r + t.name16, contact_entry::kNameWidth);
      std::memcpy(e + contact_entry::kDigits, r + t.digits, contact_entry::kDigitsWidth);
    }
  }
}

}  // namespace

// Maps a lock time in milliseconds to a code, first by exact bands and then by the nearest code
// between bands. For example, 7000 gives 1 and 7600 gives 2, 16000 gives 3, 40000 gives 4 and
// 46000 gives 5, and 0 gives 0 while any negative value gives 1.
uint8_t KeyboardLockCode(int32_t w) {
  if (w == 0) return 0;
  if (w >= 4000 && w <= 6000) return 1;
  if (w >= 8000 && w <= 12000) return 2;
  if (w >= 18000 && w <= 22000) return 3;
  if (w >= 25000 && w <= 35000) return 4;
  if (w >= 50000) return 5;
  if (w < 10000) return w > 7500 ? 2 : 1;
  if (w < 20000) return w > 15000 ? 3 : 2;
  if (w < 30000) return 3;
  return w > 45000 ? 5 : 4;
}

// An exact match in kTimeCodeMs gives its index, and any other time gives code 1.
uint8_t ScreenSaverCode(uint32_t ms) {
  const auto it = std::find(mod4::kTimeCodeMs.begin(), mod4::kTimeCodeMs.end(), ms);
  return it == mod4::kTimeCodeMs.end() ? 1 : uint8_t(it - mod4::kTimeCodeMs.begin());
}

// Must run before ImageToModules, which takes the digital channel and zone counts only from the
// context.
void CountListsFromImage(const SettingsImage& image, ConversionContext& ctx) {
  ctx.digitalChannelCount = CountLeadingDigital(image);
  ctx.zoneCount = zones::CountZones(image);
}

// The steps follow module order, and any image field that no step writes keeps its previous
// contents. The context receives the scan list count, the zone words and the user word for a later
// ImageToModules.
ConversionReport ModulesToImage(const ModuleSet& modules, SettingsImage& image, ConversionContext& ctx,
                                std::string_view languageCode) {
  ConversionReport report;
  Bounder bound(report);
  const uint8_t* m0 = modules.slot(0).data();
  IdentityFromModule(m0, image);
  RxGroupsFromModule(m0, image);
  ScanListsFromModule(m0, image, ctx, bound);
  DigitalFromModule(m0, image, bound);
  AnalogFromModule(m0, image, bound);
  UserBlockFromModule(m0, image);
  ZonesFromModule(modules.slot(2).data(), image, ctx, bound);
  GeneralFromModule(modules.slot(4).data(), image, ctx, bound);
  ContactsFromModule(modules.slot(6).data(), image, languageCode, bound);
  MessagesFromModule(modules.slot(9).data(), image, bound);
  CallLogsFromModule(modules.slot(11).data(), image, bound);
  return report;
}

// Slot 0 is overwritten in place, so bytes no step writes keep the device's contents. Slots 2, 4,
// 6 and 7 are cleared first, and slot 7 is left all zero. Slots 9 and 11 are not touched.
ConversionReport ImageToModules(SettingsImage& image, const ConversionContext& ctx, ModuleSet& modules) {
  ConversionReport report;
  Bounder bound(report);
  uint8_t* m0 = modules.slot(0).data();
  IdentityToModule(image, m0);
  RxGroupsToModule(image, m0);
  ScanListsToModule(image, ctx.validScanListCount, m0, bound);
  DigitalToModule(image, ctx.digitalChannelCount, m0, bound);
  // Analog channels are not sent, whatever the image holds.
  PutU32(m0 + mod0::kAnalogCount, 0);
  std::memset(m0 + mod0::kAnalogChannels, 0, mod0::kAnalogEntries * ach_entry::kSize);
  UserBlockToModule(image, m0);
  modules.ClearSlot(2);
  ZonesToModule(image, ctx, modules.slot(2).data(), bound);
  modules.ClearSlot(4);
  GeneralToModule(image, ctx, modules.slot(4).data());
  modules.ClearSlot(6);
  ContactsToModule(image, modules.slot(6).data(), bound);
  modules.ClearSlot(7);
  return report;
}

}  // namespace relvan
