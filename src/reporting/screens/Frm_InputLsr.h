#pragma once
// The input box "Input Box": a rich-text editor for one formatted text
// (report notes, long results). The caller gives it the text as RTF and
// shows it modally; "&Ok" hands back the formatted and the plain text,
// "&Cancel" (or Esc) what it was given. Page Down offers the short notes,
// F1 the parameters of the test on the test screen.

#include "ScreenBase.h"
#include <QDialog>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QPushButton;
class QSettings;
class QTextCharFormat;
class QTextEdit;

namespace zemlo::reporting {

struct InputBoxHooks
{
    // Shows the look-up list with `caption` over `sql` (with its bound
    // values) and answers the chosen row, column by column; an empty list
    // (or an empty first column) when nothing was chosen.
    std::function<QStringList(const QString& caption, const QString& sql,
                              const QVariantList& params)>
        OpenLookupList;
    // The test code of the test screen, "" when it shows none.
    std::function<QString()> CurrentTestCode;
};

class Frm_InputLsr final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    // `store` holds the default font ("Font", "FontSize"); the workstation's
    // settings (organisation "ROre", group "Dezar") when null.
    Frm_InputLsr(const QString& rtf, InputBoxHooks hooks, QSettings* store = nullptr,
                 QWidget* parent = nullptr);
    ~Frm_InputLsr() override;

    // Element 0 the formatted text (RTF), element 1 the plain text.
    const QStringList& result() const { return m_result; }
    QTextEdit* editor() const { return m_editor; }

    // Shows the box modally and answers its result.
    static QStringList Edit(const QString& rtf, InputBoxHooks hooks, QWidget* parent = nullptr);

    static const QString ShortNotesSql;
    static const QString TestItemsSql;
    static const QString SpellCheckMessage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void LoadDefaultFont();
    void SaveDefaultFont();
    void ApplyCharFormat(const std::function<void(QTextCharFormat&)>& change);
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void Align(Qt::Alignment alignment);
    void TextChanged();
    void ShortNotes();
    void TestItems();
    void Ok();

    InputBoxHooks m_hooks;
    QSettings* m_store = nullptr;
    bool m_ownStore = false;
    QString m_openedRtf;
    QString m_openedPlain;
    QStringList m_result;
    bool m_selectingHash = false;

    QTextEdit* m_editor = nullptr;
    QFontComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QCheckBox* m_justify = nullptr;
    QCheckBox* m_moveHash = nullptr;
};

} // namespace zemlo::reporting
