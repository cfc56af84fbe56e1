/*
 * Tests reading and saving a whole settings image against real files in a temporary folder. A save
 * is expected to go through a temporary file that replaces the target only once complete, so a
 * failed write leaves the old file and no stray file. A new image file is owner-only, while a
 * replaced one keeps its mode minus the set-id and sticky bits, and links are followed to their
 * target. Reads accept only regular files at least the image size long.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>


#include <filesystem>
#include <fstream>
#include <random>

#include "model/image_file.h"
#include "tests/common/temp_dir.h"
#include "tests/common/file_bytes.h"
#include "tests/common/file_size_limit.h"

using namespace relvan;
using relvan::test::TempDir;
namespace fs = std::filesystem;

namespace {
// Fills every byte with the low byte of a Mersenne twister output seeded with seed. Each seed
// gives distinct but repeatable content.
void Fill(SettingsImage& im, uint32_t seed) {
  std::mt19937 rng(seed);
  for (uint32_t i = 0; i < kImageSize; ++i) im.setU8(i, uint8_t(rng()));
}
}  // namespace

TEST(ImageFile, SaveOpenRoundTripKeepsEveryByte) {
  TempDir d;
  auto a = std::make_unique<SettingsImage>(), b = std::make_unique<SettingsImage>();
  Fill(*a, 1);
  a->setBandCode(4);
  const std::string path = d / "ADData.bin";
  ASSERT_EQ(WriteImageFile(path, *a), FileError::None);
  EXPECT_EQ(fs::file_size(path), kImageSize);
  ASSERT_EQ(ReadImageFile(path, *b), FileError::None);
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(fs::directory_iterator(d.path())->path().filename(), "ADData.bin");  // no temporary left
}

TEST(ImageFile, LongFileUsesItsFirstBytesShortFileChangesNothing) {
  TempDir d;
  auto src = std::make_unique<SettingsImage>(), im = std::make_unique<SettingsImage>();
  Fill(*src, 2);
  std::vector<uint8_t> bytes(src->data(), src->data() + kImageSize);
  bytes.push_back(0x55);
  std::ofstream(d / "long.bin", std::ios::binary).write((const char*)bytes.data(), bytes.size());
  // A file one byte longer than the image loads from its first kImageSize bytes, and the trailing
  // 0x55 is ignored.
  ASSERT_EQ(ReadImageFile(d / "long.bin", *im), FileError::None);
  EXPECT_TRUE(*im == *src);

  auto before = std::make_unique<SettingsImage>(*im);
  std::ofstream(d / "short.bin", std::ios::binary).write((const char*)bytes.data(), kImageSize - 1);
  // A file one byte short is a Read error, and the comparison with before shows that none of its
  // content was copied in.
  EXPECT_EQ(ReadImageFile(d / "short.bin", *im), FileError::Read);
  EXPECT_TRUE(*im == *before);
  EXPECT_EQ(ReadImageFile(d / "missing.bin", *im), FileError::Open);
}

TEST(ImageFile, SaveThatFailsMidwayLeavesTheOldFileIntact) {
  // A file size limit makes the write stop part-way, as a full disk would (root included).
  TempDir d;
  auto a = std::make_unique<SettingsImage>(), b = std::make_unique<SettingsImage>();
  Fill(*a, 3);
  Fill(*b, 4);
  const std::string path = d / "keep.bin";
  ASSERT_EQ(WriteImageFile(path, *a), FileError::None);
  // The lambda holds the size limit only for the second save, so the reads that follow are not
  // limited.
  const FileError e = [&] {
    const test::FileSizeLimit limit(100000);
    return WriteImageFile(path, *b);
  }();
  EXPECT_EQ(e, FileError::Write);
  auto back = test::FileBytes(path);
  ASSERT_EQ(back.size(), kImageSize);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), a->data()));
  size_t files = 0;
  for (auto& entry : fs::directory_iterator(d.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);  // the temporary file is gone
}

TEST(ImageFile, SaveToAMissingFolderOrOntoAFolderFailsCleanly) {
  TempDir d;
  auto a = std::make_unique<SettingsImage>();
  Fill(*a, 5);
  const std::string path = d / "keep.bin";
  ASSERT_EQ(WriteImageFile(path, *a), FileError::None);
  // A save into a missing folder and a save onto an existing folder both fail with Create.
  // Afterwards keep.bin still holds its content.
  EXPECT_EQ(WriteImageFile(d / "sub/x.bin", *a), FileError::Create);
  EXPECT_EQ(WriteImageFile(d.path(), *a), FileError::Create);  // a folder is no file
  auto back = test::FileBytes(path);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), a->data()));
}

TEST(ImageFile, NewSettingsFilesAreForTheirOwnerOnly) {
  // Settings files hold the encryption keys in the clear.
  TempDir d;
  auto a = std::make_unique<SettingsImage>();
  Fill(*a, 6);
  auto mode = [](const std::string& p) { return fs::status(p).permissions() & fs::perms::all; };
  // The umask is cleared so that the owner-only bits of the new file can only come from
  // WriteImageFile. It is restored before the assertions, because a failing ASSERT leaves the test
  // at once.
  const mode_t old = ::umask(0);  // even with nothing masked
  const std::string fresh = d / "fresh.bin";
  const FileError e1 = WriteImageFile(fresh, *a);
  // Other complete files keep the usual mode.
  const std::string other = d / "other.dat";
  const FileError e2 = WriteFileAtomically(other, a->data(), 16);
  ::umask(old);
  ASSERT_EQ(e1, FileError::None);
  ASSERT_EQ(e2, FileError::None);
  EXPECT_EQ(mode(fresh), fs::perms::owner_read | fs::perms::owner_write);
  // The plain atomic write under umask 0 gives read and write to everyone, so the owner-only mode
  // applies to image files only.
  EXPECT_EQ(mode(other), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);

  // A file the user made readable to others keeps its mode when it is saved over.
  const std::string shared = d / "shared.bin";
  std::ofstream(shared) << "x";
  fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  ASSERT_EQ(WriteImageFile(shared, *a), FileError::None);
  // The file had mode 0644 before the save. Replacing it keeps that mode and gives it the full
  // image size.
  EXPECT_EQ(mode(shared), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  EXPECT_EQ(fs::file_size(shared), kImageSize);
}

TEST(ImageFile, SavingOverAFileKeepsItsMode) {
  TempDir d;
  const auto im = std::make_unique<SettingsImage>();
  const auto modeOf = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  };
  // With umask 022 a new file would get 0644, which none of these four modes match. So each mode
  // that survives must be copied from the file being replaced.
  const mode_t old = ::umask(022);
  for (const mode_t mode : {0600, 0640, 0604, 0664}) {
    const fs::path path = d / ("mode" + std::to_string(mode) + ".bin");
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    EXPECT_EQ(WriteImageFile(path, *im), FileError::None);
    EXPECT_EQ(fs::file_size(path), kImageSize);
    EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
  }
  ::umask(old);
}

TEST(ImageFile, MessagesFollowTheThreeLanguageRule) {
  // The second argument is a language code given as text. Code 1 captions a Create failure "error"
  // but a Read failure "Error". Code 7 gets English text, and an Open failure under code 0 has no
  // error icon and an empty caption.
  EXPECT_EQ(FileErrorMessage(FileError::Create, "0").text, "创建文件 失败!");
  EXPECT_EQ(FileErrorMessage(FileError::Create, "1").caption, "error");
  EXPECT_EQ(FileErrorMessage(FileError::Read, "1").caption, "Error");
  EXPECT_EQ(FileErrorMessage(FileError::Write, "2").text, "Dosya içeriği yazma hatası !");
  EXPECT_EQ(FileErrorMessage(FileError::Open, "7").text, "Failed to read file!");
  EXPECT_FALSE(FileErrorMessage(FileError::Open, "0").errorIcon);
  EXPECT_EQ(FileErrorMessage(FileError::Open, "0").caption, "");
}

TEST(ImageFile, SaveThroughALinkReplacesTheTargetAndKeepsTheLink) {
  // As editors do: the link stays a link and its target gets the new content, also
  // through a chain of links, a relative one, and one whose target does not exist yet.
  TempDir d;
  auto a = std::make_unique<SettingsImage>();
  Fill(*a, 5);
  fs::create_directory(d / "real");
  std::ofstream(d / "real/target.bin") << "old";
  struct Case {
    const char* what;
    std::string link;
    std::string target;
  } cases[] = {
      {"absolute", d / "abs.bin", d / "real/target.bin"},
      {"relative chain", d / "chain.bin", d / "real/target.bin"},
      {"dangling", d / "dangling.bin", d / "real/new.bin"},
  };
  fs::create_symlink(d / "real/target.bin", d / "abs.bin");
  // chain.bin points to real/../rel.bin, which resolves against the link's folder to rel.bin and
  // from there to real/target.bin. dangling.bin names a file that the save must create.
  fs::create_symlink("real/../rel.bin", d / "chain.bin");
  fs::create_symlink("real/target.bin", d / "rel.bin");
  fs::create_symlink("real/new.bin", d / "dangling.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The target is reset before each case, so every case has to write the image itself.
    std::ofstream(d / "real/target.bin") << "old";
    ASSERT_EQ(WriteImageFile(c.link, *a), FileError::None);
    EXPECT_TRUE(fs::is_symlink(c.link));
    const auto back = test::FileBytes(c.target);
    ASSERT_EQ(back.size(), kImageSize);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), a->data()));
  }
  // No temporary file left anywhere.
  for (const auto& e : fs::recursive_directory_iterator(d.path()))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
  // A loop of links is refused and creates nothing.
  fs::create_symlink(d / "loop2.bin", d / "loop1.bin");
  fs::create_symlink(d / "loop1.bin", d / "loop2.bin");
  // The two links point at each other, so resolving either never reaches a file. The save must
  // report an error and leave loop1.bin a link.
  EXPECT_NE(WriteImageFile(d / "loop1.bin", *a), FileError::None);
  EXPECT_TRUE(fs::is_symlink(d / "loop1.bin"));
}

TEST(ImageFile, AReplacedFileKeepsItsPermissionsButNoSetIdBits) {
  TempDir d;
  auto a = std::make_unique<SettingsImage>();
  const std::string path = d / "ids.bin";
  struct Case {
    mode_t before, after;
  } cases[] = {{0640, 0640}, {04755, 0755}, {02750, 0750}, {06777, 0777}, {01644, 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    std::ofstream(path) << "old";
    ASSERT_EQ(chmod(path.c_str(), c.before), 0);
    ASSERT_EQ(WriteImageFile(path, *a), FileError::None);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after);
  }
}

TEST(ImageFile, OnlyRegularFilesAreRead) {
  // A FIFO would wait for a writer for ever, a device never ends: both are refused
  // at once and the image stays as it was.
  TempDir d;
  auto im = std::make_unique<SettingsImage>();
  Fill(*im, 6);
  const auto before = std::make_unique<SettingsImage>(*im);
  // The three inputs are a FIFO, a link to the zero device and a folder named like a settings
  // file.
  ASSERT_EQ(mkfifo((d / "fifo.bin").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", d / "zero.bin");
  fs::create_directory(d / "folder.bin");
  for (const char* name : {"fifo.bin", "zero.bin", "folder.bin"}) {
    EXPECT_EQ(ReadImageFile(d / name, *im), FileError::Open) << name;
    EXPECT_TRUE(*im == *before) << name;
  }
}
