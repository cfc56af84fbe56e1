/*
 * Tests the module file helpers on real files in a temporary folder: raw and LZ4-compressed slot
 * writes, loads with length checks, escaped copies, packets stored by number, and the read size
 * limit. The write helpers return an empty result on success and a message box on failure, so
 * EXPECT_FALSE means the call worked. A failed load must leave the caller's image untouched. The
 * last test plants links and FIFOs under the transfer file names and checks that every helper
 * refuses them.
 */
#include "link/module_files.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "tests/common/temp_dir.h"
#include "tests/common/file_bytes.h"

namespace relvan {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Image lengths the tests pass for slots 0 and 4; a loaded file must decompress to exactly the
// slot's length.
constexpr size_t kSlot0Size = 145832;
constexpr size_t kSlot4Size = 15432;

void WriteFile(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Compresses with liblz4 into a buffer of the worst-case bound, then shrinks it to the length the
// compressor reports, giving a bare block with no frame header.
Bytes Lz4(const Bytes& raw) {
  Bytes out(size_t(LZ4_compressBound(int(raw.size()))));
  out.resize(size_t(LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), reinterpret_cast<char*>(out.data()),
                                         int(raw.size()), int(out.size()))));
  return out;
}

// Deterministic bytes that are neither constant nor random, so compression works but a wrong
// offset shows; for i = 33, 33*7 = 231 and 33>>5 = 1, giving 231^1 = 230.
Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 7) ^ (i >> 5));
  return b;
}

TEST(ModuleFiles, AllZeroModuleIsWrittenCompressed) {
  TempDir dir;
  const Bytes zeros(kSlot0Size, 0);
  EXPECT_FALSE(WriteModuleFile(dir / "w.bin", 0, ModuleFileMode::Compressed, zeros, "1"));
  auto file = ReadWholeFile(dir / "w.bin");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 582u);  // liblz4's default compressor on 145,832 zeros
  // The block decodes to exactly the module.
  Bytes back(kSlot0Size, 0xAA);
  EXPECT_TRUE(LoadModuleFile(dir / "w.bin", 0, back, "1").ok);
  EXPECT_EQ(back, zeros);
}

TEST(ModuleFiles, IncompressibleModuleFallsBackToRaw) {
  TempDir dir;
  Bytes noise(kSlot0Size);
  // A fixed seed gives the same noise on every run, so the outcome does not depend on chance.
  std::mt19937 rng(7);
  for (auto& b : noise) b = uint8_t(rng());
  // CompressModule gives nothing for this noise, and the compressed write then stores the image
  // bytes as they are.
  EXPECT_FALSE(CompressModule(noise));
  EXPECT_FALSE(WriteModuleFile(dir / "w.bin", 0, ModuleFileMode::Compressed, noise, "1"));
  EXPECT_EQ(ReadWholeFile(dir / "w.bin"), noise);
  // Raw mode writes the image whatever it holds.
  const Bytes zeros(kSlot4Size, 0);
  EXPECT_FALSE(WriteModuleFile(dir / "t.bin", 4, ModuleFileMode::Raw, zeros, "1"));
  EXPECT_EQ(ReadWholeFile(dir / "t.bin"), zeros);
}

TEST(ModuleFiles, SlotWithoutImage) {
  TempDir dir;
  // An empty image is an error in raw mode, while the compressed mode below succeeds and leaves a
  // zero-length file.
  auto raw = WriteModuleFile(dir / "r.bin", 3, ModuleFileMode::Raw, {}, "1");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->text, "Error writing file contents!");
  EXPECT_EQ(raw->caption, "error");
  EXPECT_FALSE(WriteModuleFile(dir / "c.bin", 3, ModuleFileMode::Compressed, {}, "1"));
  EXPECT_EQ(fs::file_size(dir / "c.bin"), 0u);
}

TEST(ModuleFiles, CreateFailureInEachLanguage) {
  struct Case {
    const char* lang;
    const char* text;
    const char* caption;
  } cases[] = {{"0", "创建文件 失败!", "错误"}, {"2", "Dosya oluşturulamadı !", "Hata"}, {"1", "Failed to create file!", "error"}};
  for (const Case& c : cases) {
    // The parent folder does not exist, so creation fails; the language code picks the text and
    // caption, and the icon is Error in each case.
    auto m = WriteModuleFile("/nonexistent-folder/x/AdDataTmp.bin", 0, ModuleFileMode::Raw, Bytes(10), c.lang);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, c.text);
    EXPECT_EQ(m->caption, c.caption);
    EXPECT_EQ(m->icon, Icon::Error);
  }
}

TEST(ModuleFiles, LoadRejectsWrongLengthsAndBadBlocks) {
  TempDir dir;
  const Bytes original = Pattern(kSlot4Size);
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"one byte short", Lz4(Bytes(kSlot4Size - 1, 0x11))},
      {"one byte long", Lz4(Bytes(kSlot4Size + 1, 0x11))},
      {"block cut short", [] { Bytes b = Lz4(Pattern(kSlot4Size)); b.resize(b.size() - 1); return b; }()},
      {"offset before the start", Bytes{0x1F, 0x41, 0x40, 0x00, 0x50, 0x41, 0x42}},
      {"garbage", Bytes(300, 0xFF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "r.bin", c.file);
    // A fresh copy each time; after any rejected load it must still equal the original, so no
    // partly decoded data reaches the image.
    Bytes image = original;
    LoadResult r = LoadModuleFile(dir / "r.bin", 4, image, "0");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    // Every kind of bad file gets the same language-"0" message.
    EXPECT_EQ(r.messages[0].text, "读取模块 iModular:4");
    EXPECT_EQ(r.messages[0].caption, "解压长度不相等，缺少相关字节");
    EXPECT_EQ(image, original);
  }
  // The loop leaves the garbage file in place; reusing it shows the slot number after "iModular:"
  // and the English and Turkish texts.
  Bytes image = original;
  LoadResult en = LoadModuleFile(dir / "r.bin", 7, image, "1");
  EXPECT_EQ(en.messages[0].text, "Error reading file content iModular:7");
  EXPECT_EQ(en.messages[0].caption, "Error");
  LoadResult tr = LoadModuleFile(dir / "r.bin", 7, image, "2");
  EXPECT_EQ(tr.messages[0].text, "Dosya içeriği okunurken hata oluştu iModular:7");
  EXPECT_EQ(tr.messages[0].caption, "Hata");
}

TEST(ModuleFiles, LoadOfMissingOrEmptyFile) {
  TempDir dir;
  WriteFile(dir / "empty.bin", {});
  // A missing file and an empty one fail the same way, with the path inside the message and the
  // image left as it was.
  for (const std::string& path : {dir / "missing.bin", dir / "empty.bin"}) {
    Bytes image(10, 1);
    LoadResult r = LoadModuleFile(path, 0, image, "1");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, "读取压缩文件 " + path + " 错误!");
    EXPECT_EQ(image, Bytes(10, 1));
  }
}

TEST(ModuleFiles, EscapedCopyGrowsByTheEscapedBytes) {
  TempDir dir;
  Bytes data = Pattern(5000);
  // Special bytes at both ends cover the first and last positions; each 0x7D or 0x7E adds one byte
  // to the copy, and Unescape must restore the source exactly.
  data[0] = 0x7E;
  data[4999] = 0x7D;
  WriteFile(dir / "w.bin", data);
  EXPECT_FALSE(WriteEscapedCopy(dir / "w.bin", dir / "n.bin"));
  auto copy = ReadWholeFile(dir / "n.bin");
  ASSERT_TRUE(copy);
  const auto special = std::count_if(data.begin(), data.end(), [](uint8_t b) { return b == 0x7D || b == 0x7E; });
  EXPECT_EQ(copy->size(), data.size() + size_t(special));
  EXPECT_EQ(Unescape(*copy), data);

  // A missing source and a target in a missing folder each yield a message naming the path that
  // failed.
  auto missing = WriteEscapedCopy(dir / "none.bin", dir / "n2.bin");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->text, "读取写码文件 " + (dir / "none.bin") + " 错误!");
  auto noTarget = WriteEscapedCopy(dir / "w.bin", dir / "no/such/n.bin");
  ASSERT_TRUE(noTarget);
  EXPECT_EQ(noTarget->text, "未能创建 " + (dir / "no/such/n.bin") + " 文件!");
}

TEST(ModuleFiles, ChunksLandAtTheirPacketNumber) {
  TempDir dir;
  const std::string path = dir / "AdDataTmp_Read.bin";
  WriteFile(path, Bytes(5000, 0xEE));  // left by a longer module
  // Out of order: packet 0 starts the file anew, the others keep what is there.
  EXPECT_FALSE(StoreChunk(path, 0, Bytes(1024, 0), "1"));
  EXPECT_FALSE(StoreChunk(path, 2, Bytes(10, 2), "1"));
  EXPECT_FALSE(StoreChunk(path, 1, Bytes(1024, 1), "1"));
  Bytes expected(1024, 0);
  expected.insert(expected.end(), 1024, 1);
  expected.insert(expected.end(), 10, 2);
  EXPECT_EQ(ReadWholeFile(path), expected);

  // A later packet with the file missing creates it.
  fs::remove(path);
  // Packet 1 on a missing file gives 1024 + 4 = 1028 bytes, so the gap before it is created too.
  EXPECT_FALSE(StoreChunk(path, 1, Bytes(4, 9), "1"));
  EXPECT_EQ(fs::file_size(path), 1028u);

  // Packet 0 reports a create failure and later packets an open failure; both messages use the
  // fixed file name, not the path given.
  auto create = StoreChunk(dir / "no/such/file.bin", 0, Bytes(4), "1");
  ASSERT_TRUE(create);
  EXPECT_EQ(create->text, "Failed to create AdDataTmp_Read.bin file!");
  auto open = StoreChunk(dir / "no/such/file.bin", 3, Bytes(4), "0");
  ASSERT_TRUE(open);
  EXPECT_EQ(open->text, "未能打开 AdDataTmp_Read.bin 文件!");
}

TEST(ModuleFiles, TransferFileAboveTheLimitIsRefused) {
  TempDir dir;
  // One byte over kTransferFileLimit is refused; exactly the limit is read.
  WriteFile(dir / "big.bin", Bytes(kTransferFileLimit + 1, 0));
  EXPECT_FALSE(ReadWholeFile(dir / "big.bin"));
  WriteFile(dir / "ok.bin", Bytes(kTransferFileLimit, 0));
  EXPECT_TRUE(ReadWholeFile(dir / "ok.bin"));
}

}  // namespace
}  // namespace relvan

namespace relvan {
namespace {

// What a planted link or FIFO under a transfer file's name must never cause.
TEST(ModuleFiles, PlantedLinksAndFifosAreRefusedNeverFollowed) {
  struct Plant {
    const char* what;
    std::function<void(const std::string& name, const std::string& victim)> make;
  } plants[] = {
      {"link", [](const std::string& n, const std::string& v) { fs::create_symlink(v, n); }},
      {"FIFO", [](const std::string& n, const std::string&) { ASSERT_EQ(mkfifo(n.c_str(), 0600), 0); }},
  };
  const Bytes chunk(100, 0x42);
  const std::vector<uint8_t> image(kSlot4Size, 0);
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.what);
    TempDir dir;
    const ModuleFilePaths files{dir.path() + "/"};
    const std::string victim = dir / "victim.bin";
    WriteFile(victim, Bytes{1, 2, 3});
    // All four transfer names get the trap, so every helper below meets one.
    for (const std::string& name : {files.temp(), files.read(), files.write(), files.writeNew()}) p.make(name, victim);
    WriteFile(dir / "source.bin", chunk);

    // Every way the read and the write touch the files fails with its message.
    EXPECT_TRUE(StoreChunk(files.read(), 0, chunk, "1"));
    EXPECT_TRUE(StoreChunk(files.read(), 1, chunk, "1"));
    EXPECT_FALSE(ReadWholeFile(files.read()));
    std::vector<uint8_t> target(kSlot4Size, 7);
    EXPECT_FALSE(LoadModuleFile(files.read(), 4, target, "1").ok);
    EXPECT_TRUE(WriteModuleFile(files.temp(), 4, ModuleFileMode::Raw, image, "1"));
    EXPECT_TRUE(WriteModuleFile(files.write(), 4, ModuleFileMode::Compressed, image, "1"));
    EXPECT_TRUE(WriteEscapedCopy(dir / "source.bin", files.writeNew()));
    EXPECT_TRUE(WriteEscapedCopy(files.write(), dir / "copy.bin"));

    // The victim must still hold its three bytes after all the calls.
    EXPECT_EQ(test::FileText(victim), std::string("\1\2\3", 3));
  }
}

}  // namespace
}  // namespace relvan
