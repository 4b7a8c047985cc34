#pragma once
// The editor of the report's letterhead, the owner's signature block and
// the report footer ("Create Report Header", "Create Signature", "Create
// Report Footer"). It opens with what is stored; its save button writes the
// whole rich text without a message and the editor stays open.

#include "ScreenBase.h"
#include <QWidget>

class QComboBox;
class QTextCharFormat;
class QTextEdit;

namespace zemlo {
class Database;
}

namespace zemlo::reporting {

enum class CrText;

class Frm_CrText final : public ui::ScreenWidget
{
    Q_OBJECT
public:
    // `item`: "RptHeader", "Rptsignature" or "RptFooter" (any other name
    // edits the footer, as the caption then says).
    Frm_CrText(Database& db, const QString& item, QWidget* parent = nullptr);

    bool Save();
    QTextEdit* editor() const { return m_text; }

private:
    void toggle(bool (*has)(const QTextCharFormat&), void (*set)(QTextCharFormat&, bool));
    void align(Qt::Alignment alignment);
    void chooseColour();
    void applyFont();

    Database& m_db;
    CrText m_item;
    QTextEdit* m_text = nullptr;
    QComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
};

} // namespace zemlo::reporting
