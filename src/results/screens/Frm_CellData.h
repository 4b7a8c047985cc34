#pragma once
// "Cell Data" ("Zemlo-Interfacing"): the day's rows of the cell-counter
// database, decoded on a click into the values list and the three
// histograms, and handed with "&Result Entry" (or a double-click with a
// Reg No.) to patient-wise result entry.
//
// What is handed over is one CellReading: the values and the pictures of
// the line decoded last, together. A click on a line that does not decode
// clears it, so a visit never gets one sample's values with another's
// pictures. Rows of the analysers that send records (the serial and HL7
// links) are decoded through the laboratory's code map ("Code &Map"); the
// codes it lacks are listed and not handed over. The list is read again every 30 seconds; the ticks
// and the current line stay, and no reading happens while a question is open.

#include "CellDataStore.h"
#include "ScreenBase.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace zemlo {
class Database;
}

namespace zemlo::results {

class Frm_CellData final : public ui::ScreenWidget
{
    Q_OBJECT
public:
    // `cellDb` may be null: the screen then lists nothing.
    Frm_CellData(Database& db, Database* cellDb, QWidget* parent = nullptr);

    // Result entry: the reading and the Reg No.; answers whether it found
    // the visit and took the values. The row is marked taken by result
    // entry once the visit's save stored them, not here. A reading whose
    // row is no longer its sample's newest untaken one is not handed over.
    std::function<bool(const CellReading& reading, qint64 regNo)> resultEntry;

    // The analyser model whose rows are listed (the workstation's, as
    // "Settin&gs" chose it, when the screen opens).
    void SetModel(const QString& model);
    void SetRegNo(qint64 regNo);
    void SetDay(const QDate& day);
    // "&Show": the day's rows again.
    void Show();
    // A click on the row list's line (0-based).
    void ClickLine(int line);
    // "&Result Entry".
    void ResultEntry();
    // "&Delete".
    void DeleteTicked();
    // One tick of the one-second timer.
    void Tick();

    const CellReading& Reading() const { return m_reading; }
    QTreeWidget* Rows() const { return m_rows; }
    QTreeWidget* Values() const { return m_values; }
    QLabel* Picture(int kind) const { return m_pictures[kind]; }
    QCheckBox* FillBox() const { return m_fill; }
    QCheckBox* CapturedBox() const { return m_captured; }

private:
    void build();
    void fillStep();
    void showReading();
    // Asks through the prompter, holding the refresh meanwhile.
    bool confirm(const QString& text);
    QList<qint64> tickedIds() const;

    Database& m_db;
    Database* m_cellDb;
    QString m_model;
    CellReading m_reading;
    QStringList m_unmapped; // the line's analyser codes the code map lacks
    bool m_anyDecoded = false;
    bool m_asking = false;
    int m_ticks = 0;
    QLineEdit* m_dated = nullptr;
    QTreeWidget* m_rows = nullptr;
    QTreeWidget* m_values = nullptr;
    std::array<QLabel*, 3> m_pictures{};
    QCheckBox* m_fill = nullptr;
    QCheckBox* m_captured = nullptr;
    QLineEdit* m_sampleId = nullptr;
    QLineEdit* m_regNo = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace zemlo::results
