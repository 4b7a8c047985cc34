/*
 * Assigns commission classes and their values to doctors. The left grid lists the doctors without
 * classes or, when Category Assigned is marked, the doctors with them; the right grid holds the
 * classes and has an editable value column. In the not-assigned view the right grid shows the
 * default classes to fill in for a new assignment. In the assigned view it stays empty until a
 * doctor is clicked, and then it shows that doctor's classes. m_doctorId holds the doctor clicked
 * and RefreshScreen resets it, so Save and Delete need a doctor to be chosen again.
 */
#include "Frm_DrAssignComp.h"

#include "EditableGrid.h"
#include "GuardedSlot.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zemlo::frontdesk {

namespace {

// Background of the chosen doctor's row.
const QColor kChosen(255, 255, 192);

} // namespace

Frm_DrAssignComp::Frm_DrAssignComp(Database& db, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_DrAssignComp"),
                        QStringLiteral("Doctor Assign To Compliment"), parent),
      m_db(db)
{
    SetSaveCaptions(QStringLiteral("&Save"), QStringLiteral("&Save"));
    SetRefusalNote(QString());
    auto* layout = new QGridLayout(this);
    m_notAssigned = new QRadioButton(QStringLiteral("Category Not Assigned"), this);
    m_notAssigned->setObjectName(QStringLiteral("Opt_NotAssigned"));
    m_notAssigned->setChecked(true);
    m_assigned = new QRadioButton(QStringLiteral("Category Assigned"), this);
    m_assigned->setObjectName(QStringLiteral("Opt_Assigned"));
    auto* options = new QHBoxLayout;
    options->addWidget(m_notAssigned);
    options->addWidget(m_assigned);
    options->addStretch(1);
    layout->addLayout(options, 0, 0, 1, 2);

    m_doctors = new ui::EditableGrid(this);
    m_doctors->setObjectName(QStringLiteral("Grd_Doctor"));
    m_doctors->setColumns(QStringLiteral("DrID|0,Code|1200,DoctorName|3000"));
    m_doctors->setEditorName(QStringLiteral("Txt_GrdDoctor"));
    // The doctor list takes no typing; a doctor is chosen by clicking its row.
    m_doctors->setEditableColumns(QList<int>());
    m_doctors->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_classes = new ui::EditableGrid(this);
    m_classes->setObjectName(QStringLiteral("Grd_Compliment"));
    m_classes->setColumns(QStringLiteral("CompID|0,Compliment|2000,Value|800"));
    m_classes->setEditorName(QStringLiteral("Txt_GrdCompliment"));
    // Only the Value column of the classes takes typing.
    m_classes->setEditableColumns(QList<int>{2});
    layout->addWidget(m_doctors, 1, 0);
    layout->addWidget(m_classes, 1, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);

    auto* deleteRow = new QPushButton(QStringLiteral("Delete Row"), this);
    deleteRow->setObjectName(QStringLiteral("Cmd_DeleteRow"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeCommandButton(Command::Save));
    m_deleteButton = MakeCommandButton(Command::Delete);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(deleteRow);
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, 2, 0, 1, 2);

    // toggled on the first option fires once for each switch between the two options, so the lists
    // are reloaded for the view now marked.
    ConnectGuarded(m_notAssigned, &QRadioButton::toggled, this, [this] { Refresh(); });
    // cellClicked gives a table row counted from 0, while ChooseDoctor counts grid rows from 1.
    ConnectGuarded(m_doctors, &QTableWidget::cellClicked, this,
                   [this](int row, int) { ChooseDoctor(row + 1); });
    ConnectGuarded(deleteRow, &QPushButton::clicked, this, &Frm_DrAssignComp::DeleteClassRow);
    resize(720, 460);
    Refresh();
}

void Frm_DrAssignComp::RefreshScreen()
{
    m_doctorId = 0;
    // Delete acts only on a doctor that already has classes, so it is enabled only in the assigned
    // view.
    m_deleteButton->setEnabled(m_assigned->isChecked());
    try {
        fillDoctors();
        // The assigned view starts with no classes until a doctor is chosen; the other view starts
        // with the default classes to fill in.
        fillClasses(m_assigned->isChecked() ? std::vector<ClassValue>()
                                            : DoctorCategories::DefaultClasses(m_db));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

void Frm_DrAssignComp::fillDoctors()
{
    const std::vector<DoctorLine> doctors = m_assigned->isChecked()
                                                ? DoctorCategories::DoctorsWith(m_db)
                                                : DoctorCategories::DoctorsWithout(m_db);
    m_doctors->clearRows(false);
    // The doctors go on rows 1 to n, so three doctors give setRows(4).
    m_doctors->setRows(static_cast<int>(doctors.size()) + 1);
    for (int i = 0; i < static_cast<int>(doctors.size()); ++i) {
        const DoctorLine& d = doctors[static_cast<size_t>(i)];
        m_doctors->setCellText(i + 1, 0, QString::number(d.doctorId));
        m_doctors->setCellText(i + 1, 1, d.code);
        m_doctors->setCellText(i + 1, 2, d.name);
    }
}

void Frm_DrAssignComp::fillClasses(const std::vector<ClassValue>& rows)
{
    m_classes->clearRows(false);
    m_classes->setRows(static_cast<int>(rows.size()) + 1);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const ClassValue& c = rows[static_cast<size_t>(i)];
        m_classes->setCellText(i + 1, 0, QString::number(c.compId));
        m_classes->setCellText(i + 1, 1, c.category);
        m_classes->setCellText(i + 1, 2, c.value);
    }
}

std::vector<ClassValue> Frm_DrAssignComp::classRows() const
{
    std::vector<ClassValue> rows;
    // Every class row from 1 is read as it stands; an id that is not a number reads as 0.
    for (int r = 1; r < m_classes->rows(); ++r)
        rows.push_back({m_classes->cellText(r, 0).toLongLong(), m_classes->cellText(r, 1),
                        m_classes->cellText(r, 2)});
    return rows;
}

void Frm_DrAssignComp::ChooseDoctor(int row)
{
    // Row 0 and rows past the list are ignored, and the chosen doctor stays as it was.
    if (row < 1 || row >= m_doctors->rows())
        return;
    m_doctorId = m_doctors->cellText(row, 0).toLongLong();
    // Every cell of every doctor row is repainted: the chosen row gets kChosen and the others lose
    // any earlier highlight.
    for (int r = 1; r < m_doctors->rows(); ++r)
        for (int c = 0; c < m_doctors->cols(); ++c)
            if (QTableWidgetItem* item = m_doctors->item(r - 1, c))
                item->setBackground(r == row ? QBrush(kChosen) : QBrush());
    // Only the assigned view reloads the classes; the not-assigned view keeps the values already
    // typed for the new doctor.
    if (m_assigned->isChecked()) {
        try {
            fillClasses(DoctorCategories::ClassesOf(m_db, m_doctorId));
        } catch (const DbError& e) {
            ShowError(e.description());
        }
    }
}

void Frm_DrAssignComp::DeleteClassRow()
{
    const int row = m_classes->gridRow();
    // At least one class row always stays: rows() of 2 means row 0 plus a single class, so nothing
    // is removed.
    if (row >= 1 && m_classes->rows() > 2)
        m_classes->removeGridRow(row);
}

bool Frm_DrAssignComp::SaveRecord()
{
    // With no doctor chosen, the save is refused and focus is pointed at the doctor grid.
    if (m_doctorId == 0)
        return RefuseSave(QStringLiteral("Grd_Doctor"),
                          QStringLiteral("Choose the doctor in the list first."));
    if (m_classes->editorVisible())
        m_classes->hideEditor();
    int badRow = -1;
    // badRow comes back as an index into classRows, so entry 0 of that list is grid row 1.
    const SaveResult r =
        DoctorCategories::Save(m_db, CurrentPrompter(), m_doctorId, classRows(), &badRow);
    if (!r.saved) {
        if (badRow >= 0) {
            // The cursor and the editor move to the Value cell of the refused row.
            m_classes->setGridCell(badRow + 1, 2);
            m_classes->placeEditor();
        }
        return false;
    }
    Refresh();
    return true;
}

bool Frm_DrAssignComp::DeleteRecord()
{
    // Only a doctor with classes, chosen in the assigned view, can be deleted.
    if (!m_assigned->isChecked() || m_doctorId == 0)
        return false;
    const SaveResult r = DoctorCategories::Delete(m_db, CurrentPrompter(), m_doctorId);
    if (r.saved)
        Refresh();
    return r.saved;
}

} // namespace zemlo::frontdesk
