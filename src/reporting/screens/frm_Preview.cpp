/*
 * Shows the last text report one page at a time in a read-only text box, with a page-number box,
 * Previous and Next, Print and Export. Loading pages and counting them belong to m_pages. This
 * dialog calls it and, after each success, moves the caret to the start and writes the current
 * page into the number box. An event filter on every child makes Enter, Esc, Page Up/Down, Home
 * and End work wherever the focus is. Print opens frm_PrintDialog with the engine and back end the
 * preview was given.
 */
#include "frm_Preview.h"

#include "Desig.h"
#include "GuardedSlot.h"
#include "PrintOutput.h"
#include "RichPage.h"
#include "frm_PrintDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zemlo::reporting {

namespace {

// Screen measures are given in twips: 15 to a pixel.
constexpr int TwipsPerPixel = 15;

// Not auto-default, so no button becomes the dialog's default to take Enter; Enter is left to
// HandleKey.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

frm_Preview::frm_Preview(const Desig& engine, PrintBackEnd& backEnd, QWidget* parent,
                         PreviewSource source)
    : ui::ScreenDialog(parent), m_engine(engine), m_backEnd(backEnd), m_pages(engine, source)
{
    setObjectName(QStringLiteral("frm_Preview"));
    setWindowTitle(QStringLiteral("Print Preview"));

    m_view = new QTextEdit(this);
    m_view->setObjectName(QStringLiteral("Rch_View"));
    m_view->setReadOnly(true);
    // Read-only, but the text can still be selected and copied.
    m_view->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Each report line stays on one screen line; long lines scroll sideways.
    m_view->setLineWrapMode(QTextEdit::NoWrap);
    m_view->document()->setDefaultFont(RichPageFont());

    auto* statusBar = new QWidget(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_export = Button(statusBar, "Cmd_Export", QStringLiteral("Export in &word "));
    m_pageNo = new QLineEdit(statusBar);
    m_pageNo->setObjectName(QStringLiteral("Txt_PageNo"));
    // Digits only, and empty is allowed; the range is left to m_pages.GoToTyped.
    m_pageNo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_pageNo));
    m_pageNo->setMaximumWidth(60);
    auto* of = new QLabel(QStringLiteral("Of "), statusBar);
    m_total = new QLabel(statusBar);
    m_total->setObjectName(QStringLiteral("lbl_TotalPages"));
    m_total->setMinimumWidth(40);
    m_previous = Button(statusBar, "Cmd_Previous", QStringLiteral("P&revious"));
    m_next = Button(statusBar, "Cmd_Next", QStringLiteral("&Next"));
    m_print = Button(statusBar, "Cmd_print", QStringLiteral("&Print"));
    m_close = Button(statusBar, "Cmd_Close", QStringLiteral("E&xit"));

    auto* bar = new QHBoxLayout(statusBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(m_export);
    bar->addStretch();
    bar->addWidget(m_pageNo);
    bar->addWidget(of);
    bar->addWidget(m_total);
    bar->addStretch();
    bar->addWidget(m_previous);
    bar->addWidget(m_next);
    bar->addWidget(m_print);
    bar->addWidget(m_close);

    // The page box is 500 twips narrower than the screen and leaves 300
    // twips above the status bar, which spans the screen.
    auto* viewRow = new QHBoxLayout;
    // Integer division: 500 twips give 33 pixels here, and 300 give 20 below.
    viewRow->setContentsMargins(0, 0, 500 / TwipsPerPixel, 0);
    viewRow->addWidget(m_view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(viewRow, 1);
    layout->addSpacing(300 / TwipsPerPixel);
    layout->addWidget(statusBar);

    // Tab order: Print, page box, Exit, text, Export, Previous, Next.
    setTabOrder(m_print, m_pageNo);
    setTabOrder(m_pageNo, m_close);
    setTabOrder(m_close, m_view);
    setTabOrder(m_view, m_export);
    setTabOrder(m_export, m_previous);
    setTabOrder(m_previous, m_next);

    ConnectGuarded(m_previous, &QPushButton::clicked, this, &frm_Preview::Previous);
    ConnectGuarded(m_next, &QPushButton::clicked, this, &frm_Preview::Next);
    ConnectGuarded(m_print, &QPushButton::clicked, this, &frm_Preview::OpenPrintDialog);
    ConnectGuarded(m_export, &QPushButton::clicked, this, &frm_Preview::Export);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The keys work wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The total is fixed at construction, and the box shows 1 before page 1 is loaded in
    // showEvent.
    m_total->setText(QString::number(m_pages.PageCount()));
    m_pageNo->setText(QStringLiteral("1"));
    // Maximised where a window manager honours it; the screen's size where
    // none does, so the page is never shown in a postage stamp.
    if (const QScreen* screen = this->screen())
        resize(screen->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frm_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; the flag loads page 1 only the first time, so a later show
    // does not jump back.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Page 1 with its indent and the caret at its start; a missing page has
    // been reported by the file reader.
    if (m_pages.ShowPage(1, m_view->document()))
        Displayed();
    // Focus starts on Print whether or not page 1 loaded.
    m_print->setFocus();
}

void frm_Preview::Displayed()
{
    // Called only after a page change succeeds, so a failed change leaves the number box as it was
    // typed.
    m_view->moveCursor(QTextCursor::Start);
    m_pageNo->setText(QString::number(m_pages.CurrentPage()));
}

void frm_Preview::ShowPage(int n)
{
    if (m_pages.ShowPage(n, m_view->document()))
        Displayed();
}

void frm_Preview::GoToTyped()
{
    if (m_pages.GoToTyped(m_pageNo->text(), m_view->document())) {
        Displayed();
        return;
    }
    // A rejected number keeps focus in the box with its text selected, so the next typing replaces
    // it.
    m_pageNo->setFocus();
    m_pageNo->selectAll();
}

void frm_Preview::Previous()
{
    if (m_pages.Previous(m_view->document()))
        Displayed();
}

void frm_Preview::Next()
{
    if (m_pages.Next(m_view->document()))
        Displayed();
}

void frm_Preview::OpenPrintDialog()
{
    // A new PrintOutput for each dialog; the page box's text is passed as typed, which may differ
    // from the page shown.
    PrintOutput output(m_engine, m_backEnd);
    frm_PrintDialog dialog(output, m_pages, m_pageNo->text(), this);
    dialog.exec();
}

void frm_Preview::Export()
{
    // The typed text is passed, not m_pages.CurrentPage().
    m_pages.ExportToWord(m_pageNo->text());
}

bool frm_Preview::HandleKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        GoToTyped();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_PageUp:
        Previous();
        return true;
    case Qt::Key_PageDown:
        Next();
        return true;
    // End goes to PageCount(); with no pages that is ShowPage(0), whose outcome is left to
    // m_pages.
    case Qt::Key_End:
        ShowPage(m_pages.PageCount());
        return true;
    case Qt::Key_Home:
        ShowPage(1);
        return true;
    default:
        return false;
    }
}

bool frm_Preview::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses for this dialog's own descendants are handled.
    if (event->type() == QEvent::KeyPress && isAncestorOf(qobject_cast<QWidget*>(watched))) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Shift, Ctrl or Alt pass through, so Shift+End still extends a selection;
        // KeypadModifier alone still counts, so keypad Enter works.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (HandleKey(key->key()))
                return true;
        }
    }
    // Unhandled keys go on to QDialog and then to the widget.
    return QDialog::eventFilter(watched, event);
}

void ShowReportPreview(const Desig& engine, PrintBackEnd& backEnd, QWidget* parent,
                       PreviewSource source)
{
    // Modal and on the stack: it returns once the preview closes.
    frm_Preview preview(engine, backEnd, parent, source);
    preview.exec();
}

} // namespace zemlo::reporting
