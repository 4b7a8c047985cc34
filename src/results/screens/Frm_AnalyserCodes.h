#pragma once
// "Analyser Codes": the laboratory's code map for the analysers that send
// records (AnalyserCodes.h), one line per analyser code: the code, our
// test code and the factor. A blank line is left out; "&Save" replaces the
// whole map at once, and a map it refuses stays on screen as typed.

#include "AnalyserCodes.h"
#include "ScreenBase.h"

namespace zemlo {
class Database;
}

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::results {

class Frm_AnalyserCodes final : public ui::ScreenWidget
{
    Q_OBJECT
public:
    explicit Frm_AnalyserCodes(Database& db, QWidget* parent = nullptr);

    // The map as stored, and one blank line for a new code.
    void Load();
    // "&Save": answers whether the map was stored.
    bool Save();
    // The lines as typed, blank ones left out.
    std::vector<AnalyserCode> Lines() const;

    ui::EditableGrid* Grid() const { return m_grid; }

private:
    Database& m_db;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::results
