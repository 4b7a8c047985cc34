// The serial link's frame receiver as a table: each case a sequence of
// what the analyser sends and what must come back, and the message held
// for storing at the end.
#include "AstmFrames.h"

#include <gtest/gtest.h>

using namespace zemlo::analyser;
using namespace zemlo::analyser::astm;

namespace {

const QByteArray kAck(1, ACK), kNak(1, NAK), kEnq(1, ENQ), kEot(1, EOT);

QByteArray F(int fn, const QByteArray& text, bool last = true)
{
    return AstmFrame(fn, text, last);
}

struct Step
{
    QByteArray in;
    QByteArray out;
    qint64 afterMs = 10; // since the step before
};

struct Case
{
    const char* name;
    std::vector<Step> steps;
    QByteArray held; // the message waiting for Confirm at the end; empty: none
};

} // namespace

TEST(AstmFrames, KnownFrameAndChecksum)
{
    // '1' 'H' '|' '\' '^' '&' CR ETX sum to 0x1E5.
    EXPECT_EQ(AstmFrame(1, "H|\\^&\r", true), QByteArray("\x02"
                                                         "1H|\\^&\r\x03"
                                                         "E5\r\n"));
    EXPECT_EQ(AstmChecksum(QByteArray("\x01\x02", 2)), "03");
    EXPECT_EQ(AstmChecksum(QByteArray(2, '\x80')), "00");
}

TEST(AstmFrames, Table)
{
    const QByteArray h = "H|\\^&\r", p = "P|1\r", l = "L|1|N\r";
    QByteArray badSum = F(2, p);
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] + 1; // last checksum digit, one off
    const QByteArray longest = F(1, QByteArray(240, 'x'), false);
    const QByteArray tooLong = F(1, QByteArray(241, 'x'), false);
    ASSERT_EQ(longest.size(), 247);
    ASSERT_EQ(tooLong.size(), 248);

    const Case cases[] = {
        {"a whole message",
         {{kEnq, kAck}, {F(1, h), kAck}, {F(2, p), kAck}, {F(3, l), {}}},
         h + p + l},
        {"a checksum off by one is refused and taken when sent again",
         {{kEnq, kAck}, {F(1, h), kAck}, {badSum, kNak}, {F(2, p), kAck}, {F(3, l), {}}},
         h + p + l},
        {"frame numbers run 7 then 0",
         {{kEnq, kAck},
          {F(1, h), kAck},
          {F(2, "R|1|"), kAck, 0},
          {F(3, "^^^", false), kAck},
          {F(4, "W", false), kAck},
          {F(5, "B", false), kAck},
          {F(6, "C", false), kAck},
          {F(7, "|6", false), kAck},
          {F(0, ".5\r"), kAck},
          {F(1, l), {}}},
         h + "R|1|\r^^^WBC|6.5\r" + l},
        {"a record over ETB and ETX frames is joined",
         {{kEnq, kAck},
          {F(1, h), kAck},
          {F(2, "R|1|^^^W", false), kAck},
          {F(3, "BC|6.5\r"), kAck},
          {F(4, l), {}}},
         h + "R|1|^^^WBC|6.5\r" + l},
        {"a frame sent twice is acknowledged and dropped",
         {{kEnq, kAck}, {F(1, h), kAck}, {F(2, p), kAck}, {F(2, p), kAck}, {F(3, l), {}}},
         h + p + l},
        {"a wrong frame number is refused",
         {{kEnq, kAck}, {F(1, h), kAck}, {F(4, p), kNak}, {F(2, p), kAck}, {F(3, l), {}}},
         h + p + l},
        {"247 bytes are a frame, 248 are refused",
         {{kEnq, kAck}, {tooLong, kNak}, {longest, kAck}},
         {}},
        {"a control character in the text is refused",
         {{kEnq, kAck}, {F(1, "H|\\^&\x01\r"), kNak}, {F(1, QByteArray("P\n|1\r")), kNak}},
         {}},
        {"frames before ENQ are not answered", {{F(1, h), {}}, {kEnq, kAck}}, {}},
        {"a frame in pieces is read whole",
         {{kEnq, kAck}, {F(1, h).left(4), {}}, {F(1, h).mid(4), kAck}},
         {}},
        {"several frames in one read are each answered",
         {{kEnq + F(1, h) + F(2, p), kAck + kAck + kAck}, {F(3, l), {}}},
         h + p + l},
        {"EOT ends the exchange and drops its unfinished message",
         {{kEnq, kAck},
          {F(1, h), kAck},
          {kEot, {}},
          {F(2, p), {}},
          {kEnq, kAck},
          {F(1, h), kAck},
          {F(2, l), {}}},
         h + l},
        {"30 s of silence drop the unfinished message",
         {{kEnq, kAck}, {F(1, h), kAck}, {F(2, p), {}, kSilenceMs}, {F(3, l), {}}},
         {}},
        {"29.9 s of silence do not",
         {{kEnq, kAck}, {F(1, h), kAck}, {F(2, p), kAck, kSilenceMs - 100}, {F(3, l), {}}},
         h + p + l},
        {"an H record begins a new message",
         {{kEnq, kAck}, {F(1, h), kAck}, {F(2, p), kAck}, {F(3, h), kAck}, {F(4, l), {}}},
         h + l},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AstmReceiver rx;
        qint64 now = 1000;
        int n = 0;
        for (const Step& s : c.steps) {
            now += s.afterMs;
            EXPECT_EQ(rx.Feed(s.in, now).toHex(' '), s.out.toHex(' ')) << "step " << n++;
        }
        EXPECT_EQ(rx.HasMessage(), !c.held.isEmpty());
        EXPECT_EQ(rx.Message(), c.held);
    }
}

TEST(AstmFrames, TheLastFrameIsAnsweredOnlyOnceTheMessageIsKept)
{
    AstmReceiver rx;
    const QByteArray h = "H|\\^&\r", l = "L|1|N\r";
    ASSERT_EQ(rx.Feed(kEnq + F(1, h), 0), kAck + kAck);
    // The last frame waits for the store.
    EXPECT_EQ(rx.Feed(F(2, l), 10), QByteArray());
    ASSERT_TRUE(rx.HasMessage());
    // Not kept: NAK, and the analyser's second try offers it again.
    EXPECT_EQ(rx.Confirm(false, 20), kNak);
    EXPECT_FALSE(rx.HasMessage());
    EXPECT_TRUE(rx.InExchange());
    EXPECT_EQ(rx.Feed(F(2, l), 30), QByteArray());
    ASSERT_TRUE(rx.HasMessage());
    EXPECT_EQ(rx.Message(), h + l);
    // Kept: ACK; the same frame again (our ACK lost) is acknowledged and dropped.
    EXPECT_EQ(rx.Confirm(true, 40), kAck);
    EXPECT_EQ(rx.Feed(F(2, l), 50), kAck);
    EXPECT_FALSE(rx.HasMessage());
    EXPECT_EQ(rx.Feed(kEot, 60), QByteArray());
    EXPECT_FALSE(rx.InExchange());
}

TEST(AstmFrames, NoiseAndFloodsStayBounded)
{
    AstmReceiver rx;
    rx.Feed(kEnq, 0);
    // A frame that never ends: refused at its LF, never stored whole.
    QByteArray flood = QByteArray(1, STX) + QByteArray(1 << 20, 'x') + "\r\n";
    EXPECT_EQ(rx.Feed(flood, 10), kNak);
    // A message longer than the most kept is refused frame by frame once full.
    int refused = 0;
    int fn = 1;
    for (int i = 0; i < (kMaxMessage / 200) + 10; ++i) {
        const QByteArray out = rx.Feed(F(fn, QByteArray(200, 'r'), false), 20);
        if (out == kNak)
            ++refused;
        else
            fn = (fn + 1) % 8;
    }
    EXPECT_GT(refused, 0);
}
