// Form values: every kind of control to and from a map of values by name,
// without loss, and the stored values a fixed list does not hold.
#include "DateBox.h"
#include "FormValues.h"
#include "RtfCodec.h"
#include "ScreenHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>

using namespace zemlo;
using namespace zemlo::ui;

namespace {

// The control is made a child of the screen, which owns it. Its object name is what
// WriteFormValues and ReadFormValues look up.
template <typename T> T* Add(QWidget* screen, const char* name)
{
    auto* w = new T(screen);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TEST(FormValues, EveryKindOfControlGivesBackWhatItWasGiven)
{
    QWidget screen;
    Add<QLineEdit>(&screen, "Txt_Name");
    Add<QLabel>(&screen, "Lbl_Total");
    Add<DateBox>(&screen, "BirthDay");
    Add<DateBox>(&screen, "Anniversary");
    Add<DateBox>(&screen, "Joined");
    Add<QDateEdit>(&screen, "Dated");
    Add<QTimeEdit>(&screen, "Timed");
    Add<QDateTimeEdit>(&screen, "Stamp");
    Add<QCheckBox>(&screen, "Chk_Active");
    Add<QRadioButton>(&screen, "Opt_Male");
    Add<QSpinBox>(&screen, "Copies")->setRange(0, 99);
    Add<QDoubleSpinBox>(&screen, "Rate")->setRange(0, 1e6);
    Add<QPlainTextEdit>(&screen, "Notes");
    Add<QTextEdit>(&screen, "Txt_Plain")->setAcceptRichText(false);
    auto* sex = Add<QComboBox>(&screen, "Sex");
    sex->addItems({QStringLiteral("M"), QStringLiteral("F")});
    auto* doctor = Add<QComboBox>(&screen, "DoctorCode");
    doctor->setEditable(true);

    // Each value has the type its control gives back, so the loop below compares both value and
    // type. Anniversary is a null QDate, a blank date. Joined is text that is no valid date, and
    // the DateBox keeps it as typed.
    const QVariantMap values = {
        {"Txt_Name", QStringLiteral("D'Souza, Ravi")},
        {"Lbl_Total", QStringLiteral("1250.50")},
        {"BirthDay", QDate(1984, 2, 29)},
        {"Anniversary", QVariant(QMetaType::fromType<QDate>())}, // blank
        {"Joined", QStringLiteral("31/02/2024")},                // typed, not a date
        {"Dated", QDate(2026, 12, 13)},
        {"Timed", QTime(17, 45)},
        {"Stamp", QDateTime(QDate(2026, 1, 2), QTime(8, 30))},
        {"Chk_Active", true},
        {"Opt_Male", true},
        {"Copies", 3},
        {"Rate", 1250.5},
        {"Notes", QStringLiteral("two\nlines")},
        {"Txt_Plain", QStringLiteral("plain")},
        {"Sex", QStringLiteral("F")},
        {"DoctorCode", QStringLiteral("DR7")},
    };
    // An empty list means every name found a control.
    EXPECT_TRUE(WriteFormValues(&screen, values).isEmpty());
    const QVariantMap back = ReadFormValues(&screen, values.keys());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
        // This type check fails, for example, if a QVariant of another type with an equal value
        // comes back.
        EXPECT_EQ(back.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
    }
    EXPECT_TRUE(back.value(QStringLiteral("Anniversary")).isNull());

    // Values go back where they came from whatever the case of the name;
    // names of no control are told, not lost in silence.
    EXPECT_EQ(WriteFormValues(&screen, {{"txt_name", QStringLiteral("Mina")},
                                        {"Txt_Nmae", QStringLiteral("typo")}}),
              QStringList{"Txt_Nmae"});
    EXPECT_EQ(ReadFormValues(&screen, {QStringLiteral("TXT_NAME"), QStringLiteral("Txt_Nmae")}),
              (QVariantMap{{"TXT_NAME", QStringLiteral("Mina")}}));
}

// A number beyond a spin box's range (or beyond any integer) is held at the
// bound on its side, never converted blindly.
TEST(FormValues, ASpinBoxHoldsAnyNumberWithinItsRange)
{
    QWidget screen;
    auto* copies = Add<QSpinBox>(&screen, "Copies");
    copies->setRange(1, 99);
    // 41.6 rounds to 42. The other values lie beyond the range 1 to 99, or beyond int for ±1e19
    // and infinity, and show as the nearer bound. That includes text that starts with 1e300.
    const struct
    {
        QVariant stored;
        int shown;
    } cases[] = {
        {41.6, 42},
        {1e19, 99},
        {-1e19, 1},
        {QStringLiteral("1e300 copies"), 99},
        {std::numeric_limits<double>::infinity(), 99},
    };
    for (const auto& c : cases) {
        WriteFormValues(&screen, {{"Copies", c.stored}});
        EXPECT_EQ(copies->value(), c.shown) << c.stored.toString().toStdString();
    }
}

TEST(FormValues, AFixedListShowsAndKeepsAStoredValueItLacks)
{
    QWidget screen;
    auto* format = Add<QComboBox>(&screen, "cboDateFormat");
    format->addItems({QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd/MMM/yyyy")});
    // Cases run in order on one combo, so the counts build up. A value missing from the list is
    // added and chosen, so it reads back unchanged. Matching is case sensitive, so dd/mmm/yyyy
    // adds a third item. An empty value adds nothing and chooses nothing.
    const struct
    {
        const char* stored;
        int count; // items afterwards
    } cases[] = {
        {"dd/MMM/yyyy", 2}, // in the list
        {"dd/mmm/yyyy", 3}, // differs only in case: minutes are not months
        {"yyyy-MM-dd", 4},
        {"", 4}, // nothing stored: nothing chosen
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromLatin1(c.stored);
        WriteFormValues(&screen, {{"cboDateFormat", stored}});
        EXPECT_EQ(format->currentText(), stored) << c.stored;
        EXPECT_EQ(ReadFormValues(&screen, {QStringLiteral("cboDateFormat")})
                      .value(QStringLiteral("cboDateFormat")),
                  QVariant(stored))
            << c.stored;
        EXPECT_EQ(format->count(), c.count) << c.stored;
    }
}

TEST(FormValues, RichTextEditsGiveTheirTextAsRtf)
{
    QWidget screen;
    auto* note = Add<QTextEdit>(&screen, "Detail");
    note->setHtml(QStringLiteral("<p>Fasting <b>12 hours</b></p>"));
    // A rich text edit reads back as RTF, not as HTML or plain text.
    const QString rtf = ReadFormValues(&screen, {QStringLiteral("Detail")})
                            .value(QStringLiteral("Detail"))
                            .toString();
    ASSERT_TRUE(LooksLikeRtf(rtf));
    EXPECT_EQ(RtfToPlainText(rtf), "Fasting 12 hours");

    note->clear();
    // Writing the RTF back restores both the text and its bold formatting.
    WriteFormValues(&screen, {{"Detail", rtf}});
    EXPECT_EQ(note->toPlainText(), "Fasting 12 hours");
    EXPECT_TRUE(note->textCursor().document()->toHtml().contains(QLatin1String("font-weight")))
        << "the bold part stays bold";
}
