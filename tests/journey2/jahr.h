#pragma once
// A property manager's year after the postings, walked through the program's own windows and
// routines on the global objects of a workstation: a rental house and an owners' association
// house, their monthly target postings, the bank's statement file, the direct debits, the dunning
// and the operating-cost statement. Every step checks its own result; after every step the
// caller compares every stored balance and open amount with plain sums over the postings.

#include "support/scripted_presenter.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QWidget;

namespace kovaro {
class TEStammDlg;
class TOnlineBDlg;
class TRueckLastDlg;
class TKtoAuswDlg;
class TU1_DM;
} // namespace kovaro

namespace kovaro::test {

/// The state of the year: both houses with their numbers, banks and persons, the folder the
/// letters and files go to, and what takes the pictures.
class Jahr
{
public:
    Jahr(ScriptedPresenter& meldungen, const QString& ordner);
    ~Jahr();
    /// A copy keeps the year's numbers only: the windows and data modules stay with the original.
    Jahr(const Jahr& andere);
    Jahr& operator=(const Jahr&) = delete;
    /// Takes the year's numbers (houses, banks, persons) of another walk of the same installation.
    void uebernehmen(const Jahr& andere);

    static constexpr int kJahr = 2024;
    /// Units of each house (1..4).
    static constexpr int kEinheiten = 4;

    /// The messages the windows show, answered by the script (both names are in use).
    ScriptedPresenter& meldungen;
    ScriptedPresenter& messages;
    /// Where letters, prints and exchange files of the year are written.
    QString ordner;
    /// Called with the window of a step while it is shown (the screenshot series); empty: nothing.
    std::function<void(QWidget& fenster, const QString& name)> bild;

    // --- The rental house ("Birkenhof", from the template with heating costs) ---------------------
    int haus = 0;
    int& mietshaus = haus; ///< the same, as the later steps name it
    int bank = 0; ///< its bank, linked as 1200 and drawing the residents' direct debits
    int hausEigentuemer = 0; ///< the owner's address
    // --- The owners' association ("WEG Ahornweg") -------------------------------------------------
    int weg = 0;
    int bankWeg = 0; ///< the house money's bank, linked as 1200
    int bankRuecklage = 0; ///< the reserve's bank, linked as 1210
    /// The owners' addresses of flats 1..4 (index 0 unused).
    std::array<int, kEinheiten + 1> wegEigentuemer{};

    /// The program's settings a posting session relies on (as for the first journey) and the
    /// shared windows the program block makes.
    static void voreinstellungen();

    // --- Step 1: both houses ----------------------------------------------------------------------
    /// The rental house with bank, owner, payment kinds (rent, operating and heating costs),
    /// four units with residents, their shares (living area, units) and meter numbers.
    void mietshausAnlegen();
    /// The owners' association with its two banks and four flats, each with its owner, house money,
    /// co-ownership shares and meter numbers.
    void wegAnlegen();

    // --- Step 2: target postings, the bank's statements, direct debits -----------------------------
    /// Twelve monthly runs of the automatic target posting for each house through its window.
    void sollstellungslaeufe();

    /// The bank's statements of the year as MT940 files, half a year each, imported, matched and
    /// posted through the banking window: the first half's one unknown line assigned by hand and
    /// its text learned, which matches the second half's lines of that payer.
    void kontoauszuegeBuchen();

    /// Unit 1's December drawn by direct debit: the run written as a DTAUS file and read back byte
    /// by byte; the bank's collective credit posted through the banking window.
    void lastschriftLauf();

    // --- Step 3: dunning --------------------------------------------------------------------------
    /// The dunning list of the rental house over all levels: the part-payer and unit 1's returned
    /// December with what they owe.
    void mahnliste();
    /// The part-payer's dunning letter from the list's letter command: through the letter editor's
    /// serial run to PDF with the level's dunning fee posted as a target, and read back.
    void mahnbrief();

    /// Calls `bild` when set.
    void zeige(QWidget& fenster, const QString& name);

    /// The stored balances and open amounts of both houses and of every bank, as text.
    [[nodiscard]] QStringList kontostaende() const;

    /// Every stored balance and open amount against plain sums over the postings; empty when
    /// all agree.
    static QStringList buecherAbweichungen();
    /// An amount as the prints show it ("1.300,00"), from the database's text ("1300.00").
    static QString geld(const QString& betrag);

    static int bewohnerKonto(int enr) { return 100000 + enr * 100; }
    static int eigentuemerKonto(int enr) { return 200000 + enr * 100; }
    static QDate tag(int monat, int t) { return QDate(kJahr, monat, t); }

private:
    /// One banking-window run over the statement file `datei` of bank `bankNr`: imported,
    /// matched, the green lines posted in a batch, the rest one by one (or, with `restSpaeter`,
    /// set aside to be posted by hand); then `danach`.
    void bankingLauf(const QString& datei, const QByteArray& inhalt, int bankNr, const std::function<void(TOnlineBDlg&)>& danach,
                     bool restSpaeter = false);
    /// Unit 1's December debit came back with the bank's fee: posted with the posting dialog's
    /// returned-debit window, the amount owed again as December's target.
    void ruecklastschrift();
    int bankAnlegen(const QString& kurz, const QString& konto, const QString& inhaber, const QString& bildName);
    int eigentuemerAnlegen(const QString& name, const QString& vorname, const QString& strasse, const QString& bildName = {});
    /// A new house through the house dialog: the proposed number, name, kind, billing periods of
    /// the year, the banks (1200, then 1210) and the residents' payment kinds; template `mkrnr`.
    int hausAnlegen(const QString& name, const QString& strasse, bool wohnungseigentum, int mkrnr, const QList<int>& banken,
                    const QString& bildName);
    /// Units 1..4 of house `onr` through the unit dialog, `fuellen` entering each.
    void einheitenAnlegen(int onr, bool wohnungseigentum, const std::function<void(TEStammDlg&, int enr)>& fuellen);

    QString m_lernText; ///< the purpose the banking window's assignment learns
    int m_lernKonto = 0;
    bool m_zahlungGezeigt = false;
    int m_zuordnungen = 0;
    /// Fills the returned-debit dialog of the banking window's posting (empty: shown as it is).
    std::function<int(TRueckLastDlg&)> m_ruecklast; ///< the banking window's assignments by hand
    TKtoAuswDlg* m_kontoAuswahl = nullptr; ///< made here, so removed here
    TU1_DM* m_listen = nullptr;
};

} // namespace kovaro::test
