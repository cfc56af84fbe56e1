#pragma once
// Files and folders a run makes for itself and must not leave behind. Their owner
// removes them when done; a terminating signal (SIGINT, SIGTERM, SIGHUP, ...) removes
// them before the program ends; and what a run killed outright left is removed at the
// next start, but only the program's own: found by name, owned by this user, and not
// in use by another running instance (each holds a lock on what it uses).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace relvan {

// Makes `folder` (and its parents) when missing, the folder itself with mode 0700,
// then checks that it is a real folder (not a link), owned by this user, that nobody
// else may enter or change. Returns the reason when it is not.
std::optional<std::string> EnsurePrivateFolder(const std::string& folder);

// Where the temporary files of atomic saves are noted while they exist ("<folder>/
// pending-XXXXXX", each holding one path), so that the next start can remove those of
// a killed run. Empty: nothing is noted. Call once at start, before any save.
void SetScratchJournal(const std::string& folder);

// Registers a temporary file for removal on a terminating signal (and notes it in the
// journal) for as long as the guard lives. The guard does not remove the file.
class ScratchGuard {
 public:
  explicit ScratchGuard(const std::string& path);
  ~ScratchGuard();
  ScratchGuard(const ScratchGuard&) = delete;
  ScratchGuard& operator=(const ScratchGuard&) = delete;

 private:
  int slot_ = -1;
  int journalFd_ = -1;
  std::string journalEntry_;
};

// A folder of one run: "<parent>/<prefix>XXXXXX", made with mode 0700 and locked
// while the run lasts; on destruction its files and the folder itself are removed.
// On a terminating signal the files named in `names` and the folder are removed.
class RunFolder {
 public:
  RunFolder(const std::string& parent, const std::string& prefix, std::vector<std::string> names);
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  // The folder, ending in "/"; empty when it could not be made.
  const std::string& path() const { return path_; }
  // Why it could not be made.
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  int lockFd_ = -1;
  int slot_ = -1;
};

// Removes what killed runs left: the temporary files noted in the journal folder and,
// in each of `parents`, the folders named <prefix>XXXXXX of every prefix. Only files
// and folders of this user, named as the program names them, that no running instance
// holds and that have not changed for `minAgeSeconds` are touched. Returns how many
// were removed.
int RemoveStaleScratch(const std::string& journal, const std::vector<std::string>& parents,
                       const std::vector<std::string>& prefixes, int minAgeSeconds = 10);

// Installs the handler that removes the registered files and folders on the
// terminating signals whose action is still the default, then ends the program by
// the same signal. SIGXFSZ is ignored instead: a write beyond the file size limit
// then fails like a full disk and the save reports it and cleans up.
void InstallScratchSignalHandlers();

}  // namespace relvan
