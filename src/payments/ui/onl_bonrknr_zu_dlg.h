#pragma once

#include "bookkeeping/online_umsatz.h"
#include "payments/onl_zuordnung.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace kovaro {

class LiefSatz;
class OnlineSuchlauf;

/// "Zuordnung": where a statement line belongs when the matching run found no account, several
/// accounts or several transfer batches, and the purpose text to learn for later runs. Four pages:
/// an account of the house, the learn page, the candidates of a payer and the transfer batches.
class TOnlBONRKNRZuDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnlBONRKNRZuDlg(QWidget* parent = nullptr);
    ~TOnlBONRKNRZuDlg() override;

    enum Seite { SeiteZuordnen = 0, SeiteLernen = 1, SeiteMehrere = 2, SeiteSammler = 3 };

    /// What the caller reads after OK.
    struct Ergebnis
    {
        int onr = 0;
        int knr = -1;
        int klasse = 0;
        QString kbez;
        QString knrStr;
        int rueckBkt = -1;  ///< RUECKBKT.NR of a chosen reserve account
        int lbnr = -1;      ///< the chosen transfer batch or letting collector
        bool lernAngebot = false;
        QStringList kandidaten; ///< "house/account" of the candidates page
        bool alleEigentuemer = false;
    };

    // --- Set by the caller --------------------------------------------------------------------------
    /// The current statement line.
    OnlineUmsatzZeile Umsatz;
    /// The window's lookups: learned texts and taken-over bank details are added to them (may be
    /// null: then the next run reads them from the database).
    OnlineSuchlauf* Suchlauf = nullptr;
    /// The bank whose houses the house boxes list.
    int BankNr = -1;

    // --- Openings (prepare; the Execute forms also show the dialog) -----------------------------------
    void ZuordnenVorbereiten();
    int Zuordnen();
    /// The learn page for the posted house and account.
    void LernenVorbereiten(int onr, int knr);
    int Lernen(int onr, int knr);
    /// The candidates page for the line's payer; false when there is nothing to show.
    bool PrepareMehrere();
    int Mehrere();
    /// The batches page for the line's amount.
    void SammlerVorbereiten();
    int Sammler();

    [[nodiscard]] const Ergebnis& ergebnis() const { return m_erg; }
    [[nodiscard]] int seite() const;

    // --- Steps the tests drive --------------------------------------------------------------------------
    /// Leaving an account field of the first page (or the third page's "&K" result).
    void BEKontoVerlassen();
    void SachKontoVerlassen();
    void ZuordnenZuClick();
    void KontaktGewechselt();
    void NeuAnlegenClick();
    void WeiterClick();
    void LernenClick();
    void MehrereWeiterClick();
    void MehrereKontoHinzu();
    void SammlerAuswahlClick();
    /// Copies the memo's selection into "Lerntext:" (releasing the mouse over it).
    void ZweckAuswahlUebernehmen();

    // --- Sub-dialogs (tests replace them) -----------------------------------------------------------------
    /// The storing of payer bank data: `TOnlbKBSpeichernDlg.Execute` (1, 6, 7 or 2).
    std::function<int(QChar art, int onr, int knr, const QString& konto, const QString& blz)> BankdatenSpeichern;
    /// The choice among several linked accounts; the account or nothing.
    std::function<std::optional<int>(const QString& kontakt, int onr, const QList<int>& konten)> VerknuepftesKontoWaehlen;
    /// The contact dialog for a new contact row prefilled from the line; true on OK (`satz` then
    /// holds what was saved).
    std::function<bool(LiefSatz& satz)> KontaktBearbeiten;
    /// The account picker for house and expected kind; the chosen account or nothing.
    std::function<std::optional<KontoDaten>(int onr, int auswahlArt)> KontoWaehlen;
    /// Shows the dialog modally; by default exec.
    std::function<int(TOnlBONRKNRZuDlg&)> Anzeigen;

    // --- Controls -----------------------------------------------------------------------------------------
    QStackedWidget* Seiten = nullptr;
    QLabel* KopfLabel = nullptr;
    QLabel* ZweckLabel = nullptr;
    QPushButton* WeiterBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QPushButton* HilfeBtn = nullptr;
    // page 0
    QComboBox* HausCBox = nullptr;
    QRadioButton* BERadio = nullptr;
    QLineEdit* BEEdit = nullptr;
    QPushButton* BEKBtn = nullptr;
    QLabel* BENameLabel = nullptr;
    QRadioButton* SachRadio = nullptr;
    QLineEdit* SachEdit = nullptr;
    QPushButton* SachKBtn = nullptr;
    QLabel* SachNameLabel = nullptr;
    QGroupBox* KontaktGroup = nullptr;
    QCheckBox* ZuordnenCheck = nullptr;
    QComboBox* KontaktCBox = nullptr;
    QPushButton* NeuBtn = nullptr;
    QRadioButton* RueckRadio = nullptr;
    QComboBox* RueckCBox = nullptr;
    // page 1
    QPlainTextEdit* ZweckMemo = nullptr;
    QLineEdit* LernEdit = nullptr;
    QCheckBox* NameCheck = nullptr;
    QLabel* LernKontoLabel = nullptr;
    // page 2
    QGroupBox* KandidatenGroup = nullptr;
    QRadioButton* KandidatRadio = nullptr;
    QTableWidget* KandidatenGrid = nullptr;
    QGroupBox* LieferantGroup = nullptr;
    QRadioButton* LieferantRadio = nullptr;
    QComboBox* MHausCBox = nullptr;
    QComboBox* MKontaktCBox = nullptr;
    QComboBox* MKontoCBox = nullptr;
    QLabel* MKontoNameLabel = nullptr;
    QPushButton* MKBtn = nullptr;
    // page 3
    QTableWidget* SammlerGrid = nullptr;
    QCheckBox* SevCheck = nullptr;
    QTableWidget* SevGrid = nullptr;

private:
    QWidget* buildKopf();
    QWidget* buildZuordnen();
    QWidget* buildLernen();
    QWidget* buildMehrere();
    QWidget* buildSammler();
    void seiteZeigen(Seite seite);
    void neuBeginnen();
    [[nodiscard]] int hausNr(const QComboBox* box) const;
    void haeuserFuellen(QComboBox* box);
    void ruecklagenLaden();
    void kontakteFuellen();
    void kontoUebernehmen(bool sachkonto, const KontoDaten& k);
    void kontoLeeren(bool sachkonto);
    /// Leaving an account field: the check of `kontoPruefen`, quiet towards a picker button, none
    /// towards "&Abbruch".
    void kontoFeldVerlassen(bool sachkonto);
    /// Converts and checks the typed account; `leise` leaves a failure and the focus unsaid.
    void kontoPruefen(bool sachkonto, bool leise = false);
    /// Before "&Weiter": checks each account typed and not taken yet; false (after its message) when
    /// one is refused.
    bool offeneKontenPruefen();
    void kontoWaehlen(bool sachkonto);
    void proposeLiefKonto();
    void mehrereKontenLaden();
    void mehrereKontoName();
    /// The storing of bank data; false when the dialog stays open (closed in another way).
    bool bankdatenAnbieten(QChar art, int onr, int knr);
    void primaerKnopf();
    void abbrechen();

    Ergebnis m_erg;
    Seite m_seite = SeiteZuordnen;
    bool m_vorbereiten = false;
    bool m_neuerKontakt = false;
    bool m_kontakteGefuellt = false;
    std::optional<KontoDaten> m_beKonto, m_sachKonto;
    /// Per field (resident/owner, ledger): the typed text whose refusal was last said.
    std::array<QString, 2> m_abgelehntGesagt;
    QList<KontaktEintrag> m_kontakte;
    QList<RuecklagenEintrag> m_ruecklagen;
    QStringList m_hausNummern;
    ZuordnungKandidaten m_kandidaten;
    QList<int> m_mKonten;
    QList<int> m_mHinzu;
    QList<SammlerZeile> m_sammler, m_sev;
};

} // namespace kovaro

namespace kovaro {

class TBuchenDlg;

/// Gives a posting dialog its "Lernen" (the learn page for the posted house and account) and its
/// "Lerndatei bearbeiten" (the list of learned texts); learned rows go into `suchlauf` when given.
void OnlineLernenEinrichten(TBuchenDlg& buchen, OnlineSuchlauf* suchlauf = nullptr);

} // namespace kovaro
