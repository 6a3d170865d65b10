/*
 * A date box that keeps its empty state in the date itself: once a special value text is set, the
 * minimum date counts as empty, so there is no separate flag to keep in step. LeerErlauben
 * switches this on, IstLeer and Datum read it back, and the key and mouse handlers ask for it
 * before passing the event to Qt, which may change the date.
 */
#include "foundation/ui/datum_edit.h"

#include "foundation/ui/look.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace kovaro {

TDatumEdit::TDatumEdit(QWidget* parent) : QDateEdit(QDate::currentDate(), parent)
{
    setLocale(QLocale(QLocale::German, QLocale::Germany));
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(QDate(1753, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setMinimumWidth(120);
    InstallEnterToNextControl(this);
}

void TDatumEdit::LeerErlauben(const QDate& leer)
{
    setMinimumDate(leer);
    // Qt shows this text in place of the minimum date only if it is not empty, hence a space;
    // IstLeer relies on it too.
    setSpecialValueText(QStringLiteral(" "));
}

bool TDatumEdit::IstLeer() const
{
    return !specialValueText().isEmpty() && date() == minimumDate();
}

QDate TDatumEdit::Datum() const
{
    return IstLeer() ? QDate() : date();
}

void TDatumEdit::keyPressEvent(QKeyEvent* event)
{
    const bool frei = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const QString typed = event->text();
    if (IstLeer() && frei && typed.size() == 1 && typed.front().isDigit() && !isReadOnly()) {
        // The blank is no date Qt can type into: the digit starts today's date at its day.
        setDate(QDate::currentDate());
        // In "dd.MM.yyyy" section 0 is the day, so the base handler below types the digit over
        // today's day.
        setSelectedSection(sectionAt(0));
    } else if (!specialValueText().isEmpty() && frei && !isReadOnly()
               && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && lineEdit()->hasSelectedText()
               && lineEdit()->selectedText() == lineEdit()->text()) {
        // Only a selection of the whole text empties the box; with a partial one the key goes on
        // to Qt's editing.
        setDate(minimumDate());
        event->accept();
        return;
    }
    // Read after the block above, so a digit that has just started a date no longer counts as
    // typed into an empty box.
    const bool warLeer = IstLeer();
    QDateEdit::keyPressEvent(event);
    if (warLeer)
        kalenderAufHeute();
}

void TDatumEdit::mousePressEvent(QMouseEvent* event)
{
    const bool warLeer = IstLeer();
    QDateEdit::mousePressEvent(event);
    if (warLeer)
        kalenderAufHeute();
}

void TDatumEdit::kalenderAufHeute()
{
    // Only the page turns: selecting a day would already set the date.
    QCalendarWidget* kalender = calendarWidget();
    if (kalender && kalender->isVisible()) {
        const QDate heute = QDate::currentDate();
        kalender->setCurrentPage(heute.year(), heute.month());
    }
}

TDatumEdit* NeuesDatumsfeld(QWidget* parent, const QString& name)
{
    auto* d = new TDatumEdit(parent);
    if (!name.isEmpty())
        d->setObjectName(name);
    return d;
}

TDatumEdit* NeuesLeeresDatumsfeld(QWidget* parent, const QString& name, const QDate& leer)
{
    TDatumEdit* d = NeuesDatumsfeld(parent, name);
    d->LeerErlauben(leer);
    // The factory above starts at today. LeerErlauben has to come first, since a `leer` before
    // 1753 would lie below the minimum.
    d->setDate(leer);
    return d;
}

} // namespace kovaro
