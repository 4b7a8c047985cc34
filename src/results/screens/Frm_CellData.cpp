/*
 * Lists one day's rows of the cell-counter database for the chosen analyser model, decodes a
 * clicked row into its values and three histogram pictures, and hands that reading, with the typed
 * Reg No., to the resultEntry callback. Show rebuilds the row list from CellDataStore and restores
 * ticks and the current line by row id. ClickLine reads one row into m_reading and m_unmapped, and
 * showReading paints them. ResultEntry first checks that the reading's row is still listed, then
 * calls the callback. A one-second timer re-reads the list on every thirtieth tick, and m_asking,
 * set while a question or the model choice is open, holds that refresh back.
 */
#include "Frm_CellData.h"

#include "CellWorkstation.h"
#include "ColourScheme.h"
#include "Database.h"
#include "Frm_AnalyserCodes.h"
#include "GuardedSlot.h"
#include "Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zemlo::results {

namespace {

// Each row item keeps its database row id in column 0 under this role. Ticks, the current line,
// reads and deletes all match rows by this id, not by their position in the list.
constexpr int kIdRole = Qt::UserRole;

// The caption carries the & mnemonic; the object name makes the button findable by name.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The day typed as day/month/year; nothing for a text that is no date.
std::optional<QDate> TypedDay(const QString& text)
{
    // A blank or half-typed masked box does not parse, so callers get nothing and skip their read.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

} // namespace

// m_model starts as the workstation's saved model. The list is read once before the timer exists,
// so the first refresh comes 30 ticks after opening.
Frm_CellData::Frm_CellData(Database& db, Database* cellDb, QWidget* parent)
    : ui::ScreenWidget(parent), m_db(db), m_cellDb(cellDb), m_model(WorkstationCellModel())
{
    setObjectName(QStringLiteral("Frm_CellData"));
    setWindowTitle(QStringLiteral("Cell Data"));
    // Widgets must exist before the texts and check states below are set.
    build();
    ui::PaintForm(this, QStringLiteral("Zemlo-Interfacing"));
    m_dated->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The box starts from the stored fill setting; fillStep writes it back only once a line has
    // been read.
    m_fill->setChecked(HistogramFill());
    // An empty model only warns; the screen still opens, and Show runs with the empty model.
    if (m_model.isEmpty())
        ShowMessage(QStringLiteral("Please Fill Correct Cell Code "), MessageIcon::Information);
    RunGuarded([this] { Show(); });
    m_timer = new QTimer(this);
    // Tick counts these one-second ticks and re-reads the list on every thirtieth, so refreshes
    // come about 30 seconds apart while no question is open.
    m_timer->setInterval(1000);
    ConnectGuarded(m_timer, &QTimer::timeout, this, &Frm_CellData::Tick);
    m_timer->start();
}

void Frm_CellData::build()
{
    auto* top = new QVBoxLayout(this);
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(QStringLiteral("Date"), this));
    m_dated = new QLineEdit(this);
    m_dated->setObjectName(QStringLiteral("txt_Dated"));
    // The mask keeps the text to digits in the day/month/year shape that TypedDay parses.
    m_dated->setInputMask(QStringLiteral("99/99/9999"));
    dayRow->addWidget(m_dated);
    QPushButton* show = Button(this, "Cmd_Show", QStringLiteral("&Show"));
    dayRow->addWidget(show);
    m_captured = new QCheckBox(QStringLiteral("&Captured Data"), this);
    m_captured->setObjectName(QStringLiteral("chk_Captured"));
    dayRow->addWidget(m_captured);
    m_fill = new QCheckBox(QStringLiteral("Print &Fill Graph"), this);
    m_fill->setObjectName(QStringLiteral("chk_Fill"));
    dayRow->addWidget(m_fill);
    dayRow->addStretch();
    top->addLayout(dayRow);

    auto* lists = new QHBoxLayout;
    m_rows = new QTreeWidget(this);
    m_rows->setObjectName(QStringLiteral("Lst_Data"));
    m_rows->setRootIsDecorated(false);
    m_rows->setHeaderLabels(
        {QStringLiteral("SampleNo"), QStringLiteral("Cap Date"), QStringLiteral("Cap Time")});
    m_rows->setColumnWidth(0, 96); // 1440 twips
    m_rows->setColumnWidth(1, 73); // 1100 twips
    lists->addWidget(m_rows, 2);
    m_values = new QTreeWidget(this);
    m_values->setObjectName(QStringLiteral("Lst_values"));
    m_values->setRootIsDecorated(false);
    m_values->setHeaderLabels({QStringLiteral("Test"), QStringLiteral("Value")});
    lists->addWidget(m_values, 2);
    auto* pictures = new QGridLayout;
    const QStringList captions{QStringLiteral("[ WBC ]"), QStringLiteral("[ RBC ]"),
                               QStringLiteral("[ PLT ]")};
    const QStringList names{QStringLiteral("Img_WBC"), QStringLiteral("Img_RBC"),
                            QStringLiteral("Img_PLT")};
    // Captions go in grid rows 0, 2 and 4 and pictures in rows 1, 3 and 5; for k = 1 (RBC), the
    // caption is in row 2 and the picture in row 3. The index k is the same one showReading uses
    // for reading.pictures[k].
    for (int k = 0; k < 3; ++k) {
        pictures->addWidget(new QLabel(captions[k], this), k * 2, 0);
        m_pictures[k] = new QLabel(this);
        m_pictures[k]->setObjectName(names[k]);
        m_pictures[k]->setScaledContents(true);
        // Each label is half the histogram size, and scaled contents stretch the decoded picture
        // to fit it.
        m_pictures[k]->setFixedSize(kHistogramSize / 2);
        m_pictures[k]->setFrameShape(QFrame::Box);
        pictures->addWidget(m_pictures[k], k * 2 + 1, 0);
    }
    lists->addLayout(pictures);
    top->addLayout(lists, 1);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Sample ID"), this));
    m_sampleId = new QLineEdit(this);
    m_sampleId->setObjectName(QStringLiteral("txt_SampleID"));
    m_sampleId->setReadOnly(true);
    boxes->addWidget(m_sampleId);
    boxes->addWidget(new QLabel(QStringLiteral("Reg No."), this));
    m_regNo = new QLineEdit(this);
    m_regNo->setObjectName(QStringLiteral("txt_RegNo"));
    boxes->addWidget(m_regNo);
    QPushButton* entry = Button(this, "Cmd_ResultEntry", QStringLiteral("&Result Entry"));
    QPushButton* remove = Button(this, "Cmd_delete", QStringLiteral("&Delete"));
    QPushButton* settings = Button(this, "Cmd_Settings", QStringLiteral("Settin&gs"));
    QPushButton* codes = Button(this, "Cmd_Codes", QStringLiteral("Code &Map"));
    QPushButton* exit = Button(this, "Cmd_Exit", QStringLiteral("E&xit"));
    for (QPushButton* b : {entry, remove, settings, codes, exit})
        boxes->addWidget(b);
    top->addLayout(boxes);

    ConnectGuarded(show, &QPushButton::clicked, this, &Frm_CellData::Show);
    // Enter in the date box reads the list and moves focus to it, so the arrow keys go straight to
    // the rows.
    ConnectGuarded(m_dated, &QLineEdit::returnPressed, this, [this] {
        Show();
        m_rows->setFocus();
    });
    // The captured box is passed to the store's List as a filter, so toggling it re-reads the
    // list.
    ConnectGuarded(m_captured, &QCheckBox::clicked, this, &Frm_CellData::Show);
    ConnectGuarded(m_fill, &QCheckBox::clicked, this, &Frm_CellData::fillStep);
    // A click hands ClickLine the line's 0-based index; that call also ticks the line.
    ConnectGuarded(m_rows, &QTreeWidget::itemClicked, this,
                   [this](QTreeWidgetItem* item) { ClickLine(m_rows->indexOfTopLevelItem(item)); });
    // The double-click hands over only when a Reg No. is typed; without one, it does nothing
    // beyond the click.
    ConnectGuarded(m_rows, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!m_regNo->text().trimmed().isEmpty())
            ResultEntry();
    });
    ConnectGuarded(entry, &QPushButton::clicked, this, &Frm_CellData::ResultEntry);
    ConnectGuarded(remove, &QPushButton::clicked, this, &Frm_CellData::DeleteTicked);
    ConnectGuarded(settings, &QPushButton::clicked, this, [this] {
        // The workstation's analyser model.
        bool ok = false;
        // The current model is preselected; when it is not among the shipped codes, indexOf gives
        // -1, and max turns that into the first entry.
        const QStringList codes = CellLayouts::Shipped().Codes();
        // The flag holds the timer's refresh while the modal list is open.
        m_asking = true;
        const QString chosen = QInputDialog::getItem(
            this, QStringLiteral("Cell Counter"), QStringLiteral("Analyser model"), codes,
            std::max<qsizetype>(0, codes.indexOf(m_model)), false, &ok);
        m_asking = false;
        // Cancel keeps the current model and leaves the list as it is.
        if (!ok)
            return;
        m_model = chosen;
        // The choice is also saved as the workstation's model, and the list is then re-read for
        // it.
        SetWorkstationCellModel(chosen);
        Show();
    });
    ConnectGuarded(codes, &QPushButton::clicked, this, [this] {
        // The analysers' code map, for the models that send records.
        auto* screen = new Frm_AnalyserCodes(m_db);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->show();
    });
    // Exit closes the parent window first, when there is one, and then the screen itself.
    connect(exit, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->close();
        close();
    });
}

// A new model re-reads the list at once, because List filters by model.
void Frm_CellData::SetModel(const QString& model)
{
    m_model = model;
    Show();
}

void Frm_CellData::SetRegNo(qint64 regNo)
{
    // Zero or a negative number leaves the box empty instead of showing "0".
    m_regNo->setText(regNo > 0 ? QString::number(regNo) : QString());
}

void Frm_CellData::SetDay(const QDate& day)
{
    // The zero-padded day/month/year text fills the box's input mask exactly.
    m_dated->setText(day.toString(QStringLiteral("dd/MM/yyyy")));
}

// Gives the ids of the checked lines in list order; DeleteTicked relies on this order matching its
// sample names.
QList<qint64> Frm_CellData::tickedIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_rows->topLevelItemCount(); ++i)
        if (m_rows->topLevelItem(i)->checkState(0) == Qt::Checked)
            ids << m_rows->topLevelItem(i)->data(0, kIdRole).toLongLong();
    return ids;
}

void Frm_CellData::Show()
{
    // With no valid day or no cell database, the list is left as it stands, not cleared.
    const std::optional<QDate> day = TypedDay(m_dated->text());
    if (!day || !m_cellDb)
        return;
    const std::vector<CellRow> rows =
        CellDataStore(*m_cellDb).List(*day, m_captured->isChecked(), m_model);
    // The ticks and the current line outlive the reading.
    const QList<qint64> ticked = tickedIds();
    const QTreeWidgetItem* current = m_rows->currentItem();
    // The current line is remembered by id, or 0 when nothing is current.
    const qint64 currentId = current ? current->data(0, kIdRole).toLongLong() : 0;
    // Clearing deletes every item. Rows still listed get their tick and current state back by id:
    // a ticked row with id 17 stays ticked after the re-read, and rows no longer listed simply
    // lose theirs.
    m_rows->clear();
    for (const CellRow& r : rows) {
        auto* item = new QTreeWidgetItem(m_rows, {r.sampleNo, r.capDate, r.capTime});
        item->setData(0, kIdRole, r.id);
        // Setting a check state puts a check box on every line, unticked by default.
        item->setCheckState(0, ticked.contains(r.id) ? Qt::Checked : Qt::Unchecked);
        if (r.id == currentId)
            m_rows->setCurrentItem(item);
    }
}

void Frm_CellData::Tick()
{
    // While a question is open, ticks are not even counted, so the 30-tick count resumes where it
    // stopped.
    if (m_asking)
        return;
    if (++m_ticks % 30 == 0)
        Show();
}

void Frm_CellData::ClickLine(int line)
{
    QTreeWidgetItem* item = m_rows->topLevelItem(line);
    // An out-of-range line gives a null item, and the click is ignored.
    if (!item || !m_cellDb)
        return;
    m_rows->setCurrentItem(item);
    // A click also ticks its line, which is why DeleteTicked names every ticked sample in its
    // question.
    item->setCheckState(0, Qt::Checked);
    const QString sample = item->text(0);
    // The first column's sample number must pass SampleNumber before anything is read from the
    // row.
    if (!SampleNumber(sample)) {
        // What an earlier line decoded is no longer the line chosen.
        m_reading = CellReading{};
        m_unmapped.clear();
        m_sampleId->clear();
        showReading();
        // The flag holds the refresh while the message is open.
        m_asking = true;
        ShowMessage(QStringLiteral("This is not a valid ID"));
        m_asking = false;
        return;
    }
    m_sampleId->setText(sample.trimmed());
    // The code map is loaded only for models whose layout is Records. Other models, or a model
    // with no shipped layout, decode with an empty map.
    const CellModel* layout = CellLayouts::Shipped().Model(m_model);
    const std::vector<AnalyserCode> codes = layout && layout->layout == CellLayoutKind::Records
                                                ? LoadAnalyserCodes(m_db)
                                                : std::vector<AnalyserCode>{};
    // The row is read by its stored id. The fill box decides whether the pictures are drawn
    // filled.
    CellReading r = CellDataStore(*m_cellDb).Read(item->data(0, kIdRole).toLongLong(), m_model,
                                                  m_fill->isChecked(), codes);
    // Unmapped codes are kept even when the line does not decode, so showReading still lists them.
    m_unmapped = r.unmapped;
    // A line that does not decode leaves nothing to hand over: neither its
    // empty values nor the pictures of the line before.
    m_reading = r.message.decoded ? std::move(r) : CellReading{};
    // Set after any read, decoded or not; from now on, toggling the fill box stores the setting.
    m_anyDecoded = true;
    showReading();
    fillStep();
}

void Frm_CellData::showReading()
{
    // The values list is rebuilt from m_reading alone, so a cleared reading empties it.
    m_values->clear();
    for (const CellValue& v : m_reading.message.values)
        if (v.listed)
            new QTreeWidgetItem(m_values, {v.code, v.value});
    // What the code map does not hold is not handed over: said so, by code.
    for (const QString& code : m_unmapped)
        new QTreeWidgetItem(m_values, {code, QStringLiteral("(not in the code map)")});
    for (int k = 0; k < 3; ++k) {
        QPixmap picture;
        // Empty or non-PNG data leaves the pixmap null, which clears the label's earlier picture.
        picture.loadFromData(m_reading.pictures[k], "PNG");
        m_pictures[k]->setPixmap(picture);
    }
}

void Frm_CellData::fillStep()
{
    // Before any line was read, the box only affects the next read and is not stored.
    if (!m_anyDecoded)
        return;
    SetHistogramFill(m_db, m_fill->isChecked());
}

// Builds the question directly, so the text can name the rows, with Cancel as the default answer.
bool Frm_CellData::confirm(const QString& text)
{
    // The question names the rows itself; the usual "This Entry" would
    // stand for one row while several go.
    Message m;
    m.text = text;
    m.title = QStringLiteral("Delete");
    m.icon = MessageIcon::Critical;
    m.buttons = MessageButtons::OkCancel;
    m.defaultAnswer = Answer::Cancel;
    m_asking = true;
    const bool yes = CurrentPrompter().show(m) == Answer::Ok;
    m_asking = false;
    return yes;
}

void Frm_CellData::ResultEntry()
{
    // Closing stops the timer first, so no refresh runs while the screen and its parent close.
    const auto closeScreen = [this] {
        m_timer->stop();
        if (parentWidget())
            parentWidget()->close();
        close();
    };
    // Without a decoded reading, the message is shown and the screen closes anyway.
    if (!m_reading.message.decoded) {
        m_asking = true;
        ShowMessage(QStringLiteral("Data not found"), MessageIcon::Information);
        m_asking = false;
        closeScreen();
        return;
    }
    // The list is read again every 30 seconds: a newer capture of the sample,
    // or a hand-over from another workstation, makes this reading stale, and
    // handing it over would give the sample a second visit.
    const std::optional<QDate> day = TypedDay(m_dated->text());
    // The reading is stale when its row is no longer listed for the typed day and model, or when
    // the day box does not parse. The check is skipped when there is no cell database.
    if (m_cellDb && (!day || !CellDataStore(*m_cellDb).IsListed(m_reading.rowId, *day, m_model))) {
        m_reading = CellReading{};
        m_unmapped.clear();
        m_sampleId->clear();
        showReading();
        Show();
        m_asking = true;
        ShowMessage(QStringLiteral("This reading is no longer the sample's latest: please choose "
                                   "its line again"));
        m_asking = false;
        return;
    }
    // A Reg No. that is not a number gives 0.
    const qint64 regNo = m_regNo->text().trimmed().toLongLong();
    // The callback gets a copy, and the screen closes whatever the callback answers. With no
    // callback set, the screen just closes.
    const CellReading reading = m_reading;
    // Result entry marks the row taken once the visit's save stored it.
    if (resultEntry)
        resultEntry(reading, regNo);
    closeScreen();
}

void Frm_CellData::DeleteTicked()
{
    const QList<qint64> ids = tickedIds();
    // With nothing ticked, or no cell database, nothing is asked.
    if (ids.isEmpty() || !m_cellDb)
        return;
    // A click ticks its line, so the operator may have ticked more lines
    // than meant: the question names every one of them.
    QStringList samples;
    // The names are collected in the same list order as ids, so the question matches the rows
    // deleted.
    for (int i = 0; i < m_rows->topLevelItemCount(); ++i)
        if (m_rows->topLevelItem(i)->checkState(0) == Qt::Checked)
            samples << m_rows->topLevelItem(i)->text(0);
    // One row joins its single sample name with no separator. Three rows give "Delete these 3 rows
    // (samples A, B, C)?".
    const QString question =
        ids.size() == 1
            ? QStringLiteral("Delete the row of sample %1?").arg(samples.join(QString()))
            : QStringLiteral("Delete these %1 rows (samples %2)?")
                  .arg(ids.size())
                  .arg(samples.join(QStringLiteral(", ")));
    if (!confirm(question))
        return;
    CellDataStore(*m_cellDb).Delete(ids);
    // Items are removed from the last one back, so the indices still to visit stay valid.
    for (int i = m_rows->topLevelItemCount() - 1; i >= 0; --i)
        if (ids.contains(m_rows->topLevelItem(i)->data(0, kIdRole).toLongLong()))
            delete m_rows->takeTopLevelItem(i);
    // If the decoded reading's row is deleted, the reading is dropped, so it can no longer be
    // handed over.
    if (ids.contains(m_reading.rowId)) {
        m_reading = CellReading{};
        showReading();
    }
}

} // namespace zemlo::results
