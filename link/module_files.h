#pragma once
// The module transfer files. Modules do not go to or come from the device
// straight from memory: each passes through a scratch file in the program's
// folder (or the per-user data folder where that is not writable):
//   AdDataTmp.bin          a read's module image, uncompressed (only its size is used)
//   AdDataTmp_Read.bin     the transfer data received, chunk n at 1024 * n
//   AdDataTmp_Write.bin    the module to write: an LZ4 block, or the image itself
//   AdDataTmp_WriteNew.bin the same bytes escaped as on the line (kept for inspection)
// Transfer data is a raw LZ4 block: no frame header, no length prefix.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/actions.h"
#include "link/frame.h"

namespace relvan {

inline constexpr std::string_view kTempFile = "AdDataTmp.bin";
inline constexpr std::string_view kReadFile = "AdDataTmp_Read.bin";
inline constexpr std::string_view kWriteFile = "AdDataTmp_Write.bin";
inline constexpr std::string_view kWriteNewFile = "AdDataTmp_WriteNew.bin";

// A compressed module is used only when it takes 1 to 30,719 bytes.
inline constexpr int kCompressCapacity = 30720;
// Room for a decoded module; the decoded length must still equal the slot size.
inline constexpr int kDecompressCapacity = 524288;
// Largest transfer file read whole; no module comes near it.
inline constexpr uint64_t kTransferFileLimit = 262144;

// `folder` ends in "/"; the four files lie in it.
struct ModuleFilePaths {
  std::string folder;
  std::string temp() const { return folder + std::string(kTempFile); }
  std::string read() const { return folder + std::string(kReadFile); }
  std::string write() const { return folder + std::string(kWriteFile); }
  std::string writeNew() const { return folder + std::string(kWriteNewFile); }
};

enum class ModuleFileMode { Raw = 0, Compressed = 1 };

// Writes a slot's module image to `path`: mode Raw as it is, mode Compressed as an
// LZ4 block (or as it is when the block would not fit 30,719 bytes). `image` is
// empty for the slots that have no image (1, 3, 5, 8, 10). Returns the message to
// show on failure. The caller commits the pages and, for a write, converts the
// settings image into the modules before slot 0.
std::optional<MessageBox> WriteModuleFile(const std::string& path, int slot, ModuleFileMode mode,
                                          std::span<const uint8_t> image, std::string_view lang);

// The LZ4 block of `image`, or nothing when it does not fit 30,719 bytes.
std::optional<Bytes> CompressModule(std::span<const uint8_t> image);

// Writes the escaped copy of `source` (every 7D and 7E as 7D, byte ^ 0x20) to `target`.
std::optional<MessageBox> WriteEscapedCopy(const std::string& source, const std::string& target);

struct LoadResult {
  bool ok = false;
  std::vector<MessageBox> messages;  // to show, in order
};
// Reads the received transfer data of `slot`, decompresses it and, when it decodes
// to exactly image.size() bytes, copies it over `image`. Otherwise `image` stays
// as it was.
LoadResult LoadModuleFile(const std::string& path, int slot, std::span<uint8_t> image, std::string_view lang);

// Stores the chunk of data packet `packetNumber` at 1024 * packetNumber of `path`:
// packet 0 starts the file anew, any other opens it without truncating (creating
// it when missing). Returns the message to show on failure.
std::optional<MessageBox> StoreChunk(const std::string& path, uint32_t packetNumber, ByteView chunk,
                                     std::string_view lang);

// The whole content of a file, or nothing when it cannot be read; files above
// `limit` bytes are refused.
std::optional<Bytes> ReadWholeFile(const std::string& path, uint64_t limit = kTransferFileLimit);

}  // namespace relvan
