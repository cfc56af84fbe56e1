#include "link/exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "link/link_texts.h"
#include "link_harness.h"
#include "tests/common/temp_dir.h"
#include "tests/common/file_bytes.h"

namespace relvan {
namespace {

using test::Harness;
using test::ScriptProcedure;

Bytes S(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes DrRequest() { return BuildDataHeader("DR", 0, 3000, 3, 1, 1024, {}); }

// A procedure that sends one read request with a fresh attempt count.
ScriptProcedure SendsOneReadRequest(int slot = 0, int index = 5, int count = 8) {
  ScriptProcedure p;
  p.start = [=](Exchange& ex) {
    ex.setPacketInfo({slot, index, count});
    ex.setRetryCount(1);
    ex.ComSendADReadData(DrRequest());
  };
  return p;
}

TEST(Exchange, StartsTheProcedureAfterThePortSettles) {
  Harness h;
  ScriptProcedure p = SendsOneReadRequest();
  h.Start(p);
  EXPECT_TRUE(h.Sent().empty());
  h.Run(90);
  EXPECT_TRUE(h.Sent().empty());
  h.Run(10);
  EXPECT_EQ(h.Sent().size(), 1u);
}

TEST(Exchange, ReplyInThreeChunksWithNoiseReachesTheProcedure) {
  Harness h;
  ScriptProcedure p = SendsOneReadRequest();
  h.Start(p);
  h.Run(100);
  const Bytes reply = BuildDataHeader("DR", 0, 3000, 3, 1, 1024, Bytes(1024, 0x7E));
  // Two bytes of noise, then the first ten bytes of the reply.
  Bytes first(12);
  first[0] = 0xAA;
  first[1] = 0x55;
  std::copy(reply.begin(), reply.begin() + 10, first.begin() + 2);
  h.Feed(first);
  h.Run(50);
  h.Feed(Bytes(reply.begin() + 10, reply.begin() + 1500));
  h.Run(50);
  EXPECT_TRUE(p.replies.empty());
  h.Feed(Bytes(reply.begin() + 1500, reply.end()));
  h.Run(50);
  ASSERT_EQ(p.replies.size(), 1u);
  EXPECT_EQ(p.replies[0], reply);
  EXPECT_FALSE(h.ex.TimerRunning(kTimerReadData));
  // Nothing is pending any more: the run is over (the procedure did not call Succeed).
  ASSERT_FALSE(h.All<act::Finished>().empty());
  EXPECT_EQ(h.All<act::Finished>()[0].outcome, Outcome::Failed);
}

TEST(Exchange, LoneOpeningFlagAtTheEndOfAPollIsNotAReply) {
  Harness h;
  ScriptProcedure p = SendsOneReadRequest();
  h.Start(p);
  h.Run(100);
  const Bytes reply = BuildShortCommand("PX", 0, 55884);
  h.Feed({0x00, 0x7E});
  h.Run(50);
  EXPECT_TRUE(p.replies.empty());
  EXPECT_TRUE(h.ex.TimerRunning(kTimerReadData));
  h.Feed(Bytes(reply.begin() + 1, reply.end()));
  h.Run(50);
  ASSERT_EQ(p.replies.size(), 1u);
  EXPECT_EQ(ParsePxModuleLength(p.replies[0]), 55884);
}

TEST(Exchange, BytesLeftFromAnEarlierExchangeAreDroppedAtTheNextSend) {
  Harness h;
  ScriptProcedure p = SendsOneReadRequest();
  h.Start(p);
  h.Feed(S("\x7E\xFF stale"));  // arrives before the request goes out
  h.Run(100);
  const Bytes reply = BuildShortCommand("OX", 0, 11);
  h.Feed(reply);
  h.Run(50);
  ASSERT_EQ(p.replies.size(), 1u);
  EXPECT_EQ(p.replies[0], reply);
}

TEST(Exchange, ErrorReplyShowsExactlyItsTextAndNothingElseHappens) {
  Harness h;
  ScriptProcedure p = SendsOneReadRequest();
  h.Start(p);
  h.Run(100);
  h.Feed(S("\r\nERROR: slot busy\r\n"));
  h.Run(20000, 50);
  EXPECT_EQ(h.Messages(), std::vector<std::string>{"ERROR: slot busy"});
  EXPECT_TRUE(p.replies.empty());
  EXPECT_EQ(h.Sent().size(), 1u);                     // no resend
  EXPECT_EQ(h.IndexOf<act::ClosePort>(), -1);         // the port stays open
  EXPECT_TRUE(h.ex.finished());
  EXPECT_EQ(h.ex.outcome(), Outcome::Failed);
}

TEST(Exchange, SixUnansweredSendsThenTimeoutMessageAndClosedPort) {
  for (std::string lang : {"1", "0"}) {
    SCOPED_TRACE(lang);
    Harness h(lang);
    ScriptProcedure p = SendsOneReadRequest(4, 5, 19);
    h.Start(p);
    h.Run(60000, 50);
    ASSERT_TRUE(h.ex.finished());

    const std::vector<Bytes> sent = h.Sent();
    ASSERT_EQ(sent.size(), 6u);
    for (const Bytes& b : sent) EXPECT_EQ(b, DrRequest());

    // The resends announce the attempts 2 to 6.
    std::vector<std::string> expected;
    for (int retry = 2; retry <= 6; ++retry) expected.push_back(linktext::ResendRead(lang, 4, 5, 19, retry));
    std::vector<std::string> statuses = h.Statuses();
    for (const std::string& e : expected)
      EXPECT_NE(std::find(statuses.begin(), statuses.end(), e), statuses.end()) << e;
    EXPECT_EQ(expected.front(), lang == "1" ? "Reading data from the repeater,the modular 4, 6/19 is in progress!"
                                              "Timeout: Re-sending the message in the 2th attempt"
                                            : "读取中转台写码数据第 4 个模块，共 19 包，第 6 包，超时重新第2次发送");

    const std::string timeout = lang == "1" ? "Com port reading timeout!" : "通信端口读写超时!";
    EXPECT_EQ(h.Messages(), std::vector<std::string>{timeout});
    const int msg = h.IndexOf<act::Message>();
    const int close = h.IndexOf<act::ClosePort>();
    ASSERT_GE(close, 0);
    EXPECT_GT(close, msg);  // the port closes once the message was seen
    EXPECT_EQ(h.Statuses().back(), lang == "1" ? "Port is off already!" : "端口已关闭!");
    EXPECT_EQ(h.ex.outcome(), Outcome::Failed);
  }
}

TEST(Exchange, BytesThatNeverCompleteAFrameCountAsNoAnswer) {
  // A peer that keeps talking without ever ending a reply: the request times out,
  // is resent and given up exactly as with a silent peer, and what came is logged.
  struct Case {
    const char* what;
    Bytes every50ms;
  } cases[] = {
      {"noise without a frame start", Bytes{0x55, 0x00, 0x41}},
      {"a frame that is begun and never closed", Bytes{0x7E, 0xFF, 0x02, 0x44}},
  };
  for (const Case& c : cases) {
    for (Sender sender : {Sender::ReadData, Sender::WriteData}) {
      SCOPED_TRACE(std::string(c.what) + " / " + std::string(SenderName(sender)));
      test::TempDir logRoot;
      Harness h("1", logRoot.path());
      ScriptProcedure p;
      p.start = [&](Exchange& ex) {
        ex.setPacketInfo({0, 5, 8});
        ex.setRetryCount(1);
        ex.Send(sender, DrRequest());
      };
      h.Start(p);
      for (int i = 0; i < 1400 && !h.ex.finished(); ++i) {
        h.Feed(c.every50ms);
        h.Run(50, 50);
      }
      ASSERT_TRUE(h.ex.finished());
      EXPECT_TRUE(p.replies.empty());
      // Six sends of the request; a write then tells the device it is over (DS).
      std::vector<Bytes> sent = h.Sent();
      if (sender == Sender::WriteData) {
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), BuildEndOfWrite());
        sent.pop_back();
      }
      EXPECT_EQ(sent, std::vector<Bytes>(6, DrRequest()));
      EXPECT_EQ(h.Messages(), std::vector<std::string>{"Com port reading timeout!"});
      EXPECT_GE(h.IndexOf<act::ClosePort>(), 0);
      // The diagnostic log still holds what the peer sent.
      const std::string label = sender == Sender::ReadData ? "HandleADReadData" : "HandleADWriteData";
      bool logged = false;
      for (const auto& e : std::filesystem::recursive_directory_iterator(logRoot.path())) {
        if (!e.is_regular_file()) continue;
        const std::string all = test::FileText(e.path());
        logged = logged || all.find(label) != std::string::npos;
      }
      EXPECT_TRUE(logged);
    }
  }
}

TEST(Exchange, TimeoutsCountWholeSecondsOfTheWallClock) {
  // Sent at :01.000 the first resend comes 5 s later; sent at :00.900 it comes
  // with the tick at :05.000, 4.1 s later (ticks every 50 ms from the send).
  struct Case {
    int64_t startOffsetMs;  // added to a start at .900
    int64_t expectedFirstResendAfterMs;
  } cases[] = {{0, 5000}, {-100, 4100}};
  for (const Case& c : cases) {
    Harness h("1", "", test::kStartMs + c.startOffsetMs);
    ScriptProcedure p = SendsOneReadRequest();
    h.Start(p);
    h.Run(100);
    int64_t sentAt = h.clock.NowMs();
    while (h.Sent().size() < 2) h.Run(10);
    const int64_t waited = h.clock.NowMs() - sentAt;
    EXPECT_EQ(waited, c.expectedFirstResendAfterMs);
  }
}

// Each request kind waits its own whole seconds for an answer before it is sent
// again; the device's unpack request (UX) is not resent, but a poll that finds it
// unanswered and as old as its limit ends it with the time-out message.
TEST(Exchange, TimeOutOfEachRequestKindInWholeSeconds) {
  struct Case {
    const char* what;
    std::function<void(Exchange&)> send;
    int64_t seconds;
  };
  const Case cases[] = {
      {"read data", [](Exchange& ex) { ex.ComSendADReadData(DrRequest()); }, 5},
      {"write data",
       [](Exchange& ex) { ex.ComSendADWriteData(BuildDataHeader("DW", 2, 3000, 3, 0, 1024, Bytes(1024, 1))); }, 6},
      {"end of read", [](Exchange& ex) { ex.ComSendADEndData(); }, 3},
      {"end of write", [](Exchange& ex) { ex.ComSendADEndReadData(); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    ScriptProcedure p;
    p.start = [&](Exchange& ex) {
      ex.setRetryCount(1);
      c.send(ex);
    };
    h.Start(p);
    h.Run(100);  // sent at a whole second
    const int64_t sentAt = h.clock.NowMs();
    while (h.Sent().size() < 2 && h.clock.NowMs() - sentAt < 20000) h.Run(10);
    ASSERT_EQ(h.Sent().size(), 2u);
    EXPECT_EQ(h.clock.NowMs() - sentAt, c.seconds * 1000);
    EXPECT_EQ(h.Sent()[1], h.Sent()[0]);
  }
  // Unpack: the first poll comes 500 ms after the send; the wall clock jumps ahead.
  for (const int64_t aged : {4, 5}) {
    SCOPED_TRACE(aged);
    Harness h;
    bool done = false;
    ScriptProcedure p;
    p.start = [&](Exchange& ex) {
      ex.setRetryCount(1);
      ex.ComSendADEndCompressData(6, 97772, [&] { done = true; });
    };
    h.Start(p);
    h.Run(100);
    h.clock.ShiftWall(aged * 1000);
    h.Run(600);
    EXPECT_TRUE(done);
    EXPECT_EQ(h.Messages(), aged < 5 ? std::vector<std::string>{} : std::vector<std::string>{"Com port reading timeout!"});
  }
}

TEST(Exchange, WallClockSetBackDoesNotHoldOffTheTimeout) {
  // A silent device: the request is resent within its limit of the moment the wall
  // clock was set back by an hour, not an hour later.
  Harness h;
  ScriptProcedure p = SendsOneReadRequest();
  h.Start(p);
  h.Run(1000);
  ASSERT_EQ(h.Sent().size(), 1u);
  h.clock.ShiftWall(-3600 * 1000);
  h.Run(6000);
  EXPECT_EQ(h.Sent().size(), 2u);
}

TEST(Exchange, EndCommandsUseTheAttemptsLeftOver) {
  struct Case {
    int retryLeft;
    size_t expectedSends;
  } cases[] = {{1, 6}, {4, 3}, {6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retryLeft);
    Harness h;
    ScriptProcedure p;
    p.start = [&](Exchange& ex) {
      ex.setRetryCount(c.retryLeft);  // what the last request left
      ex.ComSendADEndData();
    };
    h.Start(p);
    h.Run(60000, 50);
    EXPECT_EQ(h.Sent().size(), c.expectedSends);
    for (const Bytes& b : h.Sent()) EXPECT_EQ(b, BuildEndOfRead());
    EXPECT_EQ(h.Messages(), std::vector<std::string>{"Com port reading timeout!"});
    EXPECT_GE(h.IndexOf<act::ClosePort>(), 0);
  }
}

TEST(Exchange, AnyAnswerToTheEndCommandClosesThePort) {
  Harness h;
  ScriptProcedure p;
  p.start = [](Exchange& ex) {
    ex.setRetryCount(1);
    ex.ComSendADEndReadData();
  };
  h.Start(p);
  h.Run(200);
  h.Feed({0x42});
  h.Run(200);
  EXPECT_EQ(h.Sent(), std::vector<Bytes>{BuildEndOfWrite()});
  EXPECT_TRUE(h.Messages().empty());
  EXPECT_GE(h.IndexOf<act::ClosePort>(), 0);
  EXPECT_TRUE(h.ex.finished());
}

TEST(Exchange, WriteGivesUpWithTheEndOfWriteCommand) {
  Harness h("0");
  ScriptProcedure p;
  p.start = [](Exchange& ex) {
    ex.setPacketInfo({2, 3, 60});
    ex.setRetryCount(1);
    ex.ComSendADWriteData(BuildDataHeader("DW", 2, 3000, 3, 0, 1024, Bytes(1024, 1)));
  };
  h.Start(p);
  h.Run(120000, 50);
  const std::vector<Bytes> sent = h.Sent();
  ASSERT_EQ(sent.size(), 7u);  // six DW, then DS once: no attempts are left for it
  EXPECT_EQ(sent.back(), BuildEndOfWrite());
  auto statuses = h.Statuses();
  EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                      "写入中转台写码数据第 2 个模块，共 60 包，第 4 包开始传送,超时重新第6次发送"),
            statuses.end());
  // One message for the write, one for the unanswered DS, which then closes the port.
  EXPECT_EQ(h.Messages(), (std::vector<std::string>{"通信端口读写超时!", "通信端口读写超时!"}));
  EXPECT_GE(h.IndexOf<act::ClosePort>(), 0);
}

TEST(Exchange, ResendAfterABadReplyRestartsTheTimeout) {
  Harness h;
  int bad = 0;
  ScriptProcedure p = SendsOneReadRequest();
  p.reply = [&](Exchange& ex, Sender s, ByteView) {
    ++bad;
    ex.Resend(s);
  };
  h.Start(p);
  h.Run(100);
  h.Run(4000);
  h.Feed(BuildShortCommand("XY", 0, 0));
  h.Run(50);
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(h.ex.retryCount(), 2);
  EXPECT_EQ(h.Sent().size(), 2u);
  // The new send restarted the time-out: no third send within 4 s.
  h.Run(3900);
  EXPECT_EQ(h.Sent().size(), 2u);
}

TEST(Exchange, UnpackExchange) {
  struct Case {
    const char* what;
    std::vector<Bytes> answers;  // one for each poll (500 ms after the send, then every 50 ms)
    std::vector<std::string> messages;
    int64_t minDurationMs;
  } cases[] = {
      {"answered", {BuildShortCommand("UX", 6, 0)}, {}, 500},
      {"silent", {}, {}, 500},
      {"error", {S("ERROR 7\r\n")}, {"ERROR 7"}, 500},
      {"never ends in 7E", std::vector<Bytes>(12, Bytes{0x7E, 0xFF, 0x01}), {"Failed to receive terminal data!"}, 950},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    bool done = false;
    int64_t startedAt = 0, doneAt = 0;
    ScriptProcedure p;
    p.start = [&](Exchange& ex) {
      startedAt = h.clock.NowMs();
      ex.ComSendADEndCompressData(6, 97772, [&] {
        done = true;
        doneAt = h.clock.NowMs();
      });
    };
    h.Start(p);
    h.Run(100);
    h.Run(490);
    size_t next = 0;
    while (!done && h.clock.NowMs() - startedAt < 5000) {
      if (next < c.answers.size()) h.Feed(c.answers[next++]);
      h.Run(50);  // one poll in each 50 ms
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(h.Sent(), std::vector<Bytes>{BuildShortCommand("UX", 6, 97772)});
    EXPECT_EQ(h.Messages(), c.messages);
    EXPECT_GE(doneAt - startedAt, c.minDurationMs);
    EXPECT_EQ(h.IndexOf<act::ClosePort>(), -1);
  }
}

TEST(Exchange, TextCommandPausesAndAwaitsNoAnswer) {
  Harness h;
  int64_t sentAt = 0, nextAt = 0;
  ScriptProcedure p;
  p.start = [&](Exchange& ex) {
    sentAt = h.clock.NowMs();
    ex.SendText(kAt0, [&] { nextAt = h.clock.NowMs(); });
  };
  h.Start(p);
  h.Run(300);
  EXPECT_EQ(h.Sent(), std::vector<Bytes>{TextCommand(kAt0)});
  EXPECT_EQ(nextAt - sentAt, 100);
  EXPECT_TRUE(h.ex.finished());
}

TEST(Exchange, MessageBlocksTheStepsBehindItButNotTheTimers) {
  Harness h;
  h.closeMessages = false;
  bool after = false;
  ScriptProcedure p;
  p.start = [&](Exchange& ex) {
    ex.setRetryCount(1);
    ex.ComSendADEndData();
    ex.Show(MessageBox{"hello", "", Icon::None}, [&] { after = true; });
  };
  h.Start(p);
  h.Run(100);
  h.Feed({0x01});
  h.Run(300);
  EXPECT_GE(h.IndexOf<act::ClosePort>(), 0);  // timer 7 ran while the box was open
  EXPECT_FALSE(after);
  EXPECT_FALSE(h.ex.finished());
  h.ex.MessageClosed(h.All<act::Message>()[0].token);
  h.Drain();
  EXPECT_TRUE(after);
  EXPECT_TRUE(h.ex.finished());
}

TEST(Exchange, PasswordAnswerResumesTheProcedure) {
  Harness h;
  std::optional<std::string> got;
  ScriptProcedure p;
  p.start = [&](Exchange& ex) {
    ex.AskPassword([&](std::optional<std::string> pw) {
      got = pw;
      ex.Succeed();
    });
  };
  h.Start(p);
  h.Run(100);
  ASSERT_EQ(h.All<act::Password>().size(), 1u);
  EXPECT_FALSE(h.ex.finished());
  h.ex.PasswordAnswered(h.All<act::Password>()[0].token, "1234");
  h.Drain();
  EXPECT_EQ(got, "1234");
  EXPECT_EQ(h.ex.outcome(), Outcome::Succeeded);
  EXPECT_TRUE(h.ex.finished());
}

TEST(Exchange, LostPortEndsEverythingWithAMessage) {
  Harness h;
  ScriptProcedure p = SendsOneReadRequest();
  h.Start(p);
  h.Run(200);
  h.ex.PortLost("Input/output error");
  h.Drain();
  h.Run(60000, 500);
  EXPECT_EQ(h.Sent().size(), 1u);
  // The system's words are no part of the message (they may be a stale error).
  EXPECT_EQ(h.Messages(), std::vector<std::string>{"The communication port is gone!"});
  EXPECT_TRUE(h.ex.finished());
  EXPECT_EQ(h.ex.outcome(), Outcome::Failed);
  EXPECT_FALSE(h.ex.NextDueMs());
}

}  // namespace
}  // namespace relvan

namespace relvan {
namespace {

TEST(LinkTexts, ResendTexts) {
  struct Case {
    std::string got;
    const char* expected;
  } cases[] = {
      {linktext::ResendRead("1", 0, 2, 150, 3),
       "Reading data from the repeater,the modular 0, 3/150 is in progress!Timeout: Re-sending the message in the "
       "3th attempt"},
      {linktext::ResendRead("0", 11, 2, 150, 3), "读取中转台写码数据第 11 个模块，共 150 包，第 3 包，超时重新第3次发送"},
      {linktext::ResendWrite("1", 6, 0, 14, 2),
       "Writing data from the repeater,the modular 6, 1/14 is in progress!Timeout: Re-sending the message in the "
       "2th attempt"},
      {linktext::ResendWrite("2", 6, 0, 14, 2), "写入中转台写码数据第 6 个模块，共 14 包，第 1 包开始传送,超时重新第2次发送"},
      {linktext::ResendEndWrite("1", 4), "Timeout: Re-sending the message in the 4th attempt"},
      {linktext::ResendEndWrite("0", 4), "超时重新第4发送"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
}  // namespace relvan
