#pragma once
// One door for every screen that prints: a report by its template name,
// its query and the values the screen passes, printed or shown.
//
// The template decides the engine: "<name>.rpt" in the laboratory's report
// folder (ReportFolder) goes through the report renderer; otherwise
// "<name>.txt" in the program's template folder (TemplateFolder) goes
// through the text engine. Names are matched ignoring letter case.
//
// "&Name&" placeholders of a text-engine query take the screen's values by
// name (ignoring case), bound as parameters; the engine never reads a
// window. A renderer query binds its "<Prm>" values the way the renderer
// always does; `formulaValues` and `subreports` are the renderer's own.
//
//   PrintService service(db, paths, ReportEngine());
//   service.Run({.name = "RECEIPT", .query = sql, .values = {{"ReceiptNo", no}},
//                .output = ReportOutput::Print});

#include "Database.h"
#include "Paths.h"

#include <QHash>
#include <QString>

namespace zemlo::reporting {

class Desig;

enum class ReportOutput { Show, Print };

enum class ReportEngineKind { None, Renderer, TextEngine };

struct ReportRequest
{
    QString name;                   // template name, without extension
    QString query;                  // the report's rows
    QHash<QString, QString> values; // "&Name&" values by name
    ReportOutput output = ReportOutput::Show;
    QString subreports;    // renderer: "query;name|..."
    QString formulaValues; // renderer: "<name>value<\name>..."
    // The engine to run when a renderer template and a text template share
    // the name ("Receipt.rpt", "RECEIPT.txt"); None lets the templates decide.
    ReportEngineKind engine = ReportEngineKind::None;
};

class PrintService
{
public:
    PrintService(const Database& db, PathValues paths, Desig& textEngine);

    // Which engine would run `name`.
    ReportEngineKind EngineFor(const QString& name) const;

    // Runs the report. False after the reason was shown through the
    // prompter: no such template, a query or template that failed, or a
    // printer that refused.
    bool Run(const ReportRequest& request);

private:
    bool RunRenderer(const ReportRequest& request);
    bool RunTextEngine(const ReportRequest& request);

    const Database& m_db;
    PathValues m_paths;
    Desig& m_textEngine;
};

} // namespace zemlo::reporting
