#pragma once
// "Cr Settings": the laboratory's own layout of its report (margins, the
// letterhead, signature and footer switches, and for each item of the
// report its label, font, size, style and colour, with a preview). The
// rules live in reporting::CrSettings; this screen moves values between its
// controls and them. Several items are set one after another, each with its
// own "Save".

#include "ScreenBase.h"
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace zemlo {
class Database;
}

namespace zemlo::reporting {

struct CrItemLayout;

class Frm_CrSettings final : public ui::ScreenWidget
{
    Q_OBJECT
public:
    explicit Frm_CrSettings(Database& db, QWidget* parent = nullptr);

    // Opens the rich-text editor for "RptHeader", "Rptsignature" or
    // "RptFooter" (not modally). Without it the editor opens as a window of
    // its own.
    std::function<void(const QString& item)> openEditor;

    // Chooses an item as the item list does ("Feild Name": none).
    void ChooseItem(const QString& name);
    bool Save();

    QComboBox* itemList() const { return m_item; }
    QLineEdit* labelBox() const { return m_label; }
    QLabel* preview() const { return m_preview; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void readPage();
    void enableItemControls();
    void updatePreview();
    CrItemLayout entry() const;
    void openTextEditor(const QString& item);

    Database& m_db;
    bool m_centred = false;
    QComboBox* m_item = nullptr;
    QLineEdit* m_label = nullptr;
    QComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_colour = nullptr;
    QCheckBox* m_show = nullptr;
    QLabel* m_preview = nullptr;
    QComboBox* m_top = nullptr;
    QComboBox* m_bottom = nullptr;
    QCheckBox* m_header = nullptr;
    QCheckBox* m_signature = nullptr;
    QCheckBox* m_footer = nullptr;
};

} // namespace zemlo::reporting
