#include "link/module_files.h"

#include <lz4.h>

#include <cstdio>
#include <memory>

#include "link/link_texts.h"
#include "model/image_file.h"
#include "model/lang.h"

namespace relvan {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return std::nullopt;
  Bytes out;
  uint8_t buf[16384];
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, f.get());
    out.insert(out.end(), buf, buf + n);
    if (out.size() > limit) return std::nullopt;
    if (n < sizeof buf) break;
  }
  if (std::ferror(f.get())) return std::nullopt;
  return out;
}

std::optional<Bytes> CompressModule(std::span<const uint8_t> image) {
  Bytes out(kCompressCapacity);
  const int n = LZ4_compress_default(reinterpret_cast<const char*>(image.data()), reinterpret_cast<char*>(out.data()),
                                     int(image.size()), kCompressCapacity);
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
    if (mode == ModuleFileMode::Compressed) {
      if (auto block = CompressModule(image)) {
        content = std::move(*block);
        compressed = true;
      }
    }
    if (!compressed) content.assign(image.begin(), image.end());
  }
  // A slot without an image: mode Raw reports it, mode Compressed leaves an empty file.
  const FileError e = WriteFileAtomically(path, content.data(), content.size());
  if (e == FileError::Create) return CreateFailed(lang);
  if (e != FileError::None) return compressed ? CompressedWriteFailed(lang) : RawWriteFailed(lang);
  if (image.empty() && mode == ModuleFileMode::Raw) return RawWriteFailed(lang);
  return std::nullopt;
}

std::optional<MessageBox> WriteEscapedCopy(const std::string& source, const std::string& target) {
  auto data = ReadWholeFile(source);
  if (!data || data->empty()) return MessageBox{"读取写码文件 " + source + " 错误!", "", Icon::None};
  const Bytes escaped = Escape(*data);
  if (WriteFileAtomically(target, escaped.data(), escaped.size()) != FileError::None)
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
  const auto decoded = std::make_unique_for_overwrite<uint8_t[]>(kDecompressCapacity);
  const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(data->data()),
                                    reinterpret_cast<char*>(decoded.get()), int(data->size()), kDecompressCapacity);
  if (n < 0 || size_t(n) != image.size()) {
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
  File f;
  if (packetNumber == 0) {
    f.reset(std::fopen(path.c_str(), "wb"));
    if (!f)
      return MessageBox{std::string(RuleB(lang, "未能创建 AdDataTmp_Read.bin 文件!",
                                          "Failed to create AdDataTmp_Read.bin file!")),
                        "", Icon::None};
  } else {
    f.reset(std::fopen(path.c_str(), "r+b"));
    if (!f) f.reset(std::fopen(path.c_str(), "w+b"));
  }
  auto openFailed = [&] {
    return MessageBox{
        std::string(RuleB(lang, "未能打开 AdDataTmp_Read.bin 文件!", "Failed to open AdDataTmp_Read.bin file!")), "",
        Icon::None};
  };
  if (!f) return openFailed();
  if (std::fseek(f.get(), long(uint64_t(packetNumber) * kChunkSize), SEEK_SET) != 0) return openFailed();
  if (!chunk.empty() && std::fwrite(chunk.data(), 1, chunk.size(), f.get()) != chunk.size()) return openFailed();
  if (std::fclose(f.release()) != 0) return openFailed();
  return std::nullopt;
}

}  // namespace relvan
