// The message texts: frame, parts, counter, numbers, the modem's text.
#include "SmsText.h"

#include <gtest/gtest.h>

using namespace zemlo::sms;

// Parts are 160 characters long: empty text gives no parts, and 161 characters give a second part
// holding just the last one. With the screen's limits, 2000 characters would need 13 parts (ceil
// of 2000/160) but are cut to 11.
TEST(SmsText, CutsFramedTextIntoPartsOf160)
{
    EXPECT_TRUE(CutIntoParts(QString()).isEmpty());
    EXPECT_EQ(CutIntoParts(QString(160, QLatin1Char('a'))).size(), 1);
    const QStringList two = CutIntoParts(QString(160, QLatin1Char('a')) + QLatin1Char('b'));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1], QStringLiteral("b"));
    // The send screen keeps 11 parts at most.
    EXPECT_EQ(CutIntoParts(QString(2000, QLatin1Char('a')), kPartLength, kMaxParts).size(), 11);
}

// The counter uses pieces of 155, not the 160 of the parts: 155→1, 156→2, 310→2, and empty→0.
TEST(SmsText, CounterCountsPiecesOf155)
{
    EXPECT_EQ(CounterPieces(QString()), 0);
    EXPECT_EQ(CounterPieces(QString(155, QLatin1Char('a'))), 1);
    EXPECT_EQ(CounterPieces(QString(156, QLatin1Char('a'))), 2);
    EXPECT_EQ(CounterPieces(QString(310, QLatin1Char('a'))), 2);
}

// The outer blanks of prefix and suffix are trimmed, and exactly one space joins each present
// piece. An empty prefix or suffix adds no space at all.
TEST(SmsText, FrameLeavesNoBlankForAMissingPrefixOrSuffix)
{
    EXPECT_EQ(Frame(QStringLiteral(" LAB: "), QStringLiteral("Hb 12"), QStringLiteral("Thanks ")),
              QStringLiteral("LAB: Hb 12 Thanks"));
    EXPECT_EQ(Frame(QString(), QStringLiteral("Hb 12"), QString()), QStringLiteral("Hb 12"));
}

// A line is skipped when its result is "(Insert)" or "*", or when it has no short name. When no
// line is left, there is no body at all (an empty optional) rather than the bare patient name.
TEST(SmsText, BodyFromLinesSkipsLinesWithoutResult)
{
    const QList<SmsLine> lines = {{"Haemoglobin", "HB", "12.5"},
                                  {"Picture", "PS", "(Insert)"},
                                  {"Flag", "FL", "*"},
                                  {"No short name", "", "4"},
                                  {"Count", "TLC", "8000"}};
    EXPECT_EQ(BodyFromLines(QStringLiteral("RAM"), lines), QStringLiteral("RAM->HB-12.5,TLC-8000"));
    EXPECT_FALSE(BodyFromLines(QStringLiteral("RAM"), {{"Flag", "FL", "*"}}).has_value());
}

// Each case pairs typed text with the expected number. Spaces are removed and one leading plus is
// kept. Six digits are too short and sixteen too long. A quote or line break, a dot, a doubled
// plus, a trailing control character and empty text are all refused.
TEST(SmsText, NumbersArePhoneNumbersOrRefused)
{
    struct Case
    {
        const char* typed;
        // A null expectation means the number must be refused, tested as an empty optional.
        const char* number; // nullptr: refused
    } cases[] = {
        {"9800012345", "9800012345"},  {"+919800012345", "+919800012345"},
        {"98000 12345", "9800012345"}, {"980001", nullptr},
        {"1234567890123456", nullptr}, {"98\"\r\nATD1", nullptr},
        {"98000.12345", nullptr},      {"++919800012345", nullptr},
        {"9800012345\x1a", nullptr},   {"", nullptr},
    };
    // Streaming the typed text names the failing case, because one loop checks the whole table.
    for (const Case& c : cases) {
        const auto n = PhoneNumber(QString::fromLatin1(c.typed));
        if (c.number)
            EXPECT_EQ(n, QString::fromLatin1(c.number)) << c.typed;
        else
            EXPECT_FALSE(n.has_value()) << c.typed;
    }
}

// The country code is put in front only when the number has no plus of its own, so "+44…" stays as
// it is. A code written without a plus, such as "977", gets one. An empty number gives no centre
// number.
TEST(SmsText, ServiceCentreGetsTheCountryCodeOnlyWithoutPlus)
{
    EXPECT_EQ(ServiceCentreNumber(QStringLiteral("9800012345"), QStringLiteral("+91")),
              QStringLiteral("+919800012345"));
    EXPECT_EQ(ServiceCentreNumber(QStringLiteral("+919800012345"), QStringLiteral("+91")),
              QStringLiteral("+919800012345"));
    EXPECT_EQ(ServiceCentreNumber(QStringLiteral("+449800012345"), QStringLiteral("+91")),
              QStringLiteral("+449800012345"));
    EXPECT_EQ(ServiceCentreNumber(QStringLiteral("9800012345"), QStringLiteral("977")),
              QStringLiteral("+9779800012345"));
    EXPECT_FALSE(ServiceCentreNumber(QString(), QStringLiteral("+91")).has_value());
}

TEST(SmsText, ModemTextHasNoControlCharacters)
{
    EXPECT_EQ(ModemText(QStringLiteral("Hb\x1a"
                                       "12\x1b"
                                       "AT\r\nx")),
              QByteArray("Hb 12 AT  x"));
    EXPECT_EQ(ModemText(QStringLiteral("(RAM) , HB - 12.5; TLC: 8000 \"ok\"")),
              QByteArray("(RAM) , HB - 12.5; TLC: 8000 \"ok\""));
    // Outside the part of the GSM alphabet text mode passes as it is.
    EXPECT_EQ(ModemText(QStringLiteral("a`b\u20ac{c}\u0939")), QByteArray("a?b??c??"));
}

// The arguments are the doctor's number, the patient's number, then whether to send to the doctor
// and to the patient. A number shared by both goes once and keeps the Doctor role. An empty doctor
// number leaves only the patient.
TEST(SmsText, ANumberSharedByDoctorAndPatientGoesOnce)
{
    const QList<Recipient> both =
        Recipients(QStringLiteral("9800012345"), QStringLiteral(" 9800012345"), true, true);
    ASSERT_EQ(both.size(), 1);
    EXPECT_EQ(both[0].role, Recipient::Doctor);
    const QList<Recipient> patientOnly =
        Recipients(QStringLiteral("9811111111"), QStringLiteral("9822222222"), false, true);
    ASSERT_EQ(patientOnly.size(), 1);
    EXPECT_EQ(patientOnly[0].number, QStringLiteral("9822222222"));
    EXPECT_EQ(Recipients(QString(), QStringLiteral("9822222222"), true, true).size(), 1);
    // The same phone written differently is still one number.
    const char* same[][2] = {{"98000 12345", "9800012345"},
                             {"+919800012345", "9800012345"},
                             {"9800012345", "+91 98000 12345"}};
    // Each pair is compared with "+91" as the home code, so spacing and a "+91" prefix make no
    // difference. A "+44" number, by contrast, counts as a second phone.
    for (const auto& pair : same)
        EXPECT_EQ(Recipients(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]), true, true,
                             QStringLiteral("+91"))
                      .size(),
                  1)
            << pair[0] << " / " << pair[1];
    // Another country's number is another phone.
    EXPECT_EQ(Recipients(QStringLiteral("+449800012345"), QStringLiteral("9800012345"), true, true,
                         QStringLiteral("+91"))
                  .size(),
              2);
}
