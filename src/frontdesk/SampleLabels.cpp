/*
 * Builds one label row for each sample id of a visit, then prints those rows. The visit's patient
 * fields come from Booking, its tests are grouped by container from BookingItem and Test, and its
 * sample ids come from LoadVisitSamples. SampleLabelRows feeds both ways of printing: rendering
 * the SampleLabel template on the chosen printer, or SampleLabelsZpl writing raw ZPL to a
 * temporary file that RawPrinter sends to the queue. LabelPrinterSetting reads and writes the
 * printer choice in the current QSettings group.
 */
#include "SampleLabels.h"

#include "RawPrinter.h"
#include "ReportError.h"
#include "ReportRenderer.h"
#include "SampleIds.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace zemlo::frontdesk {

namespace {

// Only the largest non-zero unit is shown. For example, 0 years, 3 months and 10 days with sex "F"
// gives "3M/F". All zero gives just the trimmed sex, and an empty sex gives the age alone.
QString AgeSex(int years, int months, int days, const QString& sex)
{
    QString age;
    if (years > 0)
        age = QStringLiteral("%1Y").arg(years);
    else if (months > 0)
        age = QStringLiteral("%1M").arg(months);
    else if (days > 0)
        age = QStringLiteral("%1D").arg(days);
    const QString s = sex.trimmed();
    if (age.isEmpty())
        return s;
    return s.isEmpty() ? age : age + QLatin1Char('/') + s;
}

// ZPL field data: "_" introduces a hex byte under ^FH_, and "^" or "~"
// would start a command; all three go as hex.
QByteArray ZplField(const QString& text)
{
    QByteArray out;
    // Each UTF-8 byte is checked separately. Bytes of non-ASCII characters are 0x80 or above as
    // unsigned, so they pass unchanged and the text stays valid for ^CI28. Control bytes below
    // 0x20 are escaped as well, and "a_b" becomes "a_5Fb".
    for (const char c : text.toUtf8()) {
        if (c == '_' || c == '^' || c == '~' || static_cast<unsigned char>(c) < 0x20)
            out += '_' + QByteArray::number(static_cast<unsigned char>(c), 16)
                             .rightJustified(2, '0')
                             .toUpper();
        else
            out += c;
    }
    return out;
}

// Code 128 modules of `id`: start, a symbol a character (a pair of digits
// where the printer's automatic mode packs them), check and stop. Counted
// as the longest the automatic mode could make of it.
int Code128Modules(const QString& id)
{
    int digitsRun = 0;
    int symbols = 0;
    // For example, "AB12345" has two letters (2 symbols) and a run of five digits (5/2 + 1*3 = 5
    // symbols), giving 7 symbols. A run of three digits stays at 3 symbols.
    const auto endRun = [&] {
        // A run of four and more digits goes in pairs (an odd one left over
        // costs one symbol and a change of subset both ways).
        symbols += digitsRun >= 4 ? digitsRun / 2 + (digitsRun % 2) * 3 : digitsRun;
        digitsRun = 0;
    };
    for (const QChar c : id) {
        if (c.isDigit()) {
            ++digitsRun;
            continue;
        }
        endRun();
        ++symbols;
    }
    endRun();
    // The start symbol, each data symbol and the check symbol are 11 modules wide, and the stop
    // symbol is 13. The 7 symbols of "AB12345" give 11 + 77 + 11 + 13 = 112 modules.
    return 11 + 11 * symbols + 11 + 13;
}

// A dot position on the 8-dots-a-millimetre plan of the label, at the
// printer's resolution.
int Dots(int at8, int dotsPerMm)
{
    // Integer arithmetic, so at 12 dots a millimetre 376 becomes 564 and 10 becomes 15, rounded
    // down.
    return at8 * dotsPerMm / 8;
}

} // namespace

LabelPrinterSetting LabelPrinterSetting::Load(QSettings& settings)
{
    LabelPrinterSetting s;
    s.printer = settings.value(QStringLiteral("LabelPrinter")).toString();
    s.zpl = settings.value(QStringLiteral("LabelPrinterZpl"), false).toBool();
    s.afterSave = settings.value(QStringLiteral("LabelsAfterSave"), false).toBool();
    const int dpmm = settings.value(QStringLiteral("LabelPrinterDotsPerMm"), 8).toInt();
    // A resolution outside 6..24, such as 30 or a value that is not a number, falls back to 8.
    s.dotsPerMm = dpmm >= 6 && dpmm <= 24 ? dpmm : 8;
    return s;
}

void LabelPrinterSetting::Save(QSettings& settings) const
{
    settings.setValue(QStringLiteral("LabelPrinter"), printer);
    settings.setValue(QStringLiteral("LabelPrinterZpl"), zpl);
    settings.setValue(QStringLiteral("LabelsAfterSave"), afterSave);
    settings.setValue(QStringLiteral("LabelPrinterDotsPerMm"), dotsPerMm);
}

LabelPrinterSetting LabelPrinterSetting::FromUserSettings()
{
    // The group is entered before Load, so every key is read inside "Dezar". The QSettings object
    // ends with this call, so the group is never left explicitly.
    QSettings settings(QStringLiteral("ROre"), QCoreApplication::applicationName());
    settings.beginGroup(QStringLiteral("Dezar"));
    return Load(settings);
}

report::ReportData SampleLabelRows(const Database& db, qint64 bookingId)
{
    // The columns are read later by position (0 Prefix through 9 Sample), so this select list and
    // those indexes must change together. An unknown booking gives an empty row and no labels.
    const QVariantList visit = db.FirstRow(
        QStringLiteral("SELECT Prefix, Patient, AgeYear, AgeMonth, AgeDay, Sex, RegNo, Dated, "
                       "CentreCode, Sample FROM Booking WHERE BookingID = ?"),
        {bookingId});
    std::vector<std::vector<QVariant>> rows;
    if (!visit.isEmpty()) {
        // The tests of each container, in booking order.
        std::vector<std::pair<QString, QStringList>> tests;
        QSqlQuery t = db.Exec(QStringLiteral("SELECT i.TestCode, t.Container FROM BookingItem i "
                                             "LEFT JOIN Test t ON t.TestID = i.TestID WHERE "
                                             "i.BookingID = ? ORDER BY i.ItemOrder"),
                              {bookingId});
        while (t.next()) {
            // The test's own Container goes through ContainersOf together with the visit's Sample,
            // and its first result is used. value(0) gives an empty name when there is none.
            const QString container =
                ContainersOf({t.value(1).toString()}, visit[9].toString()).value(0);
            auto it = std::find_if(tests.begin(), tests.end(), [&](const auto& c) {
                return c.first.compare(container, Qt::CaseInsensitive) == 0;
            });
            // A container seen for the first time is appended, so containers keep the order of
            // their first test. Later tests join an existing container regardless of case.
            if (it == tests.end())
                it = tests.insert(tests.end(), {container, {}});
            it->second << t.value(0).toString().trimmed();
        }
        const QString patient =
            (visit[0].toString().trimmed() + QLatin1Char(' ') + visit[1].toString().trimmed())
                .trimmed();
        const QString ageSex =
            AgeSex(visit[2].toInt(), visit[3].toInt(), visit[4].toInt(), visit[5].toString());
        // One row for each stored sample id. The tests come from the matching container entry, and
        // Tests stays empty when none matches.
        for (const VisitSampleId& s : LoadVisitSamples(db, bookingId)) {
            QStringList codes;
            for (const auto& [container, list] : tests)
                if (container.compare(s.container, Qt::CaseInsensitive) == 0)
                    codes = list;
            // The order of values here must match the field names and kinds listed below.
            rows.push_back({s.sampleNo, s.container, patient, ageSex, visit[6], AsDate(visit[7]),
                            visit[8], codes.join(QLatin1Char(','))});
        }
    }
    return report::ReportData(
        {QStringLiteral("SampleNo"), QStringLiteral("Container"), QStringLiteral("Patient"),
         QStringLiteral("AgeSex"), QStringLiteral("RegNo"), QStringLiteral("Dated"),
         QStringLiteral("CentreCode"), QStringLiteral("Tests")},
        {report::FieldKind::String, report::FieldKind::String, report::FieldKind::String,
         report::FieldKind::String, report::FieldKind::Number, report::FieldKind::Date,
         report::FieldKind::String, report::FieldKind::String},
        rows);
}

QByteArray SampleLabelsZpl(const report::ReportData& labels, int dotsPerMm)
{
    const int d = dotsPerMm;
    const int width = 50 * d;
    // At 8 dots a millimetre the label is 400 dots wide (^PW) and 200 long (^LL).
    const QByteArray size = "^PW" + QByteArray::number(width) + "^LL" + QByteArray::number(25 * d);
    const auto at = [d](int x8, int y8) {
        return "^FO" + QByteArray::number(Dots(x8, d)) + ',' + QByteArray::number(Dots(y8, d));
    };
    const auto font = [d](int h8, int w8) {
        return "^A0N," + QByteArray::number(Dots(h8, d)) + ',' + QByteArray::number(Dots(w8, d));
    };
    // A text block 376 dots wide on the 8-dot plan, holding one line. Each field appends its own
    // justification, L or C.
    const QByteArray block = "^FB" + QByteArray::number(Dots(376, d)) + ",1,0,";
    // Columns are found by name, so any ReportData with these fields can be printed, not only one
    // from SampleLabelRows.
    const int sampleNo = labels.FieldIndex(QStringLiteral("SampleNo"));
    const int container = labels.FieldIndex(QStringLiteral("Container"));
    const int patient = labels.FieldIndex(QStringLiteral("Patient"));
    const int ageSex = labels.FieldIndex(QStringLiteral("AgeSex"));
    const int regNo = labels.FieldIndex(QStringLiteral("RegNo"));
    const int dated = labels.FieldIndex(QStringLiteral("Dated"));
    const int tests = labels.FieldIndex(QStringLiteral("Tests"));
    QByteArray out;
    for (int r = 0; r < labels.size(); ++r) {
        auto text = [&](int column) { return labels.Value(r, column).toString(); };
        const QString second = QStringLiteral("%1  Reg %2  %3")
                                   .arg(text(ageSex), text(regNo),
                                        QLocale::c().toString(labels.Value(r, dated).toDate(),
                                                              QStringLiteral("dd/MMM/yyyy")));
        // 50 x 25 mm at the printer's dots a millimetre. The Code 128 takes
        // the widest bar module with which it and its quiet zones (ten
        // modules each side) fit the label, centred; the printer's
        // automatic mode (A) packs the id's digits in pairs.
        const QString id = text(sampleNo);
        const int modules = Code128Modules(id);
        // For example, width 400 and 112 modules give 400 / (112 + 20) = 3 dots per module, and
        // barX = (400 - 336) / 2 = 32. For an id too long to fit, max keeps at least one dot per
        // module and barX is never negative.
        const int module = std::max(1, width / (modules + 20));
        const int barX = std::max(0, (width - modules * module) / 2);
        // Each label is its own ^XA…^XZ format, so a printer prints one label for each row.
        out += "^XA^CI28" + size + "^LH0,0\n";
        out += at(12, 10) + font(26, 24) + block + "L^FH_^FD" + ZplField(text(patient)) + "^FS\n";
        out += at(12, 38) + font(20, 18) + block + "L^FH_^FD" + ZplField(second) + "^FS\n";
        // The bars sit at y 62 and are 72 high on the 8-dot plan, with no printed interpretation
        // line. The id is printed as text further down at y 138 instead.
        out += "^FO" + QByteArray::number(barX) + ',' + QByteArray::number(Dots(62, d)) + "^BY" +
               QByteArray::number(module) + "^BCN," + QByteArray::number(Dots(72, d)) +
               ",N,N,N,A^FH_^FD" + ZplField(id) + "^FS\n";
        out += at(12, 138) + font(24, 22) + block + "C^FH_^FD" + ZplField(id) + "^FS\n";
        out += at(12, 166) + font(20, 18) + block + "L^FH_^FD" +
               ZplField(text(container) + QStringLiteral(": ") + text(tests)) + "^FS\n";
        out += "^XZ\n";
    }
    return out;
}

bool PrintSampleLabels(const Database& db, const PathValues& paths, qint64 bookingId,
                       const LabelPrinterSetting& printer, QString* why)
{
    const report::ReportData labels = SampleLabelRows(db, bookingId);
    // Checked before either printing path, so an empty visit never produces an empty job.
    if (labels.size() == 0) {
        *why = QStringLiteral("This visit has no sample ids: save the visit again to number "
                              "its samples.");
        return false;
    }
    if (printer.zpl) {
        QTemporaryFile file(paths.TempFolder + QStringLiteral("/labels-XXXXXX.zpl"));
        file.setAutoRemove(false); // lp reads it after we return
        // Either an open failure, a failed write or a failed flush stops the job before anything
        // reaches the queue.
        if (!file.open() || file.write(SampleLabelsZpl(labels, printer.dotsPerMm)) < 0 ||
            !file.flush()) {
            *why = QStringLiteral("The labels could not be written to %1.").arg(file.fileName());
            return false;
        }
        file.close();
        reporting::RawPrinterSetting raw;
        raw.Queue = printer.printer;
        // Success and the reason both come from RawPrinter. The file stays in TempFolder whatever
        // the outcome.
        return reporting::RawPrinter(raw).PrintFile(file.fileName(), why);
    }
    // Only ReportError becomes a reason here. A DbError from SampleLabelRows is raised above this
    // block and reaches the caller.
    try {
        report::ReportRenderer renderer(db, paths);
        renderer.SetPrinterName(printer.printer);
        renderer.Print(renderer.RenderRows(kSampleLabelTemplate, labels, paths.ReportFolder));
    } catch (const report::ReportError& e) {
        *why = e.description();
        return false;
    }
    return true;
}

} // namespace zemlo::frontdesk
