#pragma once
// Keys the entry boxes refuse or change as they are typed: the apostrophe
// in boxes whose text goes into stored texts, the character classes of
// number and name boxes, and the capital letter at the start of each word.
//
// Editing keys (Backspace, Enter, Tab, control keys: anything that types no
// printable character) always pass. A screen either calls the routines from
// its own key handling, or installs them once:
//
//   InstallKeyFilters(this, "Txt_Age/NUMWITHOUTDOT,Txt_Rate/VALIDNUM");
//   InstallApostropheBlock({ui->Txt_Name, ui->Txt_Address});
//   InstallAutoCapitalize({ui->Txt_Name});

#include <QList>
#include <QString>

class QKeyEvent;
class QWidget;

namespace zemlo::ui {

// Whether a key event types a printable character.
bool TypesCharacter(const QKeyEvent* event);

// True when the key is the apostrophe, which the caller then drops.
bool BlockApostrophe(const QKeyEvent* event);

// The characters a filter kind allows, as the status message lists them,
// and whether it allows the blank; nothing for an unknown kind.
struct KeyFilterKind
{
    QString allowed;
    bool space = false;
};
const KeyFilterKind* FindKeyFilterKind(const QString& kind);

// True when `kind` ("VALIDNUM", "NUMWITHOUTDOT", "VALIDALPHA",
// "VALIDALPHANUM") refuses the key, which the caller then drops. A refused
// key puts "Please fill only   " and the allowed characters into the status
// bar; an accepted character puts it back to "Ready".
bool KeyFilter(const QString& kind, const QKeyEvent* event);

// `list` holds entries "ControlName/KIND" separated by ","; the entry whose
// name is the active control's (ignoring case) filters the key. Controls
// not listed are not filtered. True when the key is refused.
bool ApplyKeyFilters(const QString& list, const QWidget* active, const QKeyEvent* event);

// The text the key should type: a letter is upper-cased when the box is
// empty, the caret is at its start, or the character before the caret is a
// blank, "(", "-" or "."; anything else is typed as it is.
QString AutoCapitalize(const QString& boxText, int caret, const QString& typed);

// Event filters doing the above for the controls of a screen.
void InstallKeyFilters(QWidget* screen, const QString& list);
void InstallApostropheBlock(const QList<QWidget*>& boxes);
void InstallAutoCapitalize(const QList<QWidget*>& boxes);

} // namespace zemlo::ui
