#pragma once
// Settings files: the settings image written to disk byte for byte, 239,864 bytes,
// no header, no checksum.
#include <optional>
#include <string>
#include <string_view>

#include "model/settings_image.h"

namespace relvan {

enum class FileError {
  None,
  Create,  // the file could not be opened for writing
  Write,   // writing the content did not complete
  Open,    // the file could not be opened for reading
  Read,    // fewer than 239,864 bytes could be read
};

// Reads the first 239,864 bytes of `path` into `image`; anything but a regular file
// (a FIFO, a device, a folder) is refused at once with FileError::Open. The image changes only when
// all of them were read; a longer file is accepted and its tail ignored.
FileError ReadImageFile(const std::string& path, SettingsImage& image);

// Who may read a file the program creates.
enum class FileAccess {
  Shared,     // the usual mode, 0666 less the umask
  OwnerOnly,  // 0600: settings files hold the encryption keys in the clear
};

// Writes the image to `path`. The new content goes to a temporary file in the same
// folder, which replaces `path` only when all bytes are on disk; on failure the old
// file stays as it was. A new file is readable by its owner only; a file that is
// replaced keeps its mode.
FileError WriteImageFile(const std::string& path, const SettingsImage& image);

// Writes `size` bytes atomically in the same way (also used for other complete files).
// A new file gets the mode of `access`; a replaced one keeps its own permissions but
// never a set-user-ID or set-group-ID bit. A link is saved through, as editors do:
// the file it names is replaced and the link stays. While the temporary file exists
// a terminating signal removes it.
FileError WriteFileAtomically(const std::string& path, const void* data, size_t size,
                              FileAccess access = FileAccess::Shared);

// Whether a save to `path` can create its file: FileError::Create when the folder is
// missing or not writable, or `path` is a folder. Nothing is left behind.
FileError CheckWritable(const std::string& path);

// The file a save to `path` replaces: `path` with its links followed (the last one
// may name a missing file); nothing for a loop of links.
std::optional<std::string> ResolveWriteTarget(const std::string& path);

// The message box of a failure, in the language of `lang` (three-language rule).
struct FileMessage {
  std::string_view text;
  std::string_view caption;  // empty: the application title "Relvan"
  bool errorIcon;
};
FileMessage FileErrorMessage(FileError e, std::string_view lang);

}  // namespace relvan
