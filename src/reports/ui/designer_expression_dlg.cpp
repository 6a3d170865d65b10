/*
 * Builds a dialog in which an expression is typed or put together from two lists, one of datasets
 * with their fields and one of functions and report values. A double-click in either list goes
 * through itemActivated to insert, which writes at the editor's cursor. A change to the text,
 * typed or inserted, raises textChanged and so runs recheck, which shows the verdict in the label
 * and switches the OK button. The caller reads the result back with expression().
 */
#include "reports/ui/designer_expression_dlg.h"

#include "reports/ui/designer_widgets.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro::reports {

namespace {

/// What the functions list offers: the text inserted and its explanation.
struct Snippet
{
    const char* text;
    const char* help;
};

constexpr Snippet kFunctions[] = {
    {"SUM()", "Summe über die gedruckten Zeilen"},
    {"COUNT()", "Anzahl der gedruckten Zeilen"},
    {"MIN()", "kleinster Wert"},
    {"MAX()", "größter Wert"},
    {"AVERAGE()", "Durchschnitt"},
    {"IF(, , )", "Bedingung, dann, sonst"},
    {"STR()", "Wert als Text"},
    {"FORMATNUMERIC('#,##0.00', )", "Zahl mit Maske"},
    {"UPPER()", "Großbuchstaben"},
    {"LOWER()", "Kleinbuchstaben"},
    {"TRIM()", "ohne Leerzeichen am Rand"},
    {"COPY(, 1, 10)", "Teiltext: Text, ab, Anzahl"},
    {"ABS()", "Betrag ohne Vorzeichen"},
    {"INT()", "ganzzahliger Teil"},
    {"FRAC()", "Nachkommateil"},
    {"PAGENUMBER", "Seitennummer"},
    {"PAGECOUNT", "Seitenzahl"},
    {"DETAILNO", "Nummer der Zeile"},
    {"DATE", "Druckdatum"},
    {"TIME", "Druckzeit"},
    {"NOW", "Druckdatum und -zeit"},
};

} // namespace

// The registry is kept by reference for recheck, so it must outlive the dialog.
ExpressionEditorDialog::ExpressionEditorDialog(const DatasetRegistry& datasets, const QString& expression,
                                               QWidget* parent)
    : QDialog(parent), m_datasets(datasets)
{
    setWindowTitle(QStringLiteral("Ausdruck bearbeiten"));
    resize(720, 440);

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("expressionEdit"));
    m_editor->setTabChangesFocus(true);
    m_editor->setMaximumHeight(90);
    m_check = new QLabel(this);
    m_check->setObjectName(QStringLiteral("expressionCheck"));
    m_check->setWordWrap(true);

    m_fields = new QTreeWidget(this);
    m_fields->setHeaderLabel(QStringLiteral("Datenmengen und Felder"));
    fillFieldTree(m_fields, datasets);

    m_functions = new QTreeWidget(this);
    m_functions->setColumnCount(2);
    m_functions->setHeaderLabels({QStringLiteral("Funktionen und Werte"), QString()});
    for (const Snippet& s : kFunctions)
        new QTreeWidgetItem(m_functions, {QString::fromUtf8(s.text), QString::fromUtf8(s.help)});
    m_functions->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Abbruch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_fields, 1);
    lists->addWidget(m_functions, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ausdruck (Doppelklick fügt ein):"), this));
    layout->addWidget(m_editor);
    layout->addWidget(m_check);
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);

    connect(m_editor, &QPlainTextEdit::textChanged, this, &ExpressionEditorDialog::recheck);
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, &ExpressionEditorDialog::itemActivated);
    connect(m_functions, &QTreeWidget::itemDoubleClicked, this, &ExpressionEditorDialog::itemActivated);
    // Has to come after the label and the OK button are created, since recheck writes to both.
    setExpression(expression);
    m_editor->setFocus();
}

QString ExpressionEditorDialog::expression() const
{
    // recheck tests this same trimmed text, so what was checked is what the caller gets. Text of
    // blanks alone comes out empty.
    return m_editor->toPlainText().trimmed();
}

void ExpressionEditorDialog::setExpression(const QString& text)
{
    m_editor->setPlainText(text);
    m_editor->moveCursor(QTextCursor::End);
    // Called directly as well, so that label and button fit the text without relying on the
    // editor's signal.
    recheck();
}

void ExpressionEditorDialog::insert(const QString& text)
{
    // Replaces the selected text, if there is any, and leaves the cursor behind what was inserted.
    m_editor->insertPlainText(text);
    // Inside the brackets of a function, where its argument goes.
    const int open = text.indexOf(u'(');
    if (open >= 0) {
        QTextCursor c = m_editor->textCursor();
        // Steps back from the end to just behind the first bracket. SUM() has 5 characters and its
        // bracket at index 3, so 5 - 3 - 1 = 1 step; IF(, , ) has 8 and the bracket at 2, so 5
        // steps, to before the first comma. PAGENUMBER has no bracket and keeps the cursor at its
        // end.
        c.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, int(text.size()) - open - 1);
        m_editor->setTextCursor(c);
    }
    m_editor->setFocus();
}

void ExpressionEditorDialog::itemActivated(QTreeWidgetItem* item)
{
    if (item->treeWidget() == m_fields) {
        // A row without a parent is a dataset and inserts nothing; a field BETRAG below Posten
        // gives Posten.BETRAG.
        if (item->parent())
            insert(item->parent()->text(0) + u'.' + item->text(0));
    } else {
        insert(item->text(0));
    }
}

void ExpressionEditorDialog::recheck()
{
    const ExpressionCheck check = checkExpression(expression(), m_datasets);
    showExpressionCheck(m_check, check);
    m_ok->setEnabled(check.acceptable());
}

} // namespace kovaro::reports
