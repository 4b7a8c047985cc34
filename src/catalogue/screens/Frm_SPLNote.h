#pragma once
// "Special/Short Notes": a note's code, heading and formatted detail, or a
// short note (code and heading only). The rules live in
// catalogue::SpecialNotes; this screen moves values between its controls
// and the rules.

#include "MaintenanceScreen.h"
#include "SpecialNotes.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTextEdit;

namespace zemlo::catalogue {

class Frm_SPLNote final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    // `programFolder` may hold System/Fonts.txt, the font names listed
    // before the system's fonts.
    Frm_SPLNote(Database& db, const QString& programFolder, QWidget* parent = nullptr);

    // Enter in Code: asks before opening a stored note; a code not stored
    // is kept for a new note.
    void OpenNote(const QString& code);
    // "Searc&h" (F1 in Code): the stored notes; opens the chosen one.
    void Search();
    // F10: marks the note short and saves it.
    void SaveAsShortNote();

    QLineEdit* codeBox() const { return m_code; }
    QTextEdit* detailBox() const { return m_detail; }
    QComboBox* fontNames() const { return m_fontName; }

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillFonts(const QString& programFolder);
    void applyFormat(bool bold, bool italic, bool underline);
    void lockDetail();
    void setDefaultFont();

    Database& m_db;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_heading = nullptr;
    QTextEdit* m_detail = nullptr;
    QComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QCheckBox* m_shortNote = nullptr;
};

} // namespace zemlo::catalogue
