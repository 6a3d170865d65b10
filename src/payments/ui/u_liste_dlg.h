#pragma once

#include "foundation/datasets/memory_dataset.h"
#include "payments/ueb_liste.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace kovaro {

namespace reports {
class PageSet;
class PrintTarget;
} // namespace reports

class TUebAuswDlg;
class TUebDlg;

/// "Überweisungsliste": the transfer orders of one ordering account (or of every account of one bank
/// code), with new, change and delete, and the outputs as printed forms, DTAUS file or QIF file.
class TUListeDlg : public QDialog
{
    Q_OBJECT
public:
    /// The transfer dialog `ueb` is the opener's and lives as long as the list.
    TUListeDlg(UebModus modus, TUebDlg& ueb, QWidget* parent = nullptr);
    ~TUListeDlg() override;

    /// Fills the bank choice; without bank accounts says so and returns false, otherwise shows the
    /// list modally.
    bool Execute();
    /// What showing does: the date of today, the form choice, the list.
    void Vorbereiten();

    /// Modes 0..2: the current house's bank accounts, its direct-debit bank first. False when none.
    bool FillBankChoice();
    /// Mode 3: one entry per bank code. False when none.
    bool FillBlzChoice();
    /// Mode 3: the accounts of the chosen code, here and in the transfer dialog.
    void FillBlzBanken();
    /// Reads the orders of the choice again and shows their count.
    void LoadListe();
    /// The orders the list shows.
    [[nodiscard]] const QList<UebAuftrag>& Auftraege() const { return m_auftraege; }
    [[nodiscard]] UebListeAuswahl Auswahl() const;
    /// The row the list stands on (-1 none) and its order.
    [[nodiscard]] int AktZeile() const;

    // --- Steps the tests drive ---------------------------------------------------------------------
    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void ListeDruckenClick();
    void ZielClick();
    /// The output: `mehrere` runs the selection over the list, otherwise (mode 0) the current order
    /// alone is printed.
    void Ausgabe(bool mehrere);

    // --- Call sites (tests replace them) -----------------------------------------------------------
    /// The selection dialog, shown modally (by default exec()).
    std::function<int(TUebAuswDlg& dlg)> AuswahlZeigen;
    /// The report selection for report kind "TUebListe".
    std::function<void(const reports::BerichtKopf& kopf)> ListeDrucken;
    /// Where forms and cover sheets print (by default the program's printer).
    std::unique_ptr<reports::PrintTarget> Drucker;
    /// The save dialog of the QIF file: the chosen path, or empty.
    std::function<QString(const QString& ordner, const QString& vorschlag)> QifDateiWaehlen;
    /// Starts the program after a QIF export (empty: the program's own start).
    std::function<bool(const QString& programm)> QifProgrammStarten;

    QComboBox* BankCBox = nullptr;
    QCheckBox* AlleBankenCheck = nullptr;
    QLineEdit* DatumEdit = nullptr;
    QToolButton* KeinDatumBtn = nullptr;
    QRadioButton* NeuesFormularRadio = nullptr;
    QRadioButton* AltesFormularRadio = nullptr;
    QTableWidget* Liste = nullptr;
    QLabel* StatusLabel = nullptr;
    QLabel* KontenLabel = nullptr;
    QToolButton* AusgabeBtn = nullptr;
    QToolButton* ListeBtn = nullptr;
    QToolButton* NeuBtn = nullptr;
    QToolButton* BearbeitenBtn = nullptr;
    QToolButton* LoeschenBtn = nullptr;
    QToolButton* ZielBtn = nullptr;
    QToolButton* ZurueckBtn = nullptr;

    [[nodiscard]] TUebAuswDlg& AuswDlg() { return *m_ausw; }

protected:
    void done(int result) override;

private:
    QWidget* buildRibbon();
    QWidget* buildKopf();
    void auswahlGeaendert();
    void zeigeListe(int anr);
    /// "DTAUS-Datei ..." or the forms: the execution date; invalid when the field is empty.
    [[nodiscard]] QDate datum() const;
    /// The prompt, then the forms straight to the printer; true when they were printed.
    bool druckeFormulare(const QList<UebAuftrag>& auftraege);
    /// Claims the orders for an output in the caller's unit of work and names those another
    /// workstation took; nothing when none is left or the claim failed.
    std::optional<QList<UebAuftrag>> beanspruchen(const QList<UebAuftrag>& auftraege);
    /// The printed forms of the claimed orders; `erstellte` gets the orders printed.
    bool formulareAusgeben(const QList<UebAuftrag>& auftraege, QList<int>& erstellte);
    bool schreibeDtaus(const QList<UebAuftrag>& auftraege, QList<int>& erstellte);
    void schreibeQif(const QList<UebAuftrag>& auftraege);
    void listeDrucken();

    UebModus m_modus;
    TUebDlg& m_ueb;
    std::unique_ptr<TUebAuswDlg> m_ausw;
    QList<int> m_bankNummern;
    QList<UebBlzEintrag> m_blz;
    QList<UebBankZeile> m_blzBanken;
    QList<UebAuftrag> m_auftraege;
    bool m_nurDrucken = false;
    bool m_druckt = false;
    MemoryDataset m_listenDaten;
};

} // namespace kovaro
