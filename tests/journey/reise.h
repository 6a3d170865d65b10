#pragma once
// One house's bookkeeping year walked through the program's own dialogs, step by step, on the
// global objects of whatever installation the suite has started (a single PC or a workstation of a
// server). Every step checks its own result; after every step the caller compares every stored
// balance and open amount with plain sums over the postings (buecherAbweichungen).

#include "support/scripted_presenter.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kovaro {
class TKtoAuswDlg;
class TU1_DM;
} // namespace kovaro

namespace kovaro::test {

/// The journey's house: a rental house with three units on one bank. Unit 1 pays in full, unit 2
/// (the part-payer) pays the first of three months and part of the second, unit 3 pays nothing.
class Reise
{
public:
    explicit Reise(ScriptedPresenter& messages);
    ~Reise();

    /// Called with the dialog of a step while it is shown (the screenshot series); empty: nothing.
    std::function<void(QWidget& fenster, const QString& name)> bild;

    /// The program's settings a posting session relies on (no statement numbers, no date warnings).
    static void voreinstellungen();

    // --- Step 1: master data ----------------------------------------------------------------------
    /// The bank "Giro Lindenhof" through the asset-account editor.
    void bankAnlegen();
    /// The owner's address through the owner dialog.
    void eigentuemerAnlegen();
    /// The house from the German rental template, owned by that owner, with the bank linked as 1200 for direct debits,
    /// a second resident payment kind "Betriebskosten" and the billing periods of the next year.
    void hausAnlegen();
    /// Units 1..3 with their residents, rent and operating-cost advance.
    void einheitenAnlegen();

    // --- Step 2: target postings and payments -----------------------------------------------------
    /// Three months of manual target postings for every unit.
    void sollstellungen();
    /// The payments through the posting dialog: unit 1 all months, unit 2 the first month and part
    /// of the second on the open-items page.
    void zahlungen();
    /// Unit 2's part payment changed afterwards (date and text).
    void zahlungAendern();
    /// Unit 1's last payment returned by the bank, with its fee.
    void ruecklastschrift();

    // --- Step 3: supplier invoice and split posting -----------------------------------------------
    void lieferantenrechnung();
    void splitbuchung();

    // --- Step 4: the lists printed ----------------------------------------------------------------
    /// The open-items list and the part-payer's account statement from the lists page, printed
    /// with their shipped layouts into `ordner` and read back.
    void listenDrucken(const QString& ordner);

    // --- Step 5: the year-end ---------------------------------------------------------------------
    void jahresabschluss();

    /// Every stored balance and open amount against plain sums over the postings; empty when
    /// all agree.
    static QStringList buecherAbweichungen();
    /// The stored balances of the house's accounts and of every bank, as text.
    QStringList kontostaende() const;

    static constexpr int kJahr = 2024;
    int haus = 0;
    int bank = 0;
    int eigentuemer = 0; ///< the house owner's address
    int lieferant = 0; ///< the supplier's creditor account
    /// The template's accounts for repairs, garden, street cleaning and bank charges.
    int reparaturkonto = 0, kostenkonto1 = 0, kostenkonto2 = 0, gebuehrenkonto = 0;
    /// Target postings per unit (index 1..3) and month (0..2).
    int soll[4][3] = {};
    int zahlungVoll[3] = {};
    int zahlungTeil = 0;

    static int bewohnerKonto(int enr) { return 100000 + enr * 100; }
    static QDate tag(int monat, int tag) { return QDate(kJahr, monat, tag); }
    /// An amount as the prints show it ("1.300,00"), from the database's text ("1300.00").
    static QString geld(const QString& betrag);

private:
    ScriptedPresenter& m_messages;
    TKtoAuswDlg* m_kontoAuswahl = nullptr; ///< made here, so removed here
    TU1_DM* m_listen = nullptr;
    void zeige(QWidget& fenster, const QString& name);
};

} // namespace kovaro::test
