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

} // namespace

LabelPrinterSetting LabelPrinterSetting::Load(QSettings& settings)
{
    LabelPrinterSetting s;
    s.printer = settings.value(QStringLiteral("LabelPrinter")).toString();
    s.zpl = settings.value(QStringLiteral("LabelPrinterZpl"), false).toBool();
    s.afterSave = settings.value(QStringLiteral("LabelsAfterSave"), false).toBool();
    return s;
}

void LabelPrinterSetting::Save(QSettings& settings) const
{
    settings.setValue(QStringLiteral("LabelPrinter"), printer);
    settings.setValue(QStringLiteral("LabelPrinterZpl"), zpl);
    settings.setValue(QStringLiteral("LabelsAfterSave"), afterSave);
}

LabelPrinterSetting LabelPrinterSetting::FromUserSettings()
{
    QSettings settings(QStringLiteral("ROre"), QCoreApplication::applicationName());
    settings.beginGroup(QStringLiteral("Dezar"));
    return Load(settings);
}

report::ReportData SampleLabelRows(const Database& db, qint64 bookingId)
{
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
            const QString container =
                ContainersOf({t.value(1).toString()}, visit[9].toString()).value(0);
            auto it = std::find_if(tests.begin(), tests.end(), [&](const auto& c) {
                return c.first.compare(container, Qt::CaseInsensitive) == 0;
            });
            if (it == tests.end())
                it = tests.insert(tests.end(), {container, {}});
            it->second << t.value(0).toString().trimmed();
        }
        const QString patient =
            (visit[0].toString().trimmed() + QLatin1Char(' ') + visit[1].toString().trimmed())
                .trimmed();
        const QString ageSex =
            AgeSex(visit[2].toInt(), visit[3].toInt(), visit[4].toInt(), visit[5].toString());
        for (const VisitSampleId& s : LoadVisitSamples(db, bookingId)) {
            QStringList codes;
            for (const auto& [container, list] : tests)
                if (container.compare(s.container, Qt::CaseInsensitive) == 0)
                    codes = list;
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

QByteArray SampleLabelsZpl(const report::ReportData& labels)
{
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
        // 50 x 25 mm at 8 dots a millimetre: 400 x 200 dots.
        out += "^XA^CI28^PW400^LL200^LH0,0\n";
        out += "^FO12,10^A0N,26,24^FB376,1,0,L^FH_^FD" + ZplField(text(patient)) + "^FS\n";
        out += "^FO12,38^A0N,20,18^FB376,1,0,L^FH_^FD" + ZplField(second) + "^FS\n";
        out += "^FO24,62^BY3^BCN,72,N,N,N^FH_^FD" + ZplField(text(sampleNo)) + "^FS\n";
        out += "^FO12,138^A0N,24,22^FB376,1,0,C^FH_^FD" + ZplField(text(sampleNo)) + "^FS\n";
        out += "^FO12,166^A0N,20,18^FB376,1,0,L^FH_^FD" +
               ZplField(text(container) + QStringLiteral(": ") + text(tests)) + "^FS\n";
        out += "^XZ\n";
    }
    return out;
}

bool PrintSampleLabels(const Database& db, const PathValues& paths, qint64 bookingId,
                       const LabelPrinterSetting& printer, QString* why)
{
    const report::ReportData labels = SampleLabelRows(db, bookingId);
    if (labels.size() == 0) {
        *why = QStringLiteral("This visit has no sample ids: save the visit again to number "
                              "its samples.");
        return false;
    }
    if (printer.zpl) {
        QTemporaryFile file(paths.TempFolder + QStringLiteral("/labels-XXXXXX.zpl"));
        file.setAutoRemove(false); // lp reads it after we return
        if (!file.open() || file.write(SampleLabelsZpl(labels)) < 0 || !file.flush()) {
            *why = QStringLiteral("The labels could not be written to %1.").arg(file.fileName());
            return false;
        }
        file.close();
        reporting::RawPrinterSetting raw;
        raw.Queue = printer.printer;
        return reporting::RawPrinter(raw).PrintFile(file.fileName(), why);
    }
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
