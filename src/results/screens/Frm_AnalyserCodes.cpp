/*
 * A grid screen for the analyser code table, where each row maps the code an analyser sends to a
 * test code and a factor. Load fills the grid from LoadAnalyserCodes and Lines reads it back. Save
 * checks the lines with CheckAnalyserCodes, writes them with SaveAnalyserCodes and reloads.
 */
#include "Frm_AnalyserCodes.h"

#include "ColourScheme.h"
#include "Database.h"
#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::results {

Frm_AnalyserCodes::Frm_AnalyserCodes(Database& db, QWidget* parent)
    : ui::ScreenWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("Frm_AnalyserCodes"));
    setWindowTitle(QStringLiteral("Analyser Codes"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("The code each analyser sends, the test code it "
                                             "fills and the factor its value is multiplied by."),
                              this));
    m_grid = new ui::EditableGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Codes"));
    // Each column is given as "title|width".
    m_grid->setColumns(QStringLiteral("Analyser Code|1800,Test Code|1800,Factor|1200"));
    m_grid->setEditorName(QStringLiteral("Txt_GrdCodes"));
    m_grid->setEditableColumns({0, 1, 2});
    m_grid->setRowKeysEnabled(true);
    top->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("Cmd_Save"));
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("Cmd_Exit"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    top->addLayout(buttons);
    ui::PaintForm(this, QStringLiteral("Analyser Codes"));
    // Save runs through ConnectGuarded, and the first Load through RunGuarded.
    ConnectGuarded(save, &QPushButton::clicked, this, [this] { Save(); });
    // Exit closes the hosting parent, if there is one, as well as this screen.
    connect(exit, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->close();
        close();
    });
    RunGuarded([this] { Load(); });
}

void Frm_AnalyserCodes::Load()
{
    const std::vector<AnalyserCode> codes = LoadAnalyserCodes(m_db);
    // Row 0 is the header and the last row stays blank for a new code, so three codes give five
    // rows.
    m_grid->setRows(int(codes.size()) + 2); // the header, the codes, a blank line
    for (int i = 0; i < int(codes.size()); ++i) {
        m_grid->setCellText(i + 1, 0, codes[size_t(i)].code);
        m_grid->setCellText(i + 1, 1, codes[size_t(i)].testCode);
        m_grid->setCellText(i + 1, 2, codes[size_t(i)].factor);
    }
    for (int c = 0; c < 3; ++c)
        m_grid->setCellText(int(codes.size()) + 1, c, QString());
}

std::vector<AnalyserCode> Frm_AnalyserCodes::Lines() const
{
    std::vector<AnalyserCode> lines;
    // Rows start at 1 to skip the header. Rows blank in all three cells are dropped, and a blank
    // factor becomes "1", so "HGB", "HB", "" is stored with factor 1.
    for (int row = 1; row < m_grid->rows(); ++row) {
        const AnalyserCode c{m_grid->cellText(row, 0).trimmed(), m_grid->cellText(row, 1).trimmed(),
                             m_grid->cellText(row, 2).trimmed()};
        if (c.code.isEmpty() && c.testCode.isEmpty() && c.factor.isEmpty())
            continue;
        lines.push_back({c.code, c.testCode, c.factor.isEmpty() ? QStringLiteral("1") : c.factor});
    }
    return lines;
}

bool Frm_AnalyserCodes::Save()
{
    const std::vector<AnalyserCode> lines = Lines();
    const QString refusal = CheckAnalyserCodes(lines);
    // Any refusal text stops the save before the database is touched.
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, MessageIcon::Warning);
        return false;
    }
    try {
        SaveAnalyserCodes(m_db, lines);
    } catch (const DbError& e) {
        ShowMessage(e.description(), MessageIcon::Critical);
        return false;
    }
    // Reloading shows the stored lines and restores the trailing blank row.
    Load();
    return true;
}

} // namespace zemlo::results
