/*
 * Runs a named report through one of two engines and turns every failure into a shown error and a
 * false result. Run settles the engine from which template file exists and from the request's own
 * preference, then hands over to RunRenderer or RunTextEngine. The text engine is a shared object:
 * the request's values are lent to it through ScopedScreenFields only while MakeReport runs, and
 * its template folder is set again on each run. Exceptions other than ReportError and DbError are
 * not caught here.
 */
#include "PrintService.h"

#include "Desig.h"
#include "Prompter.h"
#include "ReportError.h"
#include "ReportRenderer.h"
#include "TemplateReader.h"
#include "TextReportOutput.h"

#include <QFileInfo>

namespace zemlo::reporting {

namespace {

// Restores the engine's placeholder values when a run ends, however it ends.
class ScopedScreenFields
{
public:
    // Keys are trimmed and lower-cased both when stored and when looked up, so "ReceiptNo " and
    // "receiptno" find the same value; if two keys differ only in case, which one survives depends
    // on hash order.
    ScopedScreenFields(Desig& engine, const QHash<QString, QString>& values) : m_engine(engine)
    {
        QHash<QString, QString> byName;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            byName.insert(it.key().trimmed().toLower(), it.value());
        // The lambda holds its own copy of the map, so lookups keep working after the constructor
        // returns.
        m_engine.setScreenFields([byName](const QString& name) -> std::optional<QString> {
            const auto it = byName.constFind(name.trimmed().toLower());
            if (it == byName.cend())
                return std::nullopt;
            return *it;
        });
    }
    // An empty function takes the values away again, so a later run (or an exception out of
    // MakeReport) never sees this request's values.
    ~ScopedScreenFields() { m_engine.setScreenFields({}); }
    ScopedScreenFields(const ScopedScreenFields&) = delete;
    ScopedScreenFields& operator=(const ScopedScreenFields&) = delete;

private:
    Desig& m_engine;
};

} // namespace

PrintService::PrintService(const Database& db, PathValues paths, Desig& textEngine)
    : m_db(db), m_paths(std::move(paths)), m_textEngine(textEngine)
{
}

ReportEngineKind PrintService::EngineFor(const QString& name) const
{
    const QString n = name.trimmed();
    // A name that IsPlainFileName rejects never reaches the file search, and no engine is chosen
    // for it.
    if (!report::IsPlainFileName(n))
        return ReportEngineKind::None;
    // The renderer template is looked for first, so when "Receipt.rpt" and "RECEIPT.txt" both
    // exist the renderer wins unless the request asks otherwise.
    if (!report::FindFileIgnoringCase(m_paths.ReportFolder, n, QStringLiteral(".rpt")).isEmpty())
        return ReportEngineKind::Renderer;
    if (!report::FindFileIgnoringCase(m_paths.TemplateFolder, n, QStringLiteral(".txt")).isEmpty())
        return ReportEngineKind::TextEngine;
    return ReportEngineKind::None;
}

bool PrintService::Run(const ReportRequest& request)
{
    ReportEngineKind kind = EngineFor(request.name);
    // A TextEngine preference is kept only if the .txt exists, otherwise the folder result stands;
    // a Renderer preference without an .rpt gives None even when a .txt exists. Example: both
    // files present, engine None gives Renderer, engine TextEngine gives TextEngine.
    if (request.engine == ReportEngineKind::TextEngine &&
        !report::FindFileIgnoringCase(m_paths.TemplateFolder, request.name.trimmed(),
                                      QStringLiteral(".txt"))
             .isEmpty())
        kind = ReportEngineKind::TextEngine;
    else if (request.engine == ReportEngineKind::Renderer && kind != ReportEngineKind::Renderer)
        kind = ReportEngineKind::None;
    switch (kind) {
    case ReportEngineKind::Renderer:
        return RunRenderer(request);
    case ReportEngineKind::TextEngine:
        return RunTextEngine(request);
    case ReportEngineKind::None:
        break;
    }
    ShowError(QStringLiteral("Cannot find the report %1").arg(request.name.trimmed()));
    return false;
}

bool PrintService::RunRenderer(const ReportRequest& request)
{
    try {
        report::ReportRenderer renderer(m_db, m_paths);
        // The renderer takes its output mode as text: "Print" for printing, "Screen" for every
        // other choice.
        renderer.ShowReportEx(request.query, request.name, m_paths.ReportFolder, request.subreports,
                              request.formulaValues,
                              request.output == ReportOutput::Print ? QStringLiteral("Print")
                                                                    : QStringLiteral("Screen"));
        return true;
    } catch (const report::ReportError& e) {
        ShowError(e.description());
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    return false;
}

bool PrintService::RunTextEngine(const ReportRequest& request)
{
    // The template's file name as stored, whatever case the caller wrote.
    const QString file = report::FindFileIgnoringCase(
        m_paths.TemplateFolder, request.name.trimmed(), QStringLiteral(".txt"));
    // The case-exact name found on disk, minus only the last extension, is what the engine is
    // given.
    const QString name = QFileInfo(file).completeBaseName();
    m_textEngine.setTemplateFolder(m_paths.TemplateFolder);
    {
        // The inner scope clears the values as soon as the report is made, before any output, and
        // also on the early false return.
        ScopedScreenFields fields(m_textEngine, request.values);
        if (!m_textEngine.MakeReport(request.query, name))
            return false;
    }
    // Printing can fail and reports that; a preview always counts as success.
    if (request.output == ReportOutput::Print)
        return CurrentTextReportOutput().Print(m_textEngine);
    CurrentTextReportOutput().Preview(m_textEngine);
    return true;
}

} // namespace zemlo::reporting
