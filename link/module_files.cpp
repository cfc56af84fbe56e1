/*
 * Moves module images between memory and the scratch transfer files, compressing and decompressing
 * them as raw LZ4 blocks. Every file access goes through TransferFile, which opens only regular
 * files and closes its descriptor when it goes out of scope. WriteTransferFile replaces a file
 * whole, StoreChunk patches received packets into one at fixed offsets, and ReadWholeFile reads a
 * file back up to a size limit. The writers turn file errors into message boxes, and
 * LoadModuleFile copies a decoded file over a slot's image only when the decoded length matches
 * exactly.
 */
#include "link/module_files.h"

#include <lz4.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/link_texts.h"
#include "model/image_file.h"
#include "model/lang.h"

namespace relvan {
namespace {

// A transfer file, opened without following a link and only when it is a regular
// file: a link or a FIFO planted under one of the fixed names is refused, never
// written through or waited on.
class TransferFile {
 public:
  // O_NONBLOCK keeps the open from blocking on a FIFO before fstat can refuse it. The 0600 mode
  // matters only when O_CREAT is among the flags. A file that opens but fails fstat, or is not
  // regular, is closed and the object tests false.
  TransferFile(const std::string& path, int flags) {
    fd_ = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TransferFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TransferFile(const TransferFile&) = delete;
  TransferFile& operator=(const TransferFile&) = delete;
  explicit operator bool() const { return fd_ >= 0; }
  // pwrite may write fewer bytes than asked, so the loop advances the pointer, count and offset
  // until everything is written. EINTR retries, while a failed or zero-byte write returns false.
  bool WriteAt(uint64_t offset, const uint8_t* p, size_t n) {
    while (n > 0) {
      const ssize_t w = ::pwrite(fd_, p, n, off_t(offset));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
      n -= size_t(w);
      offset += uint64_t(w);
    }
    return true;
  }
  // Reads to the end; false on a read error or beyond `limit` bytes.
  bool ReadAll(Bytes& out, uint64_t limit) {
    // Reads in 16 KiB blocks. The limit is checked after each append, so up to one block past it
    // may be buffered before false is returned.
    uint8_t buf[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      // A zero-byte read is end of file; an empty file returns true with nothing appended.
      if (n == 0) return true;
      out.insert(out.end(), buf, buf + n);
      if (out.size() > limit) return false;
    }
  }
  // Marks the object closed before closing, so the destructor does not close the descriptor again.
  // It reports close's result so that a failing close can be caught.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_ = -1;
};

// Writes a whole transfer file anew.
FileError WriteTransferFile(const std::string& path, const Bytes& content) {
  TransferFile f(path, O_WRONLY | O_CREAT | O_TRUNC);
  // Create covers both a failed open and a file that is not regular.
  if (!f) return FileError::Create;
  if (!f.WriteAt(0, content.data(), content.size())) return FileError::Write;
  // Close is checked here rather than left to the destructor, so its failure counts as a write
  // error.
  return f.Close() ? FileError::None : FileError::Write;
}

// Builds an error box whose text and title are picked by RuleA from Chinese, English and Turkish
// variants.
MessageBox ThreeLanguages(std::string_view lang, std::string_view zh, std::string_view en, std::string_view tr) {
  return MessageBox{std::string(RuleA(lang, zh, en, tr)), std::string(RuleA(lang, "错误", "error", "Hata")),
                    Icon::Error};
}

MessageBox CreateFailed(std::string_view lang) {
  return ThreeLanguages(lang, "创建文件 失败!", "Failed to create file!", "Dosya oluşturulamadı !");
}
MessageBox RawWriteFailed(std::string_view lang) {
  return ThreeLanguages(lang, "写入文件内容错误!", "Error writing file contents!", "Dosya içeriği yazma hatası !");
}
MessageBox CompressedWriteFailed(std::string_view lang) {
  return ThreeLanguages(lang, "写入压缩数据错误!", "Error writing file contents!", "Dosya içeriği yazma hatası !");
}

}  // namespace

std::optional<Bytes> ReadWholeFile(const std::string& path, uint64_t limit) {
  TransferFile f(path, O_RDONLY);
  if (!f) return std::nullopt;
  Bytes out;
  if (!f.ReadAll(out, limit)) return std::nullopt;
  return out;
}

std::optional<Bytes> CompressModule(std::span<const uint8_t> image) {
  // The output buffer holds exactly kCompressCapacity bytes, and LZ4 is told that size; a result
  // of 0 means the block did not fit.
  Bytes out(kCompressCapacity);
  const int n = LZ4_compress_default(reinterpret_cast<const char*>(image.data()), reinterpret_cast<char*>(out.data()),
                                     int(image.size()), kCompressCapacity);
  // A block that fills the whole buffer is rejected together with a failed compression.
  if (n <= 0 || n >= kCompressCapacity) return std::nullopt;
  out.resize(size_t(n));
  return out;
}

std::optional<MessageBox> WriteModuleFile(const std::string& path, int slot, ModuleFileMode mode,
                                          std::span<const uint8_t> image, std::string_view lang) {
  (void)slot;
  Bytes content;
  bool compressed = false;
  if (!image.empty()) {
    // When compression fails or the block is too large, compressed stays false and the raw image
    // is written instead. Mode Compressed can therefore still produce an uncompressed file.
    if (mode == ModuleFileMode::Compressed) {
      if (auto block = CompressModule(image)) {
        content = std::move(*block);
        compressed = true;
      }
    }
    if (!compressed) content.assign(image.begin(), image.end());
  }
  // A slot without an image: mode Raw reports it, mode Compressed leaves an empty file.
  const FileError e = WriteTransferFile(path, content);
  if (e == FileError::Create) return CreateFailed(lang);
  // The message follows what was actually written: after a fallback to the raw image, a failure
  // reports the raw write error.
  if (e != FileError::None) return compressed ? CompressedWriteFailed(lang) : RawWriteFailed(lang);
  if (image.empty() && mode == ModuleFileMode::Raw) return RawWriteFailed(lang);
  return std::nullopt;
}

std::optional<MessageBox> WriteEscapedCopy(const std::string& source, const std::string& target) {
  auto data = ReadWholeFile(source);
  // An empty source is reported the same way as an unreadable one.
  if (!data || data->empty()) return MessageBox{"读取写码文件 " + source + " 错误!", "", Icon::None};
  const Bytes escaped = Escape(*data);
  if (WriteTransferFile(target, escaped) != FileError::None)
    return MessageBox{"未能创建 " + target + " 文件!", "", Icon::None};
  return std::nullopt;
}

LoadResult LoadModuleFile(const std::string& path, int slot, std::span<uint8_t> image, std::string_view lang) {
  LoadResult r;
  auto data = ReadWholeFile(path);
  if (!data || data->empty()) {
    r.messages.push_back(MessageBox{"读取压缩文件 " + path + " 错误!", "", Icon::None});
    return r;
  }
  // The scratch buffer of 512 KiB is heap-allocated and left uninitialised, since only the n bytes
  // the decoder reports are copied out.
  const auto decoded = std::make_unique_for_overwrite<uint8_t[]>(kDecompressCapacity);
  const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(data->data()),
                                    reinterpret_cast<char*>(decoded.get()), int(data->size()), kDecompressCapacity);
  // A negative n is a malformed block. Any other length that differs from the slot size is refused
  // too, leaving image untouched; for example, a 4096-byte slot accepts only n of 4096.
  if (n < 0 || size_t(n) != image.size()) {
    // The slot number is appended to the message text after " iModular:".
    const std::string where = linktext::Format(" iModular:%d", slot);
    MessageBox box{std::string(RuleA(lang, "读取模块", "Error reading file content",
                                     "Dosya içeriği okunurken hata oluştu")) +
                       where,
                   std::string(RuleA(lang, "解压长度不相等，缺少相关字节", "Error", "Hata")), Icon::Error};
    r.messages.push_back(std::move(box));
    return r;
  }
  std::copy(decoded.get(), decoded.get() + n, image.begin());
  r.ok = true;
  return r;
}

std::optional<MessageBox> StoreChunk(const std::string& path, uint32_t packetNumber, ByteView chunk,
                                     std::string_view lang) {
  // Packet 0 starts the file anew; any other keeps what is there.
  TransferFile f(path, O_RDWR | O_CREAT | (packetNumber == 0 ? O_TRUNC : 0));
  // A failed open for packet 0 is reported as a failure to create the file; for later packets it
  // is reported as a failure to open.
  if (!f && packetNumber == 0)
    return MessageBox{
        std::string(RuleB(lang, "未能创建 AdDataTmp_Read.bin 文件!", "Failed to create AdDataTmp_Read.bin file!")), "",
        Icon::None};
  auto openFailed = [&] {
    return MessageBox{
        std::string(RuleB(lang, "未能打开 AdDataTmp_Read.bin 文件!", "Failed to open AdDataTmp_Read.bin file!")), "",
        Icon::None};
  };
  if (!f) return openFailed();
  // The offset is computed in 64 bits from the packet number, so packets after 0 may arrive in any
  // order. A packet past the current end leaves a gap that reads back as zeros.
  if (!f.WriteAt(uint64_t(packetNumber) * kChunkSize, chunk.data(), chunk.size())) return openFailed();
  // Close is checked so that a failing close is reported too.
  if (!f.Close()) return openFailed();
  return std::nullopt;
}

}  // namespace relvan
