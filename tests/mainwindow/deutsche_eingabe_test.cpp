// German input whatever the system's language: under locale C (a system with LANG=C) every amount,
// date and masked date field that a window shows takes "1.234,56" and "15.01.2027" as typed, and
// no field is squeezed below its text line.
#include "mainwindow_fixture.h"

#include "association/ui/beschluss_dlg.h"
#include "association/ui/rl_zinsen_dlg.h"
#include "association/ui/vers_dat_dlg.h"
#include "association/versammlung.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/termin_liste_dlg.h"
#include "exchange/datev_journal.h"
#include "exchange/ui/datev_ex_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/kovaro_application.h"
#include "foundation/ui/number_edit.h"
#include "heatingcosts/ui/heizkost_dlg.h"
#include "lettingmanagement/ui/sev_man_soll_dlg.h"
#include "lettingmanagement/ui/sev_soll_buchen_dlg.h"
#include "payments/ui/dat_betr_dlg.h"
#include "payments/ui/input_betrag_vzweck_dlg.h"
#include "payments/ui/son_uml_dlg.h"
#include "statements/ui/ein_aus_zeit_dlg.h"
#include "statements/ui/journal_hd_dlg.h"
#include "support/layout_check.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace kovaro::test {

namespace {

// Fixture that runs its tests under locale C with the program's input rules installed. German
// input can then succeed only through what the program itself does, not through the locale of the
// machine that runs the tests.
class DeutscheEingabe : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The program's input rules, then the locale of a system with LANG=C.
        InstallInputRules(*qApp);
        // Set last, so that C is the default locale when the tests create their windows, whatever
        // the steps before it have set.
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        // The default locale belongs to the process and outlives the test, so a fixed one is set
        // for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MainWindowTest::TearDown();
    }
};

// True for a field that the user could type into once the window shows. A field on a tab page that
// is not the current one gives false, which is why pruefe turns the pages and calls falscheFelder
// again after each turn.
bool offen(QWidget* w, QWidget* fenster)
{
    return w->isVisibleTo(fenster) && w->isEnabled();
}

/// Types into every open amount, date and masked date field of the window's shown page and reads
/// the value back; one line per field that did not take the German input.
QStringList falscheFelder(QWidget* fenster)
{
    QStringList out;
    // A field without an object name is reported by its class name, so the failure line still says
    // what to look for.
    const auto name = [](QObject* o) { return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName(); };
    for (TNumberEdit* e : fenster->findChildren<TNumberEdit*>()) {
        if (!offen(e, fenster) || e->isReadOnly())
            continue;
        // The height is checked before the entry kind, so number fields that take no decimals are
        // covered as well, although nothing is typed into them.
        if (e->height() < e->fontMetrics().height())
            out << name(e) + QStringLiteral(": %1 px high").arg(e->height());
        if (e->EntryRequired() != floatingpointvalue)
            continue;
        e->setFocus();
        // With everything selected the typed text replaces the old one. Otherwise the keys would
        // be added to whatever the field already shows.
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("1.234,56"));
        // Value and text are read after the focus has gone, as they stand when the user moves on
        // to another field.
        e->clearFocus();
        // 1234.56 has no exact binary form, so the value is compared within 1e-9. The text has to
        // match to the character, thousands point included.
        if (std::abs(e->Value() - 1234.56) > 1e-9 || e->text() != QStringLiteral("1.234,56"))
            out << name(e) + QStringLiteral(": '1.234,56' read as %1 shown as '%2'").arg(e->Value()).arg(e->text());
    }
    for (QDoubleSpinBox* s : fenster->findChildren<QDoubleSpinBox*>()) {
        // A box whose maximum lies below 1234.56, say one that ends at 100, cannot hold the test
        // amount and is passed over.
        if (!offen(s, fenster) || s->isReadOnly() || s->maximum() < 1234.56)
            continue;
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, QStringLiteral("1.234,56"));
        // Makes the box parse its text now. With keyboard tracking switched off, value() would
        // otherwise still give the old number while the box has the focus.
        s->interpretText();
        if (std::abs(s->value() - 1234.56) > 1e-9)
            out << name(s) + QStringLiteral(": '1.234,56' read as %1").arg(s->value());
    }
    for (QDateEdit* d : fenster->findChildren<QDateEdit*>()) {
        // A field that ends before 15.01.2027 has to refuse the test date, so it says nothing
        // about German input.
        if (!offen(d, fenster) || d->isReadOnly() || d->maximumDate() < QDate(2027, 1, 15))
            continue;
        if (d->height() < d->fontMetrics().height())
            out << name(d) + QStringLiteral(": %1 px high").arg(d->height());
        d->setFocus();
        QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d, QStringLiteral("15.01.2027"));
        if (d->date() != QDate(2027, 1, 15))
            out << name(d) + QStringLiteral(": '15.01.2027' read as ") + d->date().toString(Qt::ISODate);
        // Polished as it is when it opens.
        if (QCalendarWidget* kalender = d->calendarWidget(); kalender && (kalender->ensurePolished(), kalender->locale().language() != QLocale::German))
            out << name(d) + QStringLiteral(": calendar not in German");
    }
    for (QLineEdit* l : fenster->findChildren<QLineEdit*>()) {
        // The fields are found by the start of their mask, so one that names a blank character
        // after it, such as 99.99.9999;_, counts too.
        if (!offen(l, fenster) || l->isReadOnly() || !l->inputMask().startsWith(QStringLiteral("99.99.9999")))
            continue;
        l->setFocus();
        l->selectAll();
        // The mask brings its own points. The typed ones have to merge with them, so that the text
        // comes out as one date without doubled or shifted digits.
        QTest::keyClicks(l, QStringLiteral("15.01.2027"));
        if (l->text() != QStringLiteral("15.01.2027"))
            out << name(l) + QStringLiteral(": '15.01.2027' shown as '%1'").arg(l->text());
    }
    return out;
}

/// The window shown (its picture saved as `eingabe_<name>.png`), every page of its tab widgets walked.
QStringList pruefe(QWidget& fenster, const QString& name)
{
    // The height checks depend on the layout, so the window gets its preferred size, raised to its
    // minimum where that is larger.
    fenster.resize(fenster.sizeHint().expandedTo(fenster.minimumSize()));
    fenster.show();
    // Qt gives a widget the focus only inside the active window, and falscheFelder relies on
    // setFocus and clearFocus taking effect.
    QApplication::setActiveWindow(&fenster);
    QApplication::processEvents();
    fenster.grab().save(screenshotDir() + QStringLiteral("/eingabe_") + name + QStringLiteral(".png"));
    QStringList out = falscheFelder(&fenster);
    for (QTabWidget* tabs : fenster.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&fenster))
            continue;
        // Starts at 1, counting on the window to open at page 0, which the pass above has read.
        // Fields outside the tab widget are typed into again on each page, so a failing one can
        // appear more than once in the result.
        for (int i = 1; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            out << falscheFelder(&fenster);
        }
    }
    fenster.hide();
    return out;
}

// One row of the table of windows to check. The name goes into the picture's file name and into
// the failure message.
struct Fenster
{
    const char* name;
    // A builder instead of a finished widget: the loop calls it when the row's turn comes, so one
    // window of the table exists at a time.
    std::function<std::unique_ptr<QWidget>()> machen;
};

// Builder for windows that need no constructor arguments. The differing types are handed on as
// QWidget, whose virtual destructor deletes them properly. Windows that need arguments or
// preparation have their own lambda in the table.
template <class T>
std::function<std::unique_ptr<QWidget>()> gemacht()
{
    return [] { return std::unique_ptr<QWidget>(new T); };
}

} // namespace

TEST_F(DeutscheEingabe, AmountAndDateFieldsOfTheSubsystemsTakeGermanInput)
{
    // Done before the first builder runs, so house 2 is the current one when the dialogs are
    // created.
    Vars->Auswahl().Waehlen(mainConn(), 2);
    // versammlung and mandant are captured by reference in the table's lambdas, so they are
    // declared ahead of it and outlive the windows that are given them.
    AktVersammlungTyp versammlung;
    DatevMandant mandant;
    const Fenster fenster[] = {
        // statements
        {"ein_aus_zeit", gemacht<TEinAusZeitDlg>()},
        {"journal_hd", gemacht<TJournalHDDlg>()},
        // payments
        {"dat_betr", gemacht<TDatBetrDlg>()},
        {"input_betrag_vzweck", gemacht<TInputBetragVZweckDlg>()},
        {"son_uml", gemacht<TSonUmlDlg>()},
        // documents
        {"termin_liste", gemacht<TTerminListeDlg>()},
        {"nachweis_in_termin", gemacht<TNachweisInTerminDlg>()},
        // association
        {"rl_zinsen",
         [] {
             // This dialog needs more than its constructor: house, heading and BeginNew come
             // before it is handed over, so pruefe shows it ready for a new entry.
             auto zinsen = std::make_unique<TBuchRLZinsenDlg>(1);
             zinsen->Haus = 2;
             zinsen->SetKopf(QStringLiteral("Instandhaltungsrücklage"), QStringLiteral("Sparkasse"), QStringLiteral("100 200 30"),
                             QStringLiteral("4711"), QStringLiteral("01.01.2026 - 31.12.2026"));
             zinsen->BeginNew();
             return std::unique_ptr<QWidget>(std::move(zinsen));
         }},
        {"vers_dat", [&] { return std::unique_ptr<QWidget>(new TVersDatDlg(versammlung)); }},
        {"beschluss", gemacht<TBeschlussDlg>()},
        // heating costs
        {"heizkost", gemacht<THeizkostDlg>()},
        // letting
        {"sev_man_soll", gemacht<TSEVManSollDlg>()},
        {"sev_soll_buchen", gemacht<TSEVSollBuchenDlg>()},
        // data exchange
        {"datev_ex", [&] { return std::unique_ptr<QWidget>(new TDatevExDlg(mandant)); }},
    };
    for (const Fenster& f : fenster) {
        const std::unique_ptr<QWidget> w = f.machen();
        // Comparing with an empty list makes a failure print the lines of the fields concerned,
        // and EXPECT lets the remaining windows be checked all the same.
        EXPECT_EQ(pruefe(*w, QLatin1String(f.name)), QStringList()) << f.name;
    }
}

} // namespace kovaro::test
