// relvan-cli through its library: argument errors, file errors and languages, dump and
// diff on the default template and an edited copy; and the built program once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <QCoreApplication>

#include "cli/cli.h"
#include "json_read.h"
#include "model/contacts.h"
#include "model/defaults.h"
#include "model/encryption_keys.h"
#include "model/image_file.h"
#include "model/settings_image.h"
#include "tests/common/file_bytes.h"

namespace relvan::cli {
namespace {

namespace fs = std::filesystem;

// Fixture for every test below: each test gets a fresh folder under the system temporary path,
// named after the process id and the test name. Parallel test processes and a folder left by a
// crashed run therefore never share files. The "exe" subfolder is what Cli passes to Run as the
// executable's folder, where an ini is looked for first.
class CliTest : public ::testing::Test {
 protected:
  // The folder is removed before it is made, so a leftover from an earlier run with the same pid
  // and test name starts empty. Pointing XDG_CONFIG_HOME into the folder keeps the per-user ini
  // location inside it too (see DefaultIniPath below).
  void SetUp() override {
    // Example: pid 4242 and test DumpShowsTheRecordsInUse give a folder named
    // relvan-cli-test-4242-DumpShowsTheRecordsInUse under the temporary directory.
    dir_ = fs::temp_directory_path() / ("relvan-cli-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "exe");
    // No DeviroZered.ini anywhere unless a test writes one.
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }
  // remove_all also clears the FIFOs and symbolic links that tests create; it removes the links
  // themselves, not their targets such as /dev/zero.
  void TearDown() override { fs::remove_all(dir_); }

  // Exit status of one Run call plus everything it wrote to its output and error streams.
  struct Result {
    int status;
    std::string out, err;
  };
  // Runs the library entry point in this process, with string streams in place of stdout and
  // stderr. A call therefore has no side effects beyond the files it reads and writes. The two
  // trailing Context members are given as false and {} here and on every other Context built in
  // this file.
  Result Cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    // The trailing "/" is needed because DefaultIniPath appends "DeviroZered.ini" straight onto
    // this string (compare exe + "DeviroZered.ini" further down).
    Context ctx{out, err, (dir_ / "exe").string() + "/", false, {}};
    const int status = relvan::cli::Run(args, ctx);
    return {status, out.str(), err.str()};
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // EXPECT rather than ASSERT, since gtest's ASSERT macros only compile in functions returning
  // void. A failed write is recorded and the path is still returned, so the Cli call that follows
  // fails with a file error rather than silently passing.
  std::string Write(const std::string& name, const SettingsImage& im) {
    EXPECT_EQ(WriteImageFile(Path(name), im), FileError::None);
    return Path(name);
  }

  // The temporary ofstream truncates any existing file, and it is flushed and closed at the end of
  // the statement, before the next line runs. An open failure is silent.
  void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  // A SettingsImage after ApplyTemplateDefaults; dump reports this image as band 400-470MHz with
  // band_code 4 and no records in use.
  static std::unique_ptr<SettingsImage> Template() {
    auto im = std::make_unique<SettingsImage>();
    ApplyTemplateDefaults(*im);
    return im;
  }

  // The template with one digital channel, one analog channel, one zone holding both, and
  // a changed reserved byte.
  static std::unique_ptr<SettingsImage> Edited() {
    // Built on the template so that a diff against Template() shows exactly these edits, and
    // nothing else: 13 lines.
    auto im = Template();
    // The record object writes into *im: the dump of the returned image shows the name,
    // frequencies and colour code set through it.
    DigitalChannelRecord d(*im, 0);
    d.setName("中继1");
    // The CLI prints these words digit for digit: 0x40012500 shows as 400.12500 and 0x41012500 as
    // 410.12500.
    d.setRx(0x40012500);
    d.setTx(0x41012500);
    d.set(dch::kColorCode, 5);
    AnalogChannelRecord a(*im, 0);
    a.setName("A \"1\"");
    a.setRx(0x46255000);
    a.setTx(0x46255000);
    // Dump and diff render 0x0670 as "67.0Hz" and 0x8023 as "D023N"; diff shows the template's
    // zero word as the raw 0x0000.
    a.setTone(ach::kRxTone, 0x0670);
    a.setTone(ach::kTxTone, 0x8023);
    // Zone 0 as the dump reads it: a 32-byte name, a u16 channel count at +32, then channel
    // entries 4 bytes apart whose first byte is the kind (1 digital, 0 analog). Zones start at
    // 0x0f83c, so entry 0's kind sits at 0x0f83c + 34 = 0x0f85e.
    im->setText(img::kZones, 32, "Zone1");
    im->setU16(img::kZones + 32, 2);
    im->setU8(img::kZones + 34, 1);   // digital channel 0
    // Writes the value the template already has, which is why the diff lists channels[0].kind but
    // no channels[1] change.
    im->setU8(img::kZones + 38, 0);   // analog channel 0
    // The diff reports this as general.reserved_16 at offset 0x00016, a two-byte field printed as
    // hex bytes: 0000 -> 0100.
    im->setU8(img::kGeneral + 0x16, 1);  // reserved
    return im;
  }

  fs::path dir_;
};

// Every refused command line must exit with kExitUsage, print the message and the help hint on
// stderr, and print nothing on stdout. QCoreApplication keeps references to argc and argv, so both
// are static and outlive it. The instance is never deleted and lives until the process ends.
TEST_F(CliTest, WrongCommandLinesExitWithTwo) {
  // The device commands run the link on an event loop. Should a refused command line
  // start one after all, its port (/dev/a, /dev/p: none exists) fails to open at once
  // and the row fails with status 1, instead of the run waiting without a loop.
  static int argc = 1;
  static char name[] = "cli_tests";
  static char* argv[] = {name, nullptr};
  // Only one QCoreApplication may exist per process, and tests share a process; the check lets
  // whichever test runs first create it.
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Among the cases: an empty "--section=" counts as a missing value, and "--json=1" is refused
  // because --json takes none. Two different --port values and the same port given twice in two
  // spellings produce different messages.
  const std::vector<Case> cases{
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command: frobnicate"},
      {{"dump"}, "missing operand FILE.bin (for dump)"},
      {{"dump", "a.bin", "b.bin"}, "unexpected operand: b.bin (for dump)"},
      {{"dump", "--bogus", "a.bin"}, "unknown option: --bogus"},
      {{"dump", "a.bin", "--json=1"}, "unknown option: --json=1"},
      {{"dump", "a.bin", "--section"}, "option --section needs a value"},
      {{"dump", "a.bin", "--section="}, "option --section needs a value"},
      {{"dump", "a.bin", "--section", "nope"}, "unknown section: nope"},
      {{"dump", "a.bin", "--code-page", "NO-SUCH-PAGE"}, "unknown code page: NO-SUCH-PAGE"},
      {{"diff", "a.bin"}, "missing operand B.bin (for diff)"},
      {{"diff", "a.bin", "b.bin", "--all"}, "option --all does not apply to diff"},
      {{"modules", "a.bin"}, "missing operand DIR (for modules)"},
      {{"image", "d", "f.bin", "--port", "p"}, "option --port does not apply to image"},
      {{"read", "-o", "x.bin"}, "missing --port (for read)"},
      {{"read", "--port", "p"}, "missing -o FILE.bin (for read)"},
      {{"read", "--port", "a", "--port", "b", "-o", "x.bin"}, "--port may be given only once for read"},
      {{"info", "--port", "p", "--json"}, "option --json does not apply to info"},
      {{"write", "--port", "a"}, "missing -i FILE.bin (for write)"},
      {{"write", "--port", "a", "--port=a", "-i", "x.bin"}, "port given twice: a"},
      {{"contacts", "export", "a.bin"}, "missing operand CSV (for contacts)"},
      {{"contacts"}, "missing operand export|import (for contacts)"},
      {{"contacts", "merge", "a.bin", "c.csv"}, "unknown action: merge (contacts takes export or import)"},
      {{"contacts", "export", "a.bin", "c.csv", "--json"}, "option --json does not apply to contacts"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Options may come before the command. Example: {"dump", "a.bin"} becomes {"--lang", "1",
    // "dump", "a.bin"}, so every message below is in English.
    args.insert(args.begin(), {"--lang", "1"});
    const Result r = Cli(args);
    // Streaming the message names the failing case in the gtest output.
    EXPECT_EQ(r.status, kExitUsage) << c.message;
    EXPECT_EQ(r.err, "relvan-cli: " + c.message + "\nTry 'relvan-cli --help'.\n");
    EXPECT_EQ(r.out, "");
  }
}

// An invalid --lang cannot pick a language, so its own message comes out in Chinese, the language
// used when none is chosen.
TEST_F(CliTest, BadLanguageOptionFallsBackToChineseForItsMessage) {
  const Result r = Cli({"dump", "a.bin", "--lang", "3"});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_EQ(r.err, "relvan-cli: --lang 只能是 0、1 或 2, 而不是 3\n用法请见 'relvan-cli --help'。\n");
}

// --help or -h anywhere, even beside an unknown option, prints the manual to stdout and exits 0.
TEST_F(CliTest, HelpWinsOverOtherErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"read", "--help"}, {"-h", "--bogus"}}) {
    const Result r = Cli(args);
    EXPECT_EQ(r.status, kExitOk);
    // rfind with position 0 can only match at the start, so this checks that the output begins
    // with the NAME heading.
    EXPECT_EQ(r.out.rfind("NAME\n    relvan-cli", 0), 0u);
    EXPECT_NE(r.out.find("EXIT STATUS"), std::string::npos);
    EXPECT_NE(r.out.find("digital_channels"), std::string::npos);  // the section list
    EXPECT_EQ(r.err, "");
  }
}

// A 1000-byte file exists but is shorter than an image, so it fails with the content error, while
// the missing file fails with the read error. The three --lang values select Chinese, English and
// Turkish messages.
TEST_F(CliTest, FileFailuresExitWithOneAndTheFileMessage) {
  const std::string shortFile = Path("short.bin");
  WriteText(shortFile, std::string(1000, 'x'));
  const std::string missing = Path("missing.bin");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"dump", missing, "--lang", "0"}, missing + ": 读取文件失败!"},
      {{"dump", missing, "--lang", "1"}, missing + ": Failed to read file!"},
      {{"dump", missing, "--lang", "2"}, missing + ": Yapılandırma dosyası okunamadı !"},
      {{"dump", shortFile, "--lang", "0"}, shortFile + ": 读取文件内容错误"},
      {{"dump", shortFile, "--lang", "1"}, shortFile + ": Error reading file content"},
      {{"diff", Write("t.bin", *Template()), missing, "--lang", "1"}, missing + ": Failed to read file!"},
  };
  for (const Case& c : cases) {
    const Result r = Cli(c.args);
    EXPECT_EQ(r.status, kExitFailure) << c.message;
    EXPECT_EQ(r.err, "relvan-cli: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
}

// Output that does not reach its destination (a full disk, a closed pipe) fails the run.
TEST_F(CliTest, OutputThatCannotBeWrittenExitsWithOne) {
  // A streambuf without a put area sends every character to overflow. Returning eof makes the
  // ostream set badbit on its first write, which is the state Run must detect.
  struct FullDisk : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
  };
  const std::string a = Write("a.bin", *Template());
  const std::string b = Write("b.bin", *Edited());
  const std::vector<std::vector<std::string>> cases{
      {"dump", a, "--lang", "1"}, {"dump", a, "--json", "--lang", "1"}, {"diff", a, b, "--lang", "1"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    FullDisk full;
    std::ostream out(&full);
    std::ostringstream err;
    // A fresh FullDisk and ostream for each case, since badbit stays set on a stream once raised.
    Context ctx{out, err, (dir_ / "exe").string() + "/", false, {}};
    EXPECT_EQ(relvan::cli::Run(args, ctx), kExitFailure);
    EXPECT_EQ(err.str(), "relvan-cli: standard output: Error writing file contents!\n");
  }
}

// Language 2 from the ini gives the Turkish message. The [other] section's LanguageType is
// ignored, and "languagetype =  2 " still matches [productinfo] despite case and spaces. An
// explicit --lang overrides the ini.
TEST_F(CliTest, LanguageComesFromTheIniUnlessGiven) {
  const std::string missing = Path("missing.bin");
  // Next to the executable: names compare without case, values are trimmed.
  WriteText((dir_ / "exe" / "DeviroZered.ini").string(),
            "; comment\n[other]\nLanguageType=0\n[productinfo]\nlanguagetype =  2 \n");
  EXPECT_EQ(Cli({"dump", missing}).err, "relvan-cli: " + missing + ": Yapılandırma dosyası okunamadı !\n");
  EXPECT_EQ(Cli({"dump", missing, "--lang", "1"}).err, "relvan-cli: " + missing + ": Failed to read file!\n");
  const std::string ini = Path("my.ini");
  // CRLF line ends must not break the value: LanguageType=1 still yields English.
  WriteText(ini, "[ProductInfo]\r\nLanguageType=1\r\nWriteLog=0\r\n");
  EXPECT_EQ(Cli({"--ini", ini, "dump", missing}).err, "relvan-cli: " + missing + ": Failed to read file!\n");
  // A missing ini reads as empty: Chinese.
  EXPECT_EQ(Cli({"--ini", Path("none.ini"), "dump", missing}).err,
            "relvan-cli: " + missing + ": 读取文件失败!\n");
}

// Both lookups run with XDG_CONFIG_HOME set to the test's config folder by SetUp.
TEST_F(CliTest, TheIniIsWhereTheWindowKeepsIt) {
  // Next to the executable when that folder is writable (whether or not the file is
  // there yet), else in the per-user configuration folder.
  const std::string exe = (dir_ / "exe").string() + "/";
  EXPECT_EQ(DefaultIniPath(exe), exe + "DeviroZered.ini");
  // A folder that does not exist cannot be written, so the path falls back to
  // $XDG_CONFIG_HOME/Relvan/DeviroZered.ini.
  EXPECT_EQ(DefaultIniPath(Path("no/such/folder/")), Path("config") + "/Relvan/DeviroZered.ini");
  fs::create_directories(Path("config/Relvan"));
  WriteText(Path("config/Relvan/DeviroZered.ini"), "[ProductInfo]\nLanguageType=1\n");
  // An ini already present in the per-user folder does not change the choice while the
  // executable's folder is writable.
  EXPECT_EQ(DefaultIniPath(exe), exe + "DeviroZered.ini");
}

// Every unusable ini here must leave the language at its Chinese default, and the run must return
// rather than block.
TEST_F(CliTest, AnIniThatIsNoRegularFileOrTooLongIsReadSafely) {
  // A FIFO would wait for a writer, a link to /dev/zero never ends: both read as empty.
  const std::string missing = Path("missing.bin");
  const std::string fifo = Path("fifo.ini");
  // Opening a FIFO for reading blocks until a writer appears, and none ever does here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = Path("zero.ini");
  fs::create_symlink("/dev/zero", zero);
  // Of a long file only the first 64 KiB count.
  const std::string longFile = Path("long.ini");
  // 64 KiB is 65536 bytes. The 70000 semicolons form one comment line, so the second [ProductInfo]
  // starts past that limit and its LanguageType=1 is not read: the message stays Chinese.
  WriteText(longFile, "[ProductInfo]\nWriteLog=0\n" + std::string(70000, ';') + "\n[ProductInfo]\nLanguageType=1\n");
  const std::string longEarly = Path("long-early.ini");
  // Here LanguageType=1 lies within the first bytes, so the long tail does not matter and the
  // message is English.
  WriteText(longEarly, "[ProductInfo]\nLanguageType=1\n" + std::string(70000, ';') + "\n");
  for (const std::string& ini : {fifo, zero, longFile})
    EXPECT_EQ(Cli({"--ini", ini, "dump", missing}).err, "relvan-cli: " + missing + ": 读取文件失败!\n") << ini;
  EXPECT_EQ(Cli({"--ini", longEarly, "dump", missing}).err, "relvan-cli: " + missing + ": Failed to read file!\n");
}

// Each bad password file must fail the read command with status 1 and the file's path before any
// port is opened; Path("no-port") does not exist. The last check shows dump never opens the file,
// so its open mode causes no error there.
TEST_F(CliTest, APasswordFileMustBePrivateAndHoldAPassword) {
  // Checked before the radio is asked: the port does not exist.
  const std::string out = Path("r.bin");
  // Writes the text, then sets the exact permission bits and returns the full path.
  auto file = [&](const std::string& name, const std::string& text, fs::perms mode) {
    WriteText(Path(name), text);
    fs::permissions(Path(name), mode);
    return Path(name);
  };
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string err;
  } cases[] = {
      {file("open", "1234\n", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read),
       "the password file has mode 0644: others may read or change it; make it private (chmod 600)"},
      {file("group-writable", "1234\n", fs::perms::owner_read | fs::perms::group_write),
       "the password file has mode 0420: others may read or change it; make it private (chmod 600)"},
      {file("empty", "\r\nsecond line\n", fs::perms::owner_read), "the password file holds no password"},
      {Path("missing"), "Failed to read file! (No such file or directory)"},
      {fifo, "Failed to read file! (not a regular file)"},
  };
  for (const Case& c : cases) {
    const Result r = Cli({"read", "--port", Path("no-port"), "-o", out, "--password-file", c.path, "--lang", "1"});
    EXPECT_EQ(r.status, kExitFailure) << c.path;
    EXPECT_EQ(r.err, "relvan-cli: " + c.path + ": " + c.err + "\n");
  }
  EXPECT_EQ(Cli({"dump", "x.bin", "--password-file", Path("open"), "--lang", "1"}).err,
            "relvan-cli: x.bin: Failed to read file!\n")
      << "only the device commands read it";
}

// The manual must document both the file option and the environment variable, and recommend them.
TEST_F(CliTest, HelpSaysWhichWayOfGivingThePasswordIsSafer) {
  const std::string help = Cli({"--help"}).out;
  EXPECT_NE(help.find("--password-file FILE"), std::string::npos);
  EXPECT_NE(help.find("RELVAN_PASSWORD"), std::string::npos);
  EXPECT_NE(help.find("prefer --password-file or RELVAN_PASSWORD"), std::string::npos);
}

// By default, dump lists only records in use ("0 of 512" for the template) and hides reserved
// fields.
TEST_F(CliTest, DumpShowsTheRecordsInUse) {
  const std::string tmpl = Write("template.bin", *Template());
  const Result t = Cli({"dump", tmpl});
  ASSERT_EQ(t.status, kExitOk) << t.err;
  EXPECT_NE(t.out.find("band: 400-470MHz\n"), std::string::npos);
  EXPECT_NE(t.out.find("[digital_channels] 0 of 512 in use\n"), std::string::npos);
  EXPECT_NE(t.out.find("[band_and_mode]\n  band_code: 4\n"), std::string::npos);
  EXPECT_EQ(t.out.find("reserved"), std::string::npos);

  const std::string edited = Write("edited.bin", *Edited());
  const Result e = Cli({"dump", edited});
  ASSERT_EQ(e.status, kExitOk) << e.err;
  // The edited digital record 0 appears with its decoded frequencies and colour code 5; the line
  // continues beyond what is matched.
  EXPECT_NE(e.out.find("[digital_channels] 1 of 512 in use\n"
                       "  [0] name=\"中继1\" rx_frequency=400.12500 tx_frequency=410.12500 rx_only=0 color_code=5 "),
            std::string::npos)
      << e.out;
  // Quotes inside a name are escaped with backslashes within the quoted value.
  EXPECT_NE(e.out.find("  [0] name=\"A \\\"1\\\"\" rx_frequency=462.55000 tx_frequency=462.55000 rx_only=0 "
                       "bandwidth=0 noise_reduction=0 tail_reversal=0 rx_tone=\"67.0Hz\" tx_tone=\"D023N\" "
                       "auto_scan=0 scan_list=0\n"),
            std::string::npos)
      << e.out;
  EXPECT_NE(e.out.find("  [0] name=\"Zone1\" channel_count=2\n"
                       "      channels[0] kind=1 channel_index=0\n"
                       "      channels[1] kind=0 channel_index=0\n"),
            std::string::npos)
      << e.out;

  // Sections come out in their fixed order, not in command-line order, and a repeated --section
  // prints once. Sections not asked for are left out.
  const Result some = Cli({"dump", edited, "--section", "zones", "--section", "general", "--section", "zones"});
  EXPECT_LT(some.out.find("[general]"), some.out.find("[zones]"));
  EXPECT_EQ(some.out.find("[zones]"), some.out.rfind("[zones]"));
  EXPECT_EQ(some.out.find("[lone_worker]"), std::string::npos);

  // --all adds reserved fields, such as the byte set at kGeneral + 0x16, shown as 0100, but still
  // honours --section.
  const Result all = Cli({"dump", edited, "--all", "--section", "general"});
  EXPECT_NE(all.out.find("  reserved_16: 0100\n"), std::string::npos) << all.out;
  EXPECT_EQ(all.out.find("[lone_worker]"), std::string::npos);
}

// With --all, the JSON dump lists all 512 digital records, used or not, and adds reserved gaps
// such as rx_group_reserved. Without it, unused records and reserved fields are left out, and
// empty sections such as inbox are empty arrays.
TEST_F(CliTest, DumpJsonHasStableNamesAndDecodedValues) {
  const std::string edited = Write("edited.bin", *Edited());
  const Result r = Cli({"dump", edited, "--json"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto doc = jsonread::Parse(r.out);
  ASSERT_TRUE(doc) << r.out;
  EXPECT_EQ((*doc)["format"].text, "relvan-settings");
  EXPECT_EQ((*doc)["layout_version"].text, "1");
  EXPECT_EQ((*doc)["file"].text, edited);
  EXPECT_EQ((*doc)["band"].text, "400-470MHz");
  const auto& sec = (*doc)["sections"];
  ASSERT_EQ(sec["digital_channels"].items.size(), 1u);
  const auto& ch = sec["digital_channels"][0];
  EXPECT_EQ(ch["record"].number, 0);
  EXPECT_EQ(ch["name"].text, "中继1");
  // Frequencies are JSON numbers whose text keeps five decimals, so the check is on both the type
  // and the exact digits.
  EXPECT_EQ(ch["rx_frequency"].type, jsonread::Value::Type::Number);
  EXPECT_EQ(ch["rx_frequency"].text, "400.12500");
  EXPECT_EQ(ch["color_code"].number, 5);
  EXPECT_EQ(ch.get("reserved_31"), nullptr);
  EXPECT_EQ(sec["analog_channels"][0]["tx_tone"].text, "D023N");
  EXPECT_EQ(sec["zones"][0]["channels"][1]["kind"].number, 0);
  EXPECT_EQ(sec["zones"][0]["channels"].items.size(), 2u);
  EXPECT_EQ(sec["general"]["analog_mic_gain"].type, jsonread::Value::Type::Number);
  EXPECT_EQ(sec["band_and_mode"]["band_code"].number, 4);
  // shortcut_keys is an array of 24 entries even in the template.
  EXPECT_EQ(sec["identity"]["shortcut_keys"].items.size(), 24u);
  EXPECT_TRUE(sec["inbox"].items.empty());
  EXPECT_EQ(sec.get("rx_group_reserved"), nullptr);  // a reserved gap shows only with --all

  const auto all = jsonread::Parse(Cli({"dump", edited, "--json", "--all"}).out);
  ASSERT_TRUE(all);
  EXPECT_EQ((*all)["sections"]["digital_channels"].items.size(), 512u);
  EXPECT_EQ((*all)["sections"]["general"]["reserved_16"].text, "0100");
  EXPECT_EQ((*all)["sections"]["rx_group_reserved"]["reserved"].text, "00");
}

// Identical files give empty output and status 0. Otherwise each changed field gets one line: its
// offset as five hex digits, section[record].field, then old -> new values rendered as in dump.
// Lines come in offset order, and the edits from Edited() produce exactly 13.
TEST_F(CliTest, DiffListsEveryChangedFieldWithBothValues) {
  const std::string tmpl = Write("template.bin", *Template());
  const std::string edited = Write("edited.bin", *Edited());
  const Result same = Cli({"diff", tmpl, tmpl});
  EXPECT_EQ(same.status, kExitOk);
  EXPECT_EQ(same.out, "");

  const Result r = Cli({"diff", tmpl, edited});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "0x00016 general.reserved_16: 0000 -> 0100\n"
            "0x00040 digital_channels[0].name: \"\" -> \"中继1\"\n"
            "0x00060 digital_channels[0].rx_frequency: 0.00000 -> 400.12500\n"
            "0x00064 digital_channels[0].tx_frequency: 0.00000 -> 410.12500\n"
            "0x00069 digital_channels[0].color_code: 0 -> 5\n"
            "0x07840 analog_channels[0].name: \"\" -> \"A \\\"1\\\"\"\n"
            "0x07860 analog_channels[0].rx_frequency: 0.00000 -> 462.55000\n"
            "0x07864 analog_channels[0].tx_frequency: 0.00000 -> 462.55000\n"
            "0x07876 analog_channels[0].rx_tone: 0x0000 -> \"67.0Hz\"\n"
            "0x07878 analog_channels[0].tx_tone: 0x0000 -> \"D023N\"\n"
            "0x0f83c zones[0].name: \"\" -> \"Zone1\"\n"
            "0x0f85c zones[0].channel_count: 0 -> 2\n"
            "0x0f85e zones[0].channels[0].kind: 0 -> 1\n");
}

// Text fields are read only up to the terminating zero, so both files decode to the same name.
// Diff then falls back to the raw bytes of the whole 32-byte field. Lengths: 16 + 48 and 14 + 50
// hex digits are both 64, and the 'X' shows as the seventh byte.
TEST_F(CliTest, DiffShowsBytesWhenTheReadingsAgree) {
  auto a = Template();
  auto b = Template();
  a->setText(img::kIdentity, 32, "Kadu");
  b->setText(img::kIdentity, 32, "Kadu");
  b->setU8(img::kIdentity + 6, 'X');  // behind the terminating zero
  const Result r = Cli({"diff", Write("a.bin", *a), Write("b.bin", *b)});
  EXPECT_EQ(r.out, "0x37f28 identity.unit_name: " + std::string("4b61647500000000") + std::string(48, '0') +
                       " -> 4b616475000058" + std::string(50, '0') + "\n");
}

// The JSON diff carries the same 13 entries as the text diff. Fields outside a record have null
// record and element. Entries inside zone channels name the element index and element_field as
// well.
TEST_F(CliTest, DiffJsonNamesSectionRecordAndElement) {
  const std::string tmpl = Write("template.bin", *Template());
  const std::string edited = Write("edited.bin", *Edited());
  const Result r = Cli({"diff", tmpl, edited, "--json"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto doc = jsonread::Parse(r.out);
  ASSERT_TRUE(doc) << r.out;
  EXPECT_EQ((*doc)["format"].text, "relvan-settings-diff");
  EXPECT_EQ((*doc)["a"].text, tmpl);
  EXPECT_EQ((*doc)["count"].number, 13);
  const auto& d = (*doc)["differences"];
  ASSERT_EQ(d.items.size(), 13u);
  EXPECT_EQ(d[0]["path"].text, "general.reserved_16");
  EXPECT_TRUE(d[0]["record"].isNull());
  EXPECT_TRUE(d[0]["element"].isNull());
  EXPECT_EQ(d[0]["a"].text, "0000");
  EXPECT_EQ(d[2]["section"].text, "digital_channels");
  EXPECT_EQ(d[2]["record"].number, 0);
  EXPECT_EQ(d[2]["field"].text, "rx_frequency");
  // rx_frequency of digital record 0 sits at 0x60, four bytes wide; the text diff shows the same
  // offset.
  EXPECT_EQ(d[2]["offset"].number, 0x60);
  EXPECT_EQ(d[2]["width"].number, 4);
  EXPECT_EQ(d[2]["b"].type, jsonread::Value::Type::Number);
  EXPECT_EQ(d[2]["b"].text, "400.12500");
  EXPECT_EQ(d[12]["field"].text, "channels");
  EXPECT_EQ(d[12]["element"].number, 0);
  EXPECT_EQ(d[12]["element_field"].text, "kind");
}

// Key values must never appear in dump or diff output unless --show-keys is given, whatever the
// format. Instead, dump shows (set) or (empty), and diff shows (changed) or (empty).
TEST_F(CliTest, KeyValuesShowOnlyWhenAsked) {
  // Two keys in A; in B the first has another value and the second none.
  auto a = Template();
  KeyTable ka(*a);
  ka.setName(0, "Ops");
  ka.setValue(0, "1A2B3C4D5E");
  ka.setName(1, "Spare");
  ka.setValue(1, "99887766554433221100");
  auto b = Template();
  // Copies A's first two key entries, names and values, into B, so the only differences between
  // the files are the two values changed next.
  std::memcpy(b->at(img::kEncryptionKeys), a->at(img::kEncryptionKeys), 2 * img::kEncryptionKeyStride);
  KeyTable kb(*b);
  kb.setValue(0, "F0E1D2C3B4");
  kb.setValue(1, "");
  const std::string pa = Write("a.bin", *a), pb = Write("b.bin", *b);
  const std::vector<std::string> secrets{"1A2B3C4D5E", "99887766554433221100", "F0E1D2C3B4"};
  auto expectNoSecret = [&](const std::string& out, const std::string& what) {
    for (const std::string& k : secrets) EXPECT_EQ(out.find(k), std::string::npos) << what << " shows " << k;
  };

  const Result dump = Cli({"dump", pa, "--section", "encryption_keys"});
  ASSERT_EQ(dump.status, kExitOk) << dump.err;
  expectNoSecret(dump.out, "dump");
  // key_index and key_length are 0 because only names and values were set.
  EXPECT_NE(dump.out.find("  [0] key_index=0 key_name=\"Ops\" key_length=0 key_value=(set)\n"
                          "  [1] key_index=0 key_name=\"Spare\" key_length=0 key_value=(set)\n"),
            std::string::npos)
      << dump.out;
  const Result all = Cli({"dump", pb, "--all", "--json"});
  expectNoSecret(all.out, "dump --all --json");
  const auto doc = jsonread::Parse(all.out);
  ASSERT_TRUE(doc);
  // Record 2 was never written, so it reads as (empty); it is listed because --all includes unused
  // records.
  EXPECT_EQ((*doc)["sections"]["encryption_keys"][0]["key_value"].text, "(set)");
  EXPECT_EQ((*doc)["sections"]["encryption_keys"][1]["key_value"].text, "(empty)");
  EXPECT_EQ((*doc)["sections"]["encryption_keys"][2]["key_value"].text, "(empty)");

  const Result diff = Cli({"diff", pa, pb});
  expectNoSecret(diff.out, "diff");
  // The two key_value offsets are one key entry apart: 0x3805a - 0x38008 = 0x52.
  EXPECT_EQ(diff.out,
            "0x38008 encryption_keys[0].key_value: (set) -> (changed)\n"
            "0x3805a encryption_keys[1].key_value: (set) -> (empty)\n");
  const Result diffJson = Cli({"diff", pa, pb, "--json"});
  expectNoSecret(diffJson.out, "diff --json");
  const auto d = jsonread::Parse(diffJson.out);
  ASSERT_TRUE(d);
  EXPECT_EQ((*d)["differences"][0]["a"].text, "(set)");
  EXPECT_EQ((*d)["differences"][0]["b"].text, "(changed)");

  // Asked for, they are there.
  EXPECT_NE(Cli({"dump", pa, "--show-keys"}).out.find("key_value=\"1A2B3C4D5E\""), std::string::npos);
  EXPECT_EQ(Cli({"diff", pa, pb, "--show-keys"}).out,
            "0x38008 encryption_keys[0].key_value: \"1A2B3C4D5E\" -> \"F0E1D2C3B4\"\n"
            "0x3805a encryption_keys[1].key_value: \"99887766554433221100\" -> \"\"\n");
  const auto shown = jsonread::Parse(Cli({"dump", pa, "--json", "--show-keys"}).out);
  ASSERT_TRUE(shown);
  EXPECT_EQ((*shown)["sections"]["encryption_keys"][1]["key_value"].text, "99887766554433221100");
  // --show-keys is accepted only by the commands that print key values; modules refuses it as a
  // usage error.
  EXPECT_EQ(Cli({"--lang", "1", "modules", pa, Path("m"), "--show-keys"}).err,
            "relvan-cli: option --show-keys does not apply to modules\nTry 'relvan-cli --help'.\n");
}

// modules must write the image into slot files that image can turn back into an image. The diff
// afterwards lists exactly what does not survive the round trip.
TEST_F(CliTest, ModulesAndImageRoundTrip) {
  auto im = Edited();
  im->setText(img::kIdentity, 32, "Kadu");
  // Stored as 1 here; slot0.bin must hold 2 at 0x148, as little-endian bytes 02 00 00 00.
  im->setU32(img::kIdentity + 0x40, 1);  // PDT; the radio counts from 1
  const std::string file = Write("edited.bin", *im);
  // The nested folder does not exist yet; modules must create it.
  const std::string dir = Path("mods/sub");  // made when missing
  ASSERT_EQ(Cli({"modules", file, dir}).status, kExitOk);
  // Each slot file written has a fixed size independent of the content; slot9.bin is checked to be
  // absent.
  for (const auto& [slot, size] : std::vector<std::pair<int, uintmax_t>>{
           {0, 145832}, {2, 55884}, {4, 15432}, {6, 97772}, {7, 10820}})
    EXPECT_EQ(fs::file_size(dir + "/slot" + std::to_string(slot) + ".bin"), size);
  EXPECT_FALSE(fs::exists(dir + "/slot9.bin"));
  std::string m0 = test::FileText(dir + "/slot0.bin");
  EXPECT_EQ(m0.substr(0x108, 5), std::string("Kadu\0", 5));
  EXPECT_EQ(m0.substr(0x148, 4), std::string("\2\0\0\0", 4));

  const std::string back = Path("back.bin");
  // --band 4 matches the template's band_code, so the band does not show up in the diff below.
  const Result r = Cli({"image", dir, back, "--band", "4"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // What does not travel to the radio: reserved bytes, analog channels (never sent), and
  // the identity fields that settings files alone keep (the template sets them).
  EXPECT_EQ(Cli({"diff", file, back}).out,
            "0x00016 general.reserved_16: 0100 -> 0000\n"
            "0x07840 analog_channels[0].name: \"A \\\"1\\\"\" -> \"\"\n"
            "0x07860 analog_channels[0].rx_frequency: 462.55000 -> 0.00000\n"
            "0x07864 analog_channels[0].tx_frequency: 462.55000 -> 0.00000\n"
            "0x07876 analog_channels[0].rx_tone: \"67.0Hz\" -> 0x0000\n"
            "0x07878 analog_channels[0].tx_tone: \"D023N\" -> 0x0000\n"
            "0x37f8c identity.short_message_sending_format: 7 -> 0\n"
            "0x37f8f identity.delayed_mode: 1 -> 0\n"
            "0x37f98 identity.total_call_time: 300000 -> 0\n");
}

// Export writes a header plus one CRLF-terminated row per contact, groups first. A field
// containing a comma or quotes is enclosed in quotes, with its quotes doubled. "-" sends the CSV
// to stdout. Importing into a plain template must rebuild byte-identical contact tables, which the
// empty diff confirms.
TEST_F(CliTest, ContactsExportThenImportIntoAnotherFile) {
  auto im = Template();
  contacts::WriteAllCallRecord(*im, "0");
  contacts::Add(*im, contacts::Table::Group, "0");
  contacts::WriteRow(*im, contacts::Table::Private, 0, "", "李, \"四\"", "2001");
  // WriteRow fills private row 0, and the count is set separately so the table holds that one
  // entry.
  im->setU32(img::kPrivateContactCount, 1);
  const std::string file = Write("src.bin", *im);
  const std::string csvFile = Path("c.csv");
  ASSERT_EQ(Cli({"contacts", "export", file, csvFile}).status, kExitOk);
  const std::string expected = "kind,name,number\r\ngroup,组呼001,1001\r\nprivate,\"李, \"\"四\"\"\",2001\r\n";
  EXPECT_EQ(test::FileText(csvFile), expected);
  EXPECT_EQ(Cli({"contacts", "export", file, "-"}).out, expected);

  // Into a template that has no contacts: the same tables, all-call row included.
  const std::string target = Write("dst.bin", *Template());
  const Result r = Cli({"contacts", "import", target, csvFile, "--lang", "0"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(Cli({"diff", file, target}).out, "");
}

TEST_F(CliTest, ContactsImportWithARefusedLineNamesEveryLineAndKeepsTheFile) {
  const std::string file = Write("f.bin", *Template());
  const std::string bytes = test::FileText(file);
  const std::string csvFile = Path("bad.csv");
  WriteText(csvFile, "kind,name,number\ngroup,A,1\ngroup,B,12a\nprivate,C,2\ngroup,A,3\n");
  Result r = Cli({"contacts", "import", file, csvFile, "--lang", "1"});
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(r.err, "relvan-cli: " + csvFile + ": line 3: number \"12a\" is not valid: digits only, at most 10\n" +
                       "relvan-cli: " + csvFile + ": line 5: name \"A\" is already used on line 2\n");
  r = Cli({"contacts", "import", file, csvFile, "--lang", "0"});
  // Only the first error line is compared, to check that --lang 0 translates these messages too.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "relvan-cli: " + csvFile + ": 第 3 行: 号码 \"12a\" 无效: 只能输入数字, 且最多 10 位");
  EXPECT_EQ(test::FileText(file), bytes);

  r = Cli({"contacts", "import", file, Path("missing.csv"), "--lang", "1"});
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(r.err, "relvan-cli: " + Path("missing.csv") + ": Failed to read file!\n");
}

// A file carries no count of configured scan lists: `modules` (and `write`, which
// derives it the same way) sends the lists up to the last one that has members.
TEST_F(CliTest, ModulesSendTheScanListsUpToTheLastOneWithMembers) {
  struct Case {
    std::vector<uint32_t> withMembers;  // lists whose member count is not zero
    uint32_t sent;
  } cases[] = {{{}, 0}, {{0}, 1}, {{0, 1}, 2}, {{2}, 3}, {{0, 5}, 6}};
  for (const Case& c : cases) {
    const std::string name = "lists" + std::to_string(c.sent);
    auto im = Template();
    // Byte 1 of each scan-list record is its member count; setting it to 1 is enough to count the
    // list.
    for (uint32_t i : c.withMembers) im->setU8(img::kScanLists + img::kScanListStride * i + 1, 1);  // member count
    // ContextForFile must derive the same count that modules stores in slot0.bin.
    EXPECT_EQ(ContextForFile(*im).validScanListCount, int32_t(c.sent)) << name;
    const std::string dir = Path(name);
    ASSERT_EQ(Cli({"modules", Write(name + ".bin", *im), dir}).status, kExitOk) << name;
    std::string m0 = test::FileText(dir + "/slot0.bin");
    ASSERT_GE(m0.size(), 0x908u) << name;
    uint32_t count = 0;
    // Reads the four bytes at 0x904 from high to low, assembling a little-endian u32. Example:
    // bytes 06 00 00 00 give 6.
    for (int b = 3; b >= 0; --b) count = count << 8 | uint8_t(m0[0x904 + b]);
    EXPECT_EQ(count, c.sent) << name;
  }
}

// An empty folder yields an image of empty modules with band 2. A slot file shorter than its size
// is refused, and no output file is written. A folder that does not exist gives the read error.
// Band 3 is a usage error, exit 2.
TEST_F(CliTest, ImageTakesMissingSlotsAsZerosAndRefusesShortOnes) {
  const std::string dir = Path("mods");
  fs::create_directories(dir);
  const std::string out = Path("out.bin");
  // No slot at all: the image of empty modules, with the band asked for.
  ASSERT_EQ(Cli({"image", dir, out, "--band", "2"}).status, kExitOk);
  auto im = std::make_unique<SettingsImage>();
  ASSERT_EQ(ReadImageFile(out, *im), FileError::None);
  EXPECT_EQ(im->bandCode(), 2);
  // The image built from no slots has no digital channels in use.
  EXPECT_EQ(CountLeadingDigital(*im), 0u);

  WriteText(dir + "/slot4.bin", std::string(100, '\0'));
  const Result shortSlot = Cli({"image", dir, Path("out2.bin"), "--lang", "1"});
  EXPECT_EQ(shortSlot.status, kExitFailure);
  EXPECT_EQ(shortSlot.err, "relvan-cli: " + dir + "/slot4.bin: Error reading file content\n");
  EXPECT_FALSE(fs::exists(Path("out2.bin")));

  const Result noDir = Cli({"image", Path("nowhere"), out, "--lang", "0"});
  EXPECT_EQ(noDir.status, kExitFailure);
  EXPECT_EQ(noDir.err, "relvan-cli: " + Path("nowhere") + ": 读取文件失败!\n");
  EXPECT_EQ(Cli({"image", dir, out, "--band", "3"}).status, kExitUsage);
}

// Whatever a file holds (text that is no valid GBK, words that are no BCD or tone), the
// JSON forms stay valid JSON.
TEST_F(CliTest, ImageReportsSlotFilesThatAreThereButCannotBeRead) {
  // Absent stays zeros; present but unreachable is an error with the path and reason.
  struct Case {
    const char* what;
    std::function<void(const std::string& slot0)> make;
    const char* reason;
  } cases[] = {
      {"dangling link", [](const std::string& p) { fs::create_symlink("nowhere.bin", p); }, "link to a missing file"},
      {"loop of links",
       [](const std::string& p) {
         // The first link points at the .b name, which does not exist yet. The second makes .b
         // point back, closing a two-link loop that resolves to ELOOP.
         fs::create_symlink(p + ".b", p);
         fs::create_symlink(p, p + ".b");
       },
       "Too many levels of symbolic links"},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
      {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = Path(std::string("mods-") + c.what);
    fs::create_directories(dir);
    const std::string slot0 = dir + "/slot0.bin";
    c.make(slot0);
    const std::string out = Path("out.bin");
    // Removed first so the exists check below reflects only this case.
    fs::remove(out);
    const Result r = Cli({"image", dir, out, "--lang", "1"});
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_EQ(r.err, "relvan-cli: " + slot0 + ": Failed to read file! (" + c.reason + ")\n");
    EXPECT_FALSE(fs::exists(out));
  }
}

// A linear congruential generator (multiply by 1103515245, add 12345, keep bits 16 to 23) fills
// every byte, so text fields hold arbitrary bytes and coded words hold arbitrary values. The fixed
// seed makes any failure repeat. The full JSON dump must still parse.
TEST_F(CliTest, JsonStaysValidForAnyContent) {
  auto a = std::make_unique<SettingsImage>();
  uint32_t x = 12345;
  for (uint32_t i = 0; i < kImageSize; ++i) {
    x = x * 1103515245u + 12345u;
    a->data()[i] = uint8_t(x >> 16);
  }
  const std::string fa = Write("random.bin", *a);
  const Result dump = Cli({"dump", fa, "--json", "--all"});
  ASSERT_EQ(dump.status, kExitOk);
  const auto doc = jsonread::Parse(dump.out);
  ASSERT_TRUE(doc);
  // With --all, zone 0 still lists 100 channel entries, whatever its random count field holds.
  EXPECT_EQ((*doc)["sections"]["zones"][0]["channels"].items.size(), 100u);
}

// The program itself on the template the build writes.
TEST(CliProgram, DumpsTheBuiltTemplate) {
  const char* bin = std::getenv("RELVAN_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const std::string dir = bin;
  auto run = [&](const std::string& args, std::string& out) {
    // Stderr is discarded; only stdout is read through the pipe.
    FILE* p = ::popen((dir + "/relvan-cli " + args + " 2>/dev/null").c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = ::pclose(p);
    // A child ended by a signal yields -1, which matches none of the expected statuses.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  };
  std::string out;
  ASSERT_EQ(run("dump --json " + dir + "/cps_default_400_470.bin", out), 0);
  const auto doc = jsonread::Parse(out);
  ASSERT_TRUE(doc);
  EXPECT_EQ((*doc)["sections"]["band_and_mode"]["band_code"].number, 4);
  std::string none;
  EXPECT_EQ(run("dump /nonexistent/x.bin", none), 1);
  EXPECT_EQ(run("dump", none), 2);
}

}  // namespace
}  // namespace relvan::cli
