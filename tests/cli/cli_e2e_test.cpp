// relvan-cli, the program, against virtual radios on pseudo-terminals: read, write to
// one and to two radios, info, and the failures (no answer, wrong band, "ERROR", a port
// that does not open, a password), checking exit status, standard output and messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <thread>

#include "link/link_texts.h"
#include "link/procedure_texts.h"
#include "model/backup.h"
#include "model/bytes.h"
#include "model/defaults.h"
#include "model/encryption_keys.h"
#include "model/identity.h"
#include "model/image_file.h"
#include "model/image_layout.h"
#include "model/zones.h"
#include "sim/runner.h"
#include "tests/common/file_bytes.h"

namespace relvan::cli {
namespace {

namespace fs = std::filesystem;

// Exit status, or -1 when the program did not exit normally, plus what it wrote to standard output
// and standard error, read back from files.
struct Result {
  int status = -1;
  std::string out, err;
};


// Each test works in its own temporary folder, with the data and cache folders of the program
// redirected below it; the virtual radios in radios_ live until TearDown.
class CliE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id together with the test name keeps parallel test runs and the tests of one run
    // from sharing a folder.
    dir_ = fs::temp_directory_path() / ("relvan-cli-e2e-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run of the same process id and test name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The automatic backups go below the test's folder, never into the user's own.
    ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    // The per-user scratch folder of the program: <cache>/Relvan.
    ::setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
  }
  // The radios are stopped before the folder is removed, since some of them save their modules
  // below it.
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    radios_.clear();
    ::unsetenv("XDG_CACHE_HOME");
    fs::remove_all(dir_);
  }
  // The program's scratch folder, below the redirected cache folder.
  std::string Scratch() const { return Path("cache/Relvan"); }
  // The run folders of the command line in the scratch folder.
  std::vector<std::string> RunFolders() const {
    // A missing scratch folder is not an error: the error_code overload leaves the list empty
    // instead of throwing.
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Scratch(), ec))
      if (e.path().filename().string().rfind("relvan-cli-", 0) == 0) out.push_back(e.path().string());
    return out;
  }

  // The backups go below the redirected data folder.
  std::string BackupFolder() const { return Path("data/Relvan/backups"); }
  // The backups, oldest first.
  std::vector<BackupEntry> Backups() const {
    // Reversing gives oldest first, so ListBackups returns them newest first.
    std::vector<BackupEntry> list = ListBackups(BackupFolder());
    std::reverse(list.begin(), list.end());
    return list;
  }
  // Overlapping matches count, because the search resumes one byte after each match; for example
  // "aa" occurs twice in "aaa".
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A virtual radio without line pacing; its terminal's path.
  std::string Radio(sim::SimOptions o) {
    // Pacing is off so transfers run at full speed; the signal test starts its own radio at 115200
    // to make a read last seconds.
    o.paceBaud = 0;
    std::string error;
    // On failure the expectation records the error and an empty path is returned, so the command
    // then fails on that port instead of the test stopping.
    auto r = sim::SimInstance::Start(o, &error);
    EXPECT_TRUE(r) << error;
    if (!r) return {};
    radios_.push_back(std::move(r));
    return radios_.back()->path();
  }

  // Starts the program with standard input from /dev/null (no terminal to ask a
  // password on) and the language given; `inChild` runs in the child before it.
  pid_t Spawn(std::vector<std::string> args, const std::string& lang = "1",
              const std::function<void()>& inChild = {}) {
    // RELVAN_BIN_DIR must name the folder of the built program; the "." fallback only lets the
    // code go on after the failed expectation.
    const char* bin = std::getenv("RELVAN_BIN_DIR");
    EXPECT_NE(bin, nullptr);
    const std::string program = std::string(bin ? bin : ".") + "/relvan-cli";
    // argv[0] is the program path, followed by --lang and the language before the command's own
    // arguments.
    args.insert(args.begin(), {program, "--lang", lang});
    // Every run writes into the same two files, so only one program may run at a time between
    // Spawn and Finish.
    const std::string outPath = Path("stdout.txt"), errPath = Path("stderr.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
      // With standard input on /dev/null no password can be typed, so a radio that asks for one
      // fails the run unless the option, a file or the environment supplies it.
      const int in = ::open("/dev/null", O_RDONLY);
      // O_TRUNC clears the previous run's output, so each Result holds only this run's text.
      const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      // Runs after the redirection and before execv, so settings such as resource limits apply to
      // the program itself.
      if (inChild) inChild();
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    // Only the parent gets here; the child either becomes the program or exits with 127.
    return pid;
  }
  // Waits for a program started by Spawn (killing it after 150 s).
  Result Finish(pid_t pid, int* signal = nullptr) {
    Result r;
    int st = 0;
    // Polls with WNOHANG every 20 ms for up to 150 s; after that the program is killed and reaped
    // with a blocking wait, and the failure is recorded.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (::waitpid(pid, &st, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > limit) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &st, 0);
        ADD_FAILURE() << "relvan-cli did not end";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A program ended by a signal gets status -1; the signal number is reported separately, or 0
    // when it exited.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (signal != nullptr) *signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    r.out = test::FileText(Path("stdout.txt"));
    r.err = test::FileText(Path("stderr.txt"));
    return r;
  }
  Result Cli(std::vector<std::string> args, const std::string& lang = "1") {
    return Finish(Spawn(std::move(args), lang));
  }

  // Writes the image as a settings file into the test folder and returns its path.
  std::string WriteImage(const std::string& name, const SettingsImage& im) {
    EXPECT_EQ(WriteImageFile(Path(name), im), FileError::None);
    return Path(name);
  }

  // Template defaults, one digital channel named 中继1 with its rx and tx words, a zone named Zone1
  // and the identity name Kadu, the last two set directly by offset; the read test expects these
  // values to come back.
  static std::unique_ptr<SettingsImage> Sample() {
    auto im = std::make_unique<SettingsImage>();
    ApplyTemplateDefaults(*im);
    DigitalChannelRecord d(*im, 0);
    d.setName("中继1");
    d.setRx(0x40012500);
    d.setTx(0x41012500);
    im->setText(img::kZones, 32, "Zone1");
    im->setU16(img::kZones + 32, 1);
    im->setU8(img::kZones + 34, 1);
    im->setText(img::kIdentity, 32, "Kadu");
    return im;
  }

  // The per-test folder; all paths from Path lie below it.
  fs::path dir_;
  // Owns the in-process radios; clearing the vector stops them.
  std::vector<std::unique_ptr<sim::SimInstance>> radios_;
};

// info prints the band, the hardware character and the software string, one line each, on standard
// output.
TEST_F(CliE2e, InfoReportsBandAndVersions) {
  sim::SimOptions o;
  o.hardware = '7';
  o.software = "TEST SW 2.5";
  const std::string port = Radio(o);
  const Result r = Cli({"info", "--port", port});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "band: 400-470MHz\nhardware: 7\nsoftware: TEST SW 2.5\n");

  // Band code 2 is reported as 350-400MHz; 17 characters is the length of that first line, newline
  // included.
  sim::SimOptions b;
  b.band = 2;
  EXPECT_EQ(Cli({"info", "--port", Radio(b)}).out.substr(0, 17), "band: 350-400MHz\n");
}

// The data folder does not exist yet, so the program has to create the whole log path below it; a
// record named commInfo.txt must hold cpsinit.
TEST_F(CliE2e, LogGoesBelowTheDataFolderEvenWhenItIsNew) {
  ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
  const Result r = Cli({"info", "--port", Radio({}), "--log"});
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string records;
  for (const auto& e : fs::recursive_directory_iterator(Path("data/Relvan/RereRir/COMMlog")))
    if (e.path().filename() == "commInfo.txt") records += test::FileText(e.path().string());
  EXPECT_NE(records.find("cpsinit"), std::string::npos);
}

// The output already holds other bytes, so a pass shows the whole file was replaced by the read
// image.
TEST_F(CliE2e, ReadSavesTheWholeConfiguration) {
  const std::string source = WriteImage("radio.bin", *Sample());
  sim::SimOptions o;
  o.imagePath = source;
  const std::string port = Radio(o);
  const std::string out = Path("read.bin");
  std::ofstream(out) << "old content";
  const Result r = Cli({"read", "--port", port, "-o", out});
  // Standard output stays empty; status and progress go to standard error, each line prefixed with
  // the port.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(port + ": " + rwtext::ReadSucceeded("1") + "\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(port + ": 100% "), std::string::npos);  // plain progress lines, not a bar
  // No carriage return at all: progress is printed as separate lines, never redrawn in place.
  EXPECT_EQ(r.err.find('\r'), std::string::npos);

  // The saved file is read back and checked for the band and for the channel, zone and identity
  // values set by Sample.
  auto im = std::make_unique<SettingsImage>();
  ASSERT_EQ(ReadImageFile(out, *im), FileError::None);
  EXPECT_EQ(im->bandCode(), 4);
  EXPECT_EQ(DigitalChannelRecord(*im, 0).name(), "中继1");
  EXPECT_EQ(im->text(img::kZones, 32), "Zone1");
  EXPECT_EQ(im->text(img::kIdentity, 32), "Kadu");
}

TEST_F(CliE2e, FailedReadsLeaveTheFileAlone) {
  const std::string out = Path("keep.bin");
  std::ofstream(out) << "keep me";
  struct Case {
    const char* name;
    sim::SimOptions options;
    std::string message;
  };
  // Four failures: an ERROR answer to request 9, an unknown band character, a radio that
  // disappears partway through, and a radio that asks for a password while none can be given.
  sim::SimOptions error;
  error.error = *sim::RequestSet::Parse("9");  // a data request of module 0
  sim::SimOptions band;
  band.bandChar = '9';
  sim::SimOptions vanish;
  vanish.vanishAfter = 12;
  sim::SimOptions password;
  password.password = true;
  const std::vector<Case> cases{
      {"ERROR", error, "ERROR"},
      {"unknown band", band, rwtext::BandUnknown("1")},
      {"radio gone", vanish, ""},
      {"password not given", password, ""},
  };
  // Each case must exit 1 and leave keep.bin exactly as it was, by content, size and as a regular
  // file; an empty message skips the check of standard error.
  for (const Case& c : cases) {
    const std::string port = Radio(c.options);
    const Result r = Cli({"read", "--port", port, "-o", out});
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find(port + ": " + c.message + "\n"), std::string::npos) << r.err;
    }
    EXPECT_EQ(test::FileText(out), "keep me") << c.name;
    EXPECT_EQ(fs::file_size(out), 7u);
    EXPECT_TRUE(fs::is_regular_file(out));
  }
  // Nothing left beside the file: the new content is written only after a whole read.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_TRUE(e.path().filename() == "keep.bin" || e.path().extension() == ".txt" ||
                e.path().filename() == "cache")  // the scratch folder of the test
        << e.path();
}

// The port does not exist, so a standard error holding only the create message shows the output
// was checked before any port was opened.
TEST_F(CliE2e, ReadIntoAnOutputThatCannotBeWrittenFailsBeforeTheRadioIsAsked) {
  // The port does not exist: had the radio been asked, the port's message would show.
  fs::create_directory(Path("folder.bin"));
  // Two symlinks pointing at each other form a loop that cannot be followed to a file.
  fs::create_symlink(Path("loop-b.bin"), Path("loop-a.bin"));
  fs::create_symlink(Path("loop-a.bin"), Path("loop-b.bin"));
  // A path with missing folders, a folder, a file inside /proc and the symlink loop: none can be
  // created.
  for (const std::string& out : {Path("no/such/folder/r.bin"), Path("folder.bin"), std::string("/proc/relvan-r.bin"),
                                 Path("loop-a.bin")}) {
    const Result r = Cli({"read", "--port", Path("no-port"), "-o", out});
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.err, "relvan-cli: " + out + ": Failed to create file!\n");
  }
  // Root ignores folder permissions, so this case runs only for other users; the folder can be
  // read and entered but not written.
  if (::geteuid() != 0) {
    fs::create_directory(Path("ro"));
    fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Cli({"read", "--port", Path("no-port"), "-o", Path("ro/r.bin")}).err,
              "relvan-cli: " + Path("ro/r.bin") + ": Failed to create file!\n");
  }
  // Nothing was left behind by the check.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

// After a successful read the scratch folder exists as a real folder, mode 0700, and the run's own
// folder in it is gone.
TEST_F(CliE2e, TransferFilesLiveInAPrivateFolderThatGoesWithTheRun) {
  const std::string port = Radio({});
  ASSERT_EQ(Cli({"read", "--port", port, "-o", Path("r.bin")}).status, 0);
  struct stat st;
  ASSERT_EQ(::lstat(Scratch().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_empty(Scratch()));

  // A scratch folder that others may enter is not used: nothing reaches the radio.
  fs::permissions(Scratch(), fs::perms::others_exec, fs::perm_options::add);
  // Status 1, the refusal message naming the folder, no output file and an empty scratch folder.
  const Result r = Cli({"read", "--port", port, "-o", Path("r2.bin")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot use the folder of the transfer files: " + Scratch() + ": "), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("r2.bin")));
  EXPECT_TRUE(fs::is_empty(Scratch()));
}

TEST_F(CliE2e, WhatKilledRunsLeftIsRemovedAtTheNextStart) {
  // Two hours old counts as stale for the aged folders and notes below.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::create_directories(Scratch());
  fs::permissions(Scratch(), fs::perms::owner_all, fs::perm_options::replace);
  // Makes a run folder holding a transfer file, aged or fresh.
  auto folder = [&](const std::string& path, bool aged) {
    fs::create_directory(path);
    std::ofstream(path + "/AdDataTmp_Read.bin") << "x";
    if (aged) fs::last_write_time(path, old);
    return path;
  };
  // A pending note in the scratch folder whose content is the path of a temporary save file.
  auto note = [&](const std::string& name, const std::string& temporary) {
    std::ofstream(Scratch() + "/" + name) << temporary;
    fs::last_write_time(Scratch() + "/" + name, old);
  };
  // Left by killed runs: removed.
  const std::string stale = folder(Scratch() + "/relvan-cli-Ab12Cd", true);
  const std::string staleGui = folder(Scratch() + "/relvan-Ab12Cd", true);
  std::string tmpl = (fs::temp_directory_path() / "relvan-cli-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string staleTmp = folder(tmpl, true);
  std::ofstream(Path(".out.bin.Zz9Yy8")) << "partial save";
  note("pending-aaaaaa", Path(".out.bin.Zz9Yy8"));
  // Not the program's own, or in use: kept.
  const std::string fresh = folder(Scratch() + "/relvan-cli-fresh1", false);
  const std::string otherName = folder(Scratch() + "/relvan-cli-x", true);
  const std::string busy = folder(Scratch() + "/relvan-cli-busy12", true);
  const int lock = ::open(busy.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  std::ofstream(Path("keep.bin")) << "a user's file";
  note("pending-bbbbbb", Path("keep.bin"));

  // The cleanup runs at startup, so --version is enough and no radio is needed.
  EXPECT_EQ(Cli({"--version"}).status, 0);
  ::close(lock);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(staleGui));
  EXPECT_FALSE(fs::exists(staleTmp));
  EXPECT_FALSE(fs::exists(Path(".out.bin.Zz9Yy8")));
  EXPECT_FALSE(fs::exists(Scratch() + "/pending-aaaaaa"));
  EXPECT_TRUE(fs::exists(fresh + "/AdDataTmp_Read.bin"));
  EXPECT_TRUE(fs::exists(otherName + "/AdDataTmp_Read.bin"));
  EXPECT_TRUE(fs::exists(busy + "/AdDataTmp_Read.bin"));
  EXPECT_EQ(test::FileText(Path("keep.bin")), "a user's file");
}

// One paced radio serves all three signals in turn.
TEST_F(CliE2e, ATerminatingSignalRemovesTheRunFolder) {
  // A radio at line speed: the read takes seconds, the signal comes in the middle.
  sim::SimOptions o;
  o.paceBaud = 115200;
  std::string error;
  auto radio = sim::SimInstance::Start(o, &error);
  ASSERT_TRUE(radio) << error;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    const pid_t pid = Spawn({"read", "--port", radio->path(), "-o", Path("r.bin")});
    bool midway = false;
    // Waits up to 10 s (500 × 20 ms) for a transfer file in a run folder, which shows the read is
    // underway when the signal arrives.
    for (int i = 0; i < 500 && !midway; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      for (const std::string& f : RunFolders()) midway = midway || fs::exists(f + "/AdDataTmp_Read.bin");
    }
    EXPECT_TRUE(midway);
    ::kill(pid, sig);
    int signal = 0;
    // The program must end by that very signal, not by exiting, and leave no run folder behind.
    Finish(pid, &signal);
    EXPECT_EQ(signal, sig);
    EXPECT_EQ(RunFolders(), std::vector<std::string>{});
  }
}

// Builds an image from an empty module folder, so only the size limit can make the save fail.
TEST_F(CliE2e, AFileSizeLimitFailsTheSaveCleanly) {
  // Beyond the limit the write fails like a full disk: a message, status 1, and no
  // temporary file; the old file stays.
  const std::string mods = Path("mods");
  fs::create_directory(mods);
  const std::string out = Path("out.bin");
  std::ofstream(out) << "old";
  const pid_t pid = Spawn({"image", mods, out}, "1", [] {
    // The limit is set in the child before exec; writing past it would normally raise SIGXFSZ and
    // end the process, but the expected signal 0 and status 1 require an orderly failure instead.
    struct rlimit small = {100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &small);
  });
  int signal = 0;
  const Result r = Finish(pid, &signal);
  EXPECT_EQ(signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "relvan-cli: " + out + ": Error writing file contents!\n");
  EXPECT_EQ(test::FileText(out), "old");
  // Temporary saves start with a dot, so no dot file may remain.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(CliE2e, PasswordFromTheOption) {
  sim::SimOptions o;
  o.password = true;
  const Result r = Cli({"read", "--port", Radio(o), "-o", Path("p.bin"), "--password", "1234"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Path("p.bin")));
}

TEST_F(CliE2e, PasswordFromAPrivateFileOrTheEnvironment) {
  sim::SimOptions o;
  o.password = true;
  const std::string file = Path("pw");
  // The file ends in CRLF, which must be dropped from the password; its mode is owner read and
  // write only.
  std::ofstream(file) << "1234\r\n";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  Result r = Cli({"read", "--port", Radio(o), "-o", Path("f.bin"), "--password-file", file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Path("f.bin")));

  ::setenv("RELVAN_PASSWORD", "1234", 1);
  r = Cli({"read", "--port", Radio(o), "-o", Path("e.bin")});
  ::unsetenv("RELVAN_PASSWORD");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Path("e.bin")));
}

// Language "0" here; standard output holds the summary port: ok, standard error holds the success
// message in that language.
TEST_F(CliE2e, WriteSendsTheModulesThatModulesWrites) {
  const std::string file = WriteImage("fleet.bin", *Sample());
  sim::SimOptions o;
  o.saveDir = Path("radio");
  fs::create_directories(o.saveDir);
  const std::string port = Radio(o);
  const Result r = Cli({"write", "--port", port, "-i", file, "--no-wait"}, "0");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, port + ": ok\n");
  EXPECT_NE(r.err.find(port + ": " + rwtext::WriteSucceeded("0") + "\n"), std::string::npos) << r.err;

  // What the radio received is what `modules` writes, byte for byte.
  ASSERT_EQ(Cli({"modules", file, Path("mods")}).status, 0);
  for (int slot : kWriteSlots) {
    const std::string sent = test::FileText(Path("radio/module_" + std::to_string(slot) + ".bin"));
    EXPECT_EQ(sent.size(), SlotSize(slot));
    EXPECT_TRUE(sent == test::FileText(Path("mods/slot" + std::to_string(slot) + ".bin"))) << "slot " << slot;
  }
  // And `image` turns the received modules back into the file, but for what never
  // travels to the radio: here the identity fields that only settings files keep.
  fs::create_directories(Path("back"));
  for (int slot : kWriteSlots)
    fs::copy_file(Path("radio/module_" + std::to_string(slot) + ".bin"),
                  Path("back/slot" + std::to_string(slot) + ".bin"));
  ASSERT_EQ(Cli({"image", Path("back"), Path("back.bin"), "--band", "4"}).status, 0);
  EXPECT_EQ(Cli({"diff", file, Path("back.bin")}).out,
            "0x37f8c identity.short_message_sending_format: 7 -> 0\n"
            "0x37f8f identity.delayed_mode: 1 -> 0\n"
            "0x37f98 identity.total_call_time: 300000 -> 0\n");
}

// Identity fields are set at raw offsets of the image, then checked at their places in module 0 as
// the radio received them.
TEST_F(CliE2e, IdentityFieldsReachModuleZeroWhereTheRadioKeepsThem) {
  auto im = Sample();
  im->setText(0x37f28, 32, "消防一队");  // unit name
  im->setText(0x37f48, 32, "T-07");      // terminal alias
  im->setU32(0x37f68, 1);                // PDT
  im->setU32(0x37f6c, 12345678);         // terminal number
  im->setU32(0x37f74, 2);                // dialing rule DMR Flat
  im->setU8(0x37f78, 2);                 // power high
  im->setU32(0x37f7c, 460);              // mobile country code
  im->setU32(0x37f80, 7);                // mobile network code
  im->setU32(0x37f90, 45);               // single call time, s
  im->setU32(0x37f94, 2500);             // channel holding time, ms
  // A key that travels in files only, and must not turn up in the log of the exchange.
  KeyTable keys(*im);
  keys.setName(0, "Ops");
  keys.setValue(0, "5A5A0F0F3C3C9696C3C3");
  const std::string file = WriteImage("fleet.bin", *im);
  sim::SimOptions o;
  o.saveDir = Path("radio");
  fs::create_directories(o.saveDir);
  const std::string port = Radio(o);
  ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
  // --log with the data folder redirected, so the log can be searched below the test folder.
  const Result r = Cli({"write", "--port", port, "-i", file, "--no-wait", "--log"});
  ::unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string m0 = test::FileText(Path("radio/module_0.bin"));
  ASSERT_EQ(m0.size(), SlotSize(0));
  // Reads a 32-bit word of module 0 at a byte offset.
  auto word = [&](size_t at) { return GetU32(reinterpret_cast<const uint8_t*>(m0.data()) + at); };
  // The name in GBK, zero-padded to 32 bytes.
  EXPECT_EQ(m0.substr(0x108, 9), std::string("\xcf\xfb\xb7\xc0\xd2\xbb\xb6\xd3\0", 9));
  // Byte 0x108 + 8 ends the name: the rest of the 32-byte field is zero.
  EXPECT_EQ(m0.substr(0x108 + 8, 24), std::string(24, '\0'));
  EXPECT_EQ(m0.substr(0x128, 5), std::string("T-07\0", 5));
  EXPECT_EQ(word(0x148), 2u);         // the radio counts the standard from 1
  EXPECT_EQ(word(0x14c), 12345678u);
  // The dialing rule travels unchanged.
  EXPECT_EQ(word(0x150), 2u);
  EXPECT_EQ(word(0x154), 460u);
  EXPECT_EQ(word(0x158), 7u);
  EXPECT_EQ(word(0x160), 2u);
  EXPECT_EQ(word(0x174), 45000u);     // milliseconds
  EXPECT_EQ(word(0x17c), 2500u);
  // The power level goes to module 4 too.
  const std::string m4 = test::FileText(Path("radio/module_4.bin"));
  ASSERT_EQ(m4.size(), SlotSize(4));
  // The power word at offset 0x48 of module 4 matches the image's power byte, 2.
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(m4.data()) + 0x48), 2u);

  std::string log;
  // The log's folder only: the automatic backup of the write holds the keys, as the
  // settings file does.
  for (const auto& e : fs::recursive_directory_iterator(Path("data/Relvan/RereRir")))
    if (e.is_regular_file()) log += test::FileText(e.path().string());
  EXPECT_NE(log.find("cpsinit"), std::string::npos);  // the log was written
  EXPECT_EQ(log.find("5A5A0F0F3C3C9696C3C3"), std::string::npos);
  EXPECT_EQ(log.find("5a5a0f0f3c3c9696c3c3"), std::string::npos);
  EXPECT_EQ(log.find("5A 5A 0F 0F 3C 3C"), std::string::npos);
  EXPECT_EQ(log.find("35 41 35 41 30 46"), std::string::npos);  // the key's characters as bytes
  EXPECT_EQ(r.err.find("5A5A0F0F3C3C9696C3C3"), std::string::npos);

  // Read back into a new file: the radio's identity, in a file for its owner only.
  const std::string back = Path("back.bin");
  sim::SimOptions ro;
  ro.imagePath = file;
  const Result rr = Cli({"read", "--port", Radio(ro), "-o", back});
  ASSERT_EQ(rr.status, 0) << rr.err;
  EXPECT_EQ(fs::status(back).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  auto got = std::make_unique<SettingsImage>();
  ASSERT_EQ(ReadImageFile(back, *got), FileError::None);
  EXPECT_EQ(got->text(0x37f28, 32), "消防一队");
  EXPECT_EQ(got->u32(0x37f6c), 12345678u);
  EXPECT_EQ(got->u32(0x37f90), 45u);
  EXPECT_EQ(KeyTable(*got).rows(), 0u);  // keys stay on the PC
}

// A zone travels as the file holds it: name, count and every member, also one that
// names no channel of the file (an analog channel, which never travels to the radio).
TEST_F(CliE2e, WriteSendsTheZonesUnchanged) {
  auto im = Sample();
  DigitalChannelRecord(*im, 1).setName("中继2");
  using zones::Member;
  const std::vector<Member> first{{1, 1}, {0, 12}, {1, 0}, {1, 7}};
  ASSERT_TRUE(zones::SetZoneName(*im, 0, "区域1"));
  ASSERT_TRUE(zones::WriteMembers(*im, zones::MemberTarget::Zone(0), first));
  std::vector<Member> sixteen;
  for (uint16_t i = 0; i < 16; ++i) sixteen.push_back({uint16_t(i % 2), i});
  ASSERT_TRUE(zones::SetZoneName(*im, 1, "Zone B"));
  ASSERT_TRUE(zones::WriteMembers(*im, zones::MemberTarget::Zone(1), sixteen));
  const std::string file = WriteImage("zones.bin", *im);

  const std::string saved = Path("radio");
  fs::create_directories(saved);
  std::string error;
  // A separate simulator process that saves what it receives as settings.bin in the given folder.
  auto radio = sim::SimProcess::Spawn({"--pace", "0", "--save", saved}, &error);
  ASSERT_TRUE(radio) << error;
  const Result r = Cli({"write", "--port", radio->path(), "-i", file, "--no-wait"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Stopping the simulator first lets it finish settings.bin before the file is read.
  radio->Stop();

  auto got = std::make_unique<SettingsImage>();
  ASSERT_EQ(ReadImageFile(saved + "/settings.bin", *got), FileError::None);
  EXPECT_EQ(zones::CountZones(*got), 2u);
  EXPECT_EQ(zones::ZoneName(*got, 0), "区域1");
  EXPECT_EQ(zones::ReadMembers(*got, zones::MemberTarget::Zone(0)), first);
  EXPECT_EQ(zones::ZoneName(*got, 1), "Zone B");
  EXPECT_EQ(zones::ReadMembers(*got, zones::MemberTarget::Zone(1)), sixteen);
  // The radio keeps 16 entries per zone: those match the file byte for byte.
  for (int z : {0, 1}) {
    const uint32_t base = zones::ZoneOffset(uint32_t(z));
    // 34 + 16 × 4 bytes per zone: the bytes before the member entries plus sixteen 4-byte entries,
    // compared straight against the source image.
    EXPECT_EQ(0, std::memcmp(got->at(base), im->at(base), 34 + 16 * 4)) << "zone " << z;
  }
  // Only two zones exist, so the third stays unnamed.
  EXPECT_EQ(zones::ZoneName(*got, 2), "");
}

// Two relvan-sim programs this time, not radios in this process.
TEST_F(CliE2e, WriteProgramsTwoRadiosInParallel) {
  const std::string file = WriteImage("fleet.bin", *Sample());
  fs::create_directories(Path("a"));
  fs::create_directories(Path("b"));
  std::string error;
  auto simA = sim::SimProcess::Spawn({"--pace", "0", "--save", Path("a")}, &error);
  ASSERT_TRUE(simA) << error;
  auto simB = sim::SimProcess::Spawn({"--pace", "0", "--save", Path("b")}, &error);
  ASSERT_TRUE(simB) << error;
  const std::string pa = simA->path(), pb = simB->path();
  // Both ports are written in one run; stdout lists them in argument order.
  const Result r = Cli({"write", "--port", pa, "--port", pb, "-i", file, "--no-wait"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, pa + ": ok\n" + pb + ": ok\n");
  EXPECT_FALSE(test::FileText(Path("a/module_0.bin")).empty());
  // Both radios received the same module 0.
  EXPECT_TRUE(test::FileText(Path("a/module_0.bin")) == test::FileText(Path("b/module_0.bin")));
}

// Wrong band, good radio, missing port in that order: the summary keeps that order and gives the
// reason of each failure, and any failure makes the status 1.
TEST_F(CliE2e, WriteFailuresAreSummarisedPerPort) {
  const std::string file = WriteImage("fleet.bin", *Sample());
  sim::SimOptions good, wrongBand;
  wrongBand.band = 2;
  const std::string pg = Radio(good), pw = Radio(wrongBand);
  const std::string missing = Path("no-such-port");
  const Result r = Cli({"write", "--port", pw, "--port", pg, "--port", missing, "-i", file, "--no-wait"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, pw + ": failed: " + rwtext::BandMismatch("1") + "\n" + pg + ": ok\n" + missing +
                       ": failed: " + linktext::OpenFailed("1", missing) + "\n");
  // The band mismatch is also reported on standard error with the port prefix.
  EXPECT_NE(r.err.find(pw + ": " + rwtext::BandMismatch("1") + "\n"), std::string::npos) << r.err;
}

// A fleet: three relvan-sim programs, each radio its own number and alias; nothing else
// differs between what they received, and the report names what went where.
TEST_F(CliE2e, FleetWriteGivesEachRadioItsOwnIdentity) {
  const std::string file = WriteImage("fleet.bin", *Sample());
  std::vector<std::unique_ptr<sim::SimProcess>> sims;
  // --terminal-number is the first number and grows by one per port; the %02i in --alias takes the
  // radio's 1-based position, giving Car 01, Car 02 and Car 03.
  std::vector<std::string> args{"write", "-i", file, "--no-wait", "--terminal-number", "1001", "--alias",
                                "Car %02i", "--report", Path("report.csv")};
  for (const char* name : {"a", "b", "c"}) {
    fs::create_directories(Path(name));
    std::string error;
    sims.push_back(sim::SimProcess::Spawn({"--pace", "0", "--save", Path(name), "--software", "SW 3.1"}, &error));
    ASSERT_TRUE(sims.back()) << error;
    args.insert(args.end(), {"--port", sims.back()->path()});
  }
  const Result r = Cli(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, sims[0]->path() + ": ok (terminal number 1001, alias \"Car 01\")\n" + sims[1]->path() +
                       ": ok (terminal number 1002, alias \"Car 02\")\n" + sims[2]->path() +
                       ": ok (terminal number 1003, alias \"Car 03\")\n");

  const std::string first = test::FileText(Path("a/module_0.bin"));
  ASSERT_EQ(first.size(), SlotSize(0));
  int k = 0;
  for (const char* name : {"a", "b", "c"}) {
    std::string m0 = test::FileText(Path(std::string(name) + "/module_0.bin"));
    ASSERT_EQ(m0.size(), SlotSize(0)) << name;
    EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(m0.data()) + 0x14c), 1001u + k) << name;
    const std::string alias = "Car 0" + std::to_string(k + 1);
    // The alias fills the 32-byte field at 0x128, zero-padded.
    EXPECT_EQ(m0.substr(0x128, 32), alias + std::string(32 - alias.size(), '\0')) << name;
    // Apart from the number and the alias, module 0 is the first radio's, byte for byte.
    m0.replace(0x128, 32, first.substr(0x128, 32));
    m0.replace(0x14c, 4, first.substr(0x14c, 4));
    EXPECT_TRUE(m0 == first) << name;
    for (int slot : {2, 4, 6, 7})
      EXPECT_TRUE(test::FileText(Path(std::string(name) + "/module_" + std::to_string(slot) + ".bin")) ==
                  test::FileText(Path("a/module_" + std::to_string(slot) + ".bin")))
          << name << " slot " << slot;
    ++k;
  }
  const std::string report = test::FileText(Path("report.csv"));
  // The report starts with its CRLF-ended header; each row gives port, number, alias, band,
  // software, result and time.
  EXPECT_EQ(report.rfind("port,terminal_number,alias,band,software_version,result,time\r\n", 0), 0u) << report;
  EXPECT_NE(report.find(sims[1]->path() + ",1002,Car 02,400-470MHz,SW 3.1,ok,"), std::string::npos) << report;

  // Each radio's backup holds what that radio was sent: its own number and alias.
  const std::vector<BackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 3u);
  for (size_t i = 0; i < sims.size(); ++i) {
    // Backups are matched to radios by port label, since their order is not fixed.
    const auto kept = std::find_if(backups.begin(), backups.end(), [&](const BackupEntry& e) {
      return e.info.port == BackupPortLabel(sims[i]->path());
    });
    ASSERT_NE(kept, backups.end()) << sims[i]->path();
    SettingsImage im;
    ASSERT_EQ(ReadImageFile(kept->path, im), FileError::None);
    EXPECT_EQ(im.u32(ident::kTerminalNumber), 1001u + i);
    EXPECT_EQ(im.text(ident::kTerminalAlias, ident::kTextWidth), "Car 0" + std::to_string(i + 1));
  }
}

// --no-backup sits beside the fleet options: a plan's radios are written, none kept.
TEST_F(CliE2e, FleetWriteWithoutBackups) {
  const std::string file = WriteImage("fleet.bin", *Sample());
  const std::string a = Radio({}), b = Radio({});
  // The plan names the ports itself, each with its number and alias, so no --port is given.
  std::ofstream(Path("plan.csv")) << "port,terminal_number,alias\n" << a << ",11,North\n" << b << ",12,South\n";
  const Result r = Cli({"write", "-i", file, "--plan", Path("plan.csv"), "--no-backup", "--no-wait", "--report",
                        Path("report.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, a + ": ok (terminal number 11, alias \"North\")\n" + b + ": ok (terminal number 12, alias \"South\")\n");
  EXPECT_TRUE(Backups().empty());
}

// Plans that cannot be honoured are refused before any radio hears a byte.
TEST_F(CliE2e, BadFleetPlansContactNoRadio) {
  const std::string file = WriteImage("fleet.bin", *Sample());
  fs::create_directories(Path("radio"));
  std::string error;
  auto radio = sim::SimProcess::Spawn({"--pace", "0", "--save", Path("radio")}, &error);
  ASSERT_TRUE(radio) << error;
  const std::string port = radio->path();
  std::ofstream(Path("dup.csv")) << "port,terminal_number,alias\n" << port << ",7,A\n" << Path("other") << ",7,B\n";
  std::ofstream(Path("long.csv")) << "port,terminal_number,alias\n"
                                  << port << ",7,An alias of more than thirty-two bytes\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Errors in a plan file end with status 1; bad options end with status 2, for example 99999999
  // plus one for the second port, which has nine digits.
  const Case cases[] = {
      {{"--plan", Path("dup.csv")}, 1, "line 3: terminal number used twice: 7"},
      {{"--plan", Path("long.csv")}, 1, "line 2: alias longer than its 32 bytes"},
      {{"--port", port, "--port", Path("other"), "--terminal-number", "99999999"}, 2,
       "terminal number beyond 8 digits: 100000000"},
      {{"--port", port, "--alias", "Car %s"}, 2, "bad alias pattern"},
      {{"--plan", Path("dup.csv"), "--port", port}, 2, "--plan names the ports"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"write", "-i", file, "--no-wait"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Cli(args);
    EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Nothing on standard output: no radio was reported because none was contacted.
    EXPECT_EQ(r.out, "") << c.message;
  }
  // An empty save folder shows the radio received nothing.
  EXPECT_TRUE(fs::is_empty(Path("radio")));
  // The radio still answers: it was never left half-way through a transfer.
  const Result ok = Cli({"write", "-i", file, "--no-wait", "--port", port});
  EXPECT_EQ(ok.status, 0) << ok.err;
  radio->Stop();
}

// One radio that fails does not stop the others; the report says which failed.
TEST_F(CliE2e, FleetWriteReportsTheRadioThatFailed) {
  const std::string file = WriteImage("fleet.bin", *Sample());
  sim::SimOptions good;
  const std::string pg = Radio(good);
  const std::string missing = Path("no-such-port");
  // The missing port comes first in the plan; the good radio after it must still be written.
  std::ofstream(Path("plan.csv")) << "port,terminal_number,alias\n" << missing << ",501,Lost\n" << pg << ",502,Found\n";
  const Result r = Cli({"write", "-i", file, "--no-wait", "--plan", Path("plan.csv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, missing + ": failed: " + linktext::OpenFailed("1", missing) +
                       " (terminal number 501, alias \"Lost\")\n" + pg +
                       ": ok (terminal number 502, alias \"Found\")\n");
  // No --report: the report lies beside the settings file.
  std::string report;
  // Without --report the report is written into the folder of the settings file with a name
  // starting fleet_fleet_.
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().rfind("fleet_fleet_", 0) == 0) report = test::FileText(e.path().string());
  // A failed row leaves band and software empty, since the radio was never reached.
  EXPECT_NE(report.find(missing + ",501,Lost,,,failed: "), std::string::npos) << report;
  EXPECT_NE(report.find(pg + ",502,Found,400-470MHz,"), std::string::npos) << report;
}

TEST_F(CliE2e, SilentRadioEndsWithTheTimeout) {
  sim::SimOptions o;
  // silentAfter 0 means the radio never answers, so the run ends with the read/write timeout text
  // in language "0".
  o.silentAfter = 0;
  const std::string port = Radio(o);
  const Result r = Cli({"info", "--port", port}, "0");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(port + ": 通信端口读写超时!\n"), std::string::npos) << r.err;
}

TEST_F(CliE2e, ReadKeepsOneBackupOfWhatWasRead) {
  sim::SimOptions o;
  o.imagePath = WriteImage("radio.bin", *Sample());
  o.software = "V2.03";
  const std::string port = Radio(o);
  // Stamps taken before and after the run bracket the time recorded in the backup.
  const BackupStamp before = LocalStamp(std::chrono::system_clock::now());
  const Result r = Cli({"read", "--port", port, "-o", Path("read.bin")});
  const BackupStamp after = LocalStamp(std::chrono::system_clock::now());
  ASSERT_EQ(r.status, 0) << r.err;

  const std::vector<BackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  const std::string name = fs::path(backups[0].path).filename().string();
  // The name is date_time_port_read_band_version.bin.
  EXPECT_TRUE(std::regex_match(
      name, std::regex(R"(\d{4}-\d\d-\d\d_\d{6}_)" + BackupPortLabel(port) + R"(_read_400-470_V2\.03\.bin)")))
      << name;
  EXPECT_GE(backups[0].info.time, before);
  EXPECT_LE(backups[0].info.time, after);
  const std::string kept = test::FileText(backups[0].path);
  EXPECT_EQ(kept.size(), kImageSize);
  // The backup holds exactly the image that was read, all kImageSize bytes.
  EXPECT_TRUE(kept == test::FileText(Path("read.bin"))) << "the backup holds the image read";

  // A failed read keeps nothing.
  sim::SimOptions error;
  // The same ERROR request as in the failed-read test; a failed read adds no backup.
  error.error = *sim::RequestSet::Parse("9");
  EXPECT_EQ(Cli({"read", "--port", Radio(error), "-o", Path("x.bin")}).status, 1);
  EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(CliE2e, WriteKeepsABackupOfWhatEachRadioIsSent) {
  auto image = Sample();
  // Byte 7 is set in the file; the write clears it, and the backups must show the cleared value.
  image->setU8(0x0007, 1);
  const std::string file = WriteImage("fleet.bin", *image);
  sim::SimOptions a, b, wrongBand;
  a.software = "SW-A 1.0";
  b.software = "SW-B 2.0";
  wrongBand.band = 2;
  const std::string pa = Radio(a), pb = Radio(b), pw = Radio(wrongBand);
  const Result r = Cli({"write", "--port", pa, "--port", pb, "--port", pw, "-i", file, "--no-wait"});
  EXPECT_EQ(r.status, 1) << "the radio of the other band fails";

  // One backup per radio that was sent the image; none for the one of another band.
  std::vector<BackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 2u) << r.err;
  // Sorting by version puts the A radio first; the space in each version turned into a dash.
  std::sort(backups.begin(), backups.end(),
            [](const BackupEntry& x, const BackupEntry& y) { return x.info.version < y.info.version; });
  EXPECT_EQ(backups[0].info.port, BackupPortLabel(pa));
  EXPECT_EQ(backups[0].info.version, "SW-A-1.0");
  EXPECT_EQ(backups[1].info.port, BackupPortLabel(pb));
  EXPECT_EQ(backups[1].info.version, "SW-B-2.0");
  // What was sent: the file as converted for the radio (the write clears byte 7).
  image->setU8(0x0007, 0);
  const std::string sent(reinterpret_cast<const char*>(image->data()), kImageSize);
  for (const BackupEntry& e : backups) {
    EXPECT_EQ(e.info.kind, BackupKind::Write);
    EXPECT_EQ(e.info.band, "400-470");
    EXPECT_TRUE(test::FileText(e.path) == sent) << e.path;
  }
}

// A regular file named data stands in the way of the backup folder.
TEST_F(CliE2e, AFailingBackupIsReportedOnceAndStopsNothing) {
  // A file stands where the data folder should be: no backup folder can be made.
  std::ofstream(Path("data")) << "not a folder";
  const std::string failed = "relvan-cli: Automatic backup failed: ";

  const Result read = Cli({"read", "--port", Radio({}), "-o", Path("read.bin")});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(fs::file_size(Path("read.bin")), kImageSize);
  // The backup failure is reported exactly once, and the read still writes its whole image.
  EXPECT_EQ(Count(read.err, failed), 1u) << read.err;

  const std::string file = WriteImage("fleet.bin", *Sample());
  const std::string pa = Radio({}), pb = Radio({});
  const Result write = Cli({"write", "--port", pa, "--port", pb, "-i", file, "--no-wait"});
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(write.out, pa + ": ok\n" + pb + ": ok\n");
  // Two radios, one message: the failure is not repeated for each radio.
  EXPECT_EQ(Count(write.err, "Automatic backup failed: "), 1u) << "once, not once per radio\n" << write.err;
}

TEST_F(CliE2e, BackupsCanBeSwitchedOffAndOldOnesArePruned) {
  const std::string ini = Path("DeviroZered.ini");
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::string iniText;
    size_t backups;
  } cases[] = {
      {"--no-backup", {"--no-backup"}, "", 0},
      {"AutoBackup=0", {"--ini", ini}, "[ProductInfo]\nLanguageType=1\nAutoBackup=0\n", 0},
      {"AutoBackup=1", {"--ini", ini}, "[ProductInfo]\nAutoBackup=1\n", 1},
      {"no key", {"--ini", ini}, "[ProductInfo]\nLanguageType=1\n", 1},
  };
  for (const Case& c : cases) {
    // Each case starts without a backup folder, so its count is only its own.
    fs::remove_all(BackupFolder());
    std::ofstream(ini) << c.iniText;
    std::vector<std::string> args{"read", "--port", Radio({}), "-o", Path("r.bin")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = Cli(args);
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(Backups().size(), c.backups) << c.what;
  }

  // 25 backups of two years ago: a read removes all but the 20 newest, then adds its own.
  fs::remove_all(BackupFolder());
  fs::create_directories(BackupFolder());
  const BackupStamp now = LocalStamp(std::chrono::system_clock::now());
  for (int i = 0; i < 25; ++i) {
    BackupInfo old;
    // Twenty-five backups on 1 to 25 March two years back; after the read's pruning, days 1 to 5
    // are gone.
    old.time = {now.year - 2, 3, 1 + i, 10, 0, 0};
    old.port = "ttyUSB0";
    old.band = "400-470";
    old.version = "V1";
    std::ofstream(BackupFolder() + "/" + BackupFileName(old)) << "old";
  }
  // A file whose name is not a backup name is neither counted nor removed.
  std::ofstream(BackupFolder() + "/mine.bin") << "not a backup";
  ASSERT_EQ(Cli({"read", "--port", Radio({}), "-o", Path("r.bin")}).status, 0);
  const std::vector<BackupEntry> left = Backups();
  // Twenty old backups remain, plus the read's own.
  ASSERT_EQ(left.size(), 21u);
  EXPECT_EQ(left.front().info.time.day, 6) << "the five oldest went";
  EXPECT_EQ(left.back().info.kind, BackupKind::Read);
  EXPECT_TRUE(fs::exists(BackupFolder() + "/mine.bin"));
}

}  // namespace
}  // namespace relvan::cli
