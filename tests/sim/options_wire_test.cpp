// Command line of relvan-sim and the pacing of its line, on explicit times.
#include <gtest/gtest.h>

#include <set>

#include "sim/options.h"
#include "sim/wire.h"

namespace relvan::sim {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Bytes = std::vector<uint8_t>;

TEST(SimOptions, RequestSets) {
  const struct {
    const char* text;
    bool valid;
    std::vector<uint64_t> in, out;
  } cases[] = {
      {"5", true, {5}, {4, 6}},
      {"3,7", true, {3, 7}, {4, 6, 8}},
      {"4-6", true, {4, 5, 6}, {3, 7}},
      {"12-", true, {12, 13, 1000000}, {11}},
      {"0", false, {}, {}},
      {"6-4", false, {}, {}},
      {"", false, {}, {}},
      {"1,,2", false, {}, {}},
      {"x", false, {}, {}},
  };
  for (const auto& c : cases) {
    auto s = RequestSet::Parse(c.text);
    ASSERT_EQ(s.has_value(), c.valid) << c.text;
    if (!s) continue;
    for (uint64_t n : c.in) EXPECT_TRUE(s->Contains(n)) << c.text << " " << n;
    for (uint64_t n : c.out) EXPECT_FALSE(s->Contains(n)) << c.text << " " << n;
  }
}

TEST(SimOptions, Parsing) {
  ParsedArgs a = ParseSimArgs({"--link", "/tmp/r", "--band", "2", "--hardware=X", "--software", "ABC", "--password",
                               "--pace", "0", "--error", "3-", "--split", "4", "--px-oversize", "--band-char", "9"});
  ASSERT_TRUE(a.options) << a.error;
  const SimOptions& o = *a.options;
  EXPECT_EQ(o.linkPath, "/tmp/r");
  EXPECT_EQ(o.band, 2);
  EXPECT_EQ(o.hardware, 'X');
  EXPECT_EQ(SoftwareField(o.software), "ABC                       ");
  EXPECT_TRUE(o.password);
  EXPECT_EQ(o.paceBaud, 0u);
  EXPECT_TRUE(o.error.Contains(99));
  EXPECT_EQ(o.split, 4u);
  EXPECT_TRUE(o.pxOversize);
  EXPECT_EQ(o.bandChar, '9');

  ParsedArgs d = ParseSimArgs({});
  ASSERT_TRUE(d.options);
  EXPECT_EQ(d.options->paceBaud, 115200u);
  EXPECT_FALSE(d.options->band);

  const std::vector<std::vector<std::string>> bad{
      {"--band", "3"}, {"--hardware", "ab"}, {"--hardware", "~"}, {"--software", std::string(27, 'x')},
      {"--pace"},      {"--split", "0"},     {"--drop", "0"},     {"--frobnicate"},
      {"--password=1"}, {"--noise", "-1"},
  };
  for (const auto& args : bad) {
    ParsedArgs p = ParseSimArgs(args);
    EXPECT_FALSE(p.options) << args[0];
    EXPECT_FALSE(p.error.empty()) << args[0];
  }
  EXPECT_TRUE(ParseSimArgs({"--help"}).help);
}

TEST(SimLine, ByteTime) {
  EXPECT_EQ(ByteTime(0), Clock::duration::zero());
  EXPECT_EQ(ByteTime(115200), std::chrono::nanoseconds(86805));  // ten bits
}

// A chunk read at once still takes its time on the line.
TEST(SimLine, ReceiverSpreadsAChunk) {
  Receiver rx(115200);
  const Clock::time_point t0{};
  Clock::time_point last;
  for (int i = 0; i < 1152; ++i) last = rx.Arrived(t0 + std::chrono::seconds(1));
  EXPECT_NEAR(std::chrono::duration<double>(last - (t0 + std::chrono::seconds(1))).count(), 0.1, 0.001);
  // A byte read long after the line was idle arrives when it is read.
  const Clock::time_point later = t0 + std::chrono::seconds(5);
  EXPECT_EQ(rx.Arrived(later), later);
}

// Drains the sender as a loop would, waking when it says, and records when each
// byte went out.
std::vector<Clock::time_point> Drain(Sender& s, Clock::time_point start) {
  std::vector<Clock::time_point> sentAt;
  Clock::time_point now = start;
  for (int guard = 0; guard < 100000 && !s.idle(); ++guard) {
    const Bytes due = s.Due(now);
    if (!due.empty()) {
      sentAt.insert(sentAt.end(), due.size(), now);
      s.Sent(due.size(), now);
      continue;
    }
    auto wake = s.NextWake();
    EXPECT_TRUE(wake && *wake > now);
    if (!wake || *wake <= now) break;
    now = *wake;
  }
  return sentAt;
}

TEST(SimLine, SenderPacesAndPauses) {
  const Clock::time_point t0 = Clock::time_point{} + std::chrono::seconds(10);
  Sender s(115200);
  s.Queue(Bytes(1152, 1), t0, {});
  s.Queue(Bytes(115, 2), t0, milliseconds(50));
  const std::vector<Clock::time_point> at = Drain(s, t0);
  ASSERT_EQ(at.size(), 1267u);
  // 1152 bytes leave in 100 ms, in batches of about 4 ms, never early.
  EXPECT_NEAR(std::chrono::duration<double>(at[1151] - t0).count(), 0.100, 0.0001);
  for (size_t i = 0; i < 1152; ++i) EXPECT_GE(at[i], t0 + ByteTime(115200) * int64_t(i + 1) - microseconds(1));
  EXPECT_LT(std::set<Clock::time_point>(at.begin(), at.begin() + 1152).size(), 30u);
  // The second piece starts after the pause and takes its own 10 ms.
  EXPECT_GE(at[1152], at[1151] + milliseconds(50));
  EXPECT_NEAR(std::chrono::duration<double>(at[1266] - t0).count(), 0.160, 0.001);
}

TEST(SimLine, UnpacedSenderWaitsOnlyForPauses) {
  const Clock::time_point t0 = Clock::time_point{} + std::chrono::seconds(10);
  Sender s(0);
  s.Queue(Bytes(5000, 1), t0, {});
  s.Queue(Bytes(10, 2), t0, milliseconds(120));
  EXPECT_EQ(s.Due(t0).size(), 5000u);
  s.Sent(4000, t0);  // the terminal took only part of it
  EXPECT_EQ(s.Due(t0).size(), 1000u);
  s.Sent(1000, t0 + milliseconds(3));
  EXPECT_TRUE(s.Due(t0 + milliseconds(100)).empty());
  EXPECT_EQ(s.NextWake(), t0 + milliseconds(123));
  EXPECT_EQ(s.Due(t0 + milliseconds(123)).size(), 10u);
}

}  // namespace
}  // namespace relvan::sim
