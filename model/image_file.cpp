/*
 * Reads and writes whole settings images and other complete files, with a POSIX branch and a
 * Windows branch chosen at compile time. Reading accepts only a regular file and copies into the
 * image only after a full read of kImageSize bytes into a scratch buffer. Saving goes through
 * WriteFileAtomically. On POSIX, ResolveWriteTarget first follows links to the file being
 * replaced. A temporary file is then made beside that file, filled, synced and renamed over it.
 * CheckWritable makes and removes the same temporary file ahead of a save. FileErrorMessage turns
 * each FileError into message box text in three languages.
 */
#include "model/image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "model/lang.h"
#include "model/scratch_files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace relvan {

FileError ReadImageFile(const std::string& path, SettingsImage& image) {
#ifndef _WIN32
  // Only a regular file: a FIFO would hold the open until a writer comes, a device
  // may never end. Neither is opened at all.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileError::Open;
  // O_NONBLOCK keeps the open from waiting. O_NOCTTY stops a terminal from becoming the
  // controlling terminal. O_CLOEXEC keeps the descriptor out of child processes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FileError::Open;
  // The check is repeated on the descriptor itself, because the path may name a different file by
  // the time open runs.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileError::Open;
  }
  // From here the FILE owns the descriptor, and fclose closes both.
  std::unique_ptr<FILE, int (*)(FILE*)> f(::fdopen(fd, "rb"), &std::fclose);
  // When fdopen fails, nothing owns the descriptor yet, so it is closed by hand.
  if (!f) {
    ::close(fd);
    return FileError::Open;
  }
#else
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return FileError::Open;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return FileError::Open;
#endif
  std::vector<uint8_t> buf(kImageSize);
  const size_t got = std::fread(buf.data(), 1, buf.size(), f.get());
  // Only kImageSize bytes are asked for. A longer file therefore also yields exactly kImageSize,
  // while a 100-byte file yields 100 and returns Read before the image is touched.
  if (got != kImageSize) return FileError::Read;
  std::memcpy(image.data(), buf.data(), kImageSize);
  return FileError::None;
}

FileError WriteImageFile(const std::string& path, const SettingsImage& image) {
  // Settings images always pass OwnerOnly, so a newly created file is 0600.
  return WriteFileAtomically(path, image.data(), kImageSize, FileAccess::OwnerOnly);
}

#ifndef _WIN32
std::optional<std::string> ResolveWriteTarget(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path p(path);
  // Links are followed to the file they name, as an editor saves through them; a
  // link whose target is missing names the file to create.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // When lstat fails, for example on a missing file, the path is returned as it is. That is how
    // the target of a dangling link becomes the file to create.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
    std::error_code ec;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) return std::nullopt;
    // A relative link target is taken from the link's own folder: /a/b/link pointing to ../c
    // becomes /a/b/../c.
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return std::nullopt;  // a loop of links
}

FileError CheckWritable(const std::string& path) {
  namespace fs = std::filesystem;
  const std::optional<std::string> resolved = ResolveWriteTarget(path);
  if (!resolved) return FileError::Create;
  const fs::path target(*resolved);
  std::error_code ec;
  // A path ending in a separator has an empty filename. An error from is_directory counts as "not
  // a directory".
  if (target.filename().empty() || fs::is_directory(target, ec)) return FileError::Create;
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // The save makes its temporary file next to the target: try exactly that.
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp rewrites the XXXXXX in place, which the writable data() of std::string allows.
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) return FileError::Create;
  ::close(fd);
  ::unlink(tmpl.c_str());
  return FileError::None;
}

FileError WriteFileAtomically(const std::string& path, const void* data, size_t size, FileAccess access) {
  namespace fs = std::filesystem;
  const std::optional<std::string> resolved = ResolveWriteTarget(path);
  if (!resolved) return FileError::Create;
  const fs::path target(*resolved);
  if (target.filename().empty()) return FileError::Create;
  std::error_code ec;
  if (fs::is_directory(target, ec)) return FileError::Create;
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // The template is copied with a terminating NUL because mkstemp overwrites it with the real
  // name, which is later needed for the rename and for removal.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return FileError::Create;
  ScratchGuard guard(name.data());
  // Keep the permissions of the file being replaced, never its set-user-ID or
  // set-group-ID bit. A new file gets the usual 0666 less the umask, or 0600 when it
  // is for its owner only (mkstemp made the temporary file 0600, so it is never
  // readable by others on the way).
  struct stat st;
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    // Masking with 0777 drops the set-user-ID, set-group-ID and sticky bits: an existing 04755
    // gives 0755.
    mode = st.st_mode & 0777;
  } else if (access == FileAccess::OwnerOnly) {
    mode = 0600;
  } else {
    // The umask can only be read by setting it, so the old value is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  const auto* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // A write interrupted by a signal is retried. A zero or negative count ends the loop as a
    // failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= size_t(n);
  }
  // The data is synced before the rename, so the name never points at content that is not yet on
  // disk. The result of close is checked as well.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  // The temporary file lies in the target's folder, so rename replaces the target in one step.
  if (ok && std::rename(name.data(), target.c_str()) != 0) ok = false;
  if (!ok) {
    // On any failure only the temporary file is removed, and the target keeps its old content.
    std::remove(name.data());
    return FileError::Write;
  }
  return FileError::None;
}
#else
// On Windows, links are not followed and the path is used as given.
std::optional<std::string> ResolveWriteTarget(const std::string& path) { return path; }

FileError CheckWritable(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p(path);
  const std::filesystem::path dir = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
  return std::filesystem::is_directory(dir, ec) && !std::filesystem::is_directory(p, ec) ? FileError::None
                                                                                          : FileError::Create;
}

FileError WriteFileAtomically(const std::string& path, const void* data, size_t size, FileAccess) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  // The temporary name is the target name plus ".tmp" in the same folder. A leftover file of that
  // name is overwritten.
  const fs::path tmp = target.parent_path() / (target.filename().string() + ".tmp");
  {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(tmp.string().c_str(), "wb"), &std::fclose);
    if (!f) return FileError::Create;
    if (std::fwrite(data, 1, size, f.get()) != size || std::fflush(f.get()) != 0) {
      f.reset();
      fs::remove(tmp);
      return FileError::Write;
    }
  }
  std::error_code ec;
  // fs::rename replaces an existing target.
  fs::rename(tmp, target, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return FileError::Write;
  }
  return FileError::None;
}
#endif

FileMessage FileErrorMessage(FileError e, std::string_view lang) {
  switch (e) {
    case FileError::Create:
      return {RuleA(lang, "创建文件 失败!", "Failed to create file!", "Dosya oluşturulamadı !"),
              RuleA(lang, "错误", "error", "Hata"), true};
    case FileError::Write:
      return {RuleA(lang, "写入文件内容错误!", "Error writing file contents!", "Dosya içeriği yazma hatası !"),
              RuleA(lang, "错误", "error", "Hata"), true};
    case FileError::Open:
      // A failed open gets no error icon, and its empty caption stands for the application title.
      return {RuleA(lang, "读取文件失败!", "Failed to read file!", "Yapılandırma dosyası okunamadı !"), "", false};
    case FileError::Read:
      return {RuleA(lang, "读取文件内容错误", "Error reading file content", "Dosya içeriği okunurken hata oluştu"),
              RuleA(lang, "错误", "Error", "Hata"), true};
    case FileError::None:
      break;
  }
  // None yields an empty message.
  return {"", "", false};
}

}  // namespace relvan
