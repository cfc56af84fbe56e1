#include "model/image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "model/lang.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace relvan {

FileError ReadImageFile(const std::string& path, SettingsImage& image) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return FileError::Open;
  std::vector<uint8_t> buf(kImageSize);
  const size_t got = std::fread(buf.data(), 1, buf.size(), f.get());
  if (got != kImageSize) return FileError::Read;
  std::memcpy(image.data(), buf.data(), kImageSize);
  return FileError::None;
}

FileError WriteImageFile(const std::string& path, const SettingsImage& image) {
  return WriteFileAtomically(path, image.data(), kImageSize, FileAccess::OwnerOnly);
}

#ifndef _WIN32
FileError WriteFileAtomically(const std::string& path, const void* data, size_t size, FileAccess access) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  if (target.filename().empty()) return FileError::Create;
  std::error_code ec;
  if (fs::is_directory(target, ec)) return FileError::Create;
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return FileError::Create;
  // Keep the mode of the file being replaced. A new file gets the usual 0666 less the
  // umask, or 0600 when it is for its owner only (mkstemp made the temporary file 0600,
  // so it is never readable by others on the way).
  struct stat st;
  mode_t mode;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else if (access == FileAccess::OwnerOnly) {
    mode = 0600;
  } else {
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
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= size_t(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(name.data(), path.c_str()) != 0) ok = false;
  if (!ok) {
    std::remove(name.data());
    return FileError::Write;
  }
  return FileError::None;
}
#else
FileError WriteFileAtomically(const std::string& path, const void* data, size_t size, FileAccess) {
  namespace fs = std::filesystem;
  const fs::path target(path);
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
      return {RuleA(lang, "读取文件失败!", "Failed to read file!", "Yapılandırma dosyası okunamadı !"), "", false};
    case FileError::Read:
      return {RuleA(lang, "读取文件内容错误", "Error reading file content", "Dosya içeriği okunurken hata oluştu"),
              RuleA(lang, "错误", "Error", "Hata"), true};
    case FileError::None:
      break;
  }
  return {"", "", false};
}

}  // namespace relvan
