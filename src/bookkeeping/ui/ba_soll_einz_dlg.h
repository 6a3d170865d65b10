#pragma once

#include "bookkeeping/op_teile.h"
#include "bookkeeping/payment_receipt.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace kovaro {

class TNumberEdit;

/// "Zahlungseingang buchen": how a payment received on an account is spread over the account's
/// open target postings and over the payment types of one of them, or how a credit is offset.
/// It shows the core's `PaymentReceipt` and hands the edits to it; the caller writes the postings
/// from the results. Created once by the posting dialog and shown again for every payment.
class TBASollEinzDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBASollEinzDlg(QWidget* parent = nullptr);
    /// Keeps the owner check box and the last page in KOVA.INI [SOLLBU] after a payment.
    ~TBASollEinzDlg() override;

    /// Shows the dialog on the prepared model (the caller ran `Vorbereiten`): true on OK, with the
    /// results in the model, the voucher number in the receipt's counter and, with statement numbers, the
    /// statement number and sheet in `AktKAuszugNr`, `AktKAuszugBlatt`.
    bool Ausfuehren(PaymentReceipt& pr, OPTeileTabelle& teile = OPTeile);

    /// What showing does, without waiting (the first half of Ausfuehren).
    void Zeigen(PaymentReceipt& pr, OPTeileTabelle& teile = OPTeile);
    /// Leaving a payment edit of the single page.
    void SlotVerlassen();
    /// Leaving "Zahlung:" of the several-items page.
    void ZahlungVerlassen();
    /// "&Unter-/Überzahlung automatisch lt. Priorität aufteilen".
    void PrioritaetClick();
    /// The OK button: the core's checks, then the shared numbers; the dialog closes with OK.
    void OkClick();
    /// Selects the rows of the open-item grid of the current list page (row numbers in list order).
    void WaehleZeilen(const QList<int>& zeilen);

    /// The house caption of the priority dialog and of the title line.
    [[nodiscard]] QString HausText() const;

    // --- Header ------------------------------------------------------------------------------------
    QLabel* TitelLabel = nullptr;  ///< "Haus 001, Konto ..."
    QLabel* OnlineLabel = nullptr; ///< "Online: " + amount
    QTabWidget* Kopf = nullptr;    ///< "Vorgabe", "GN"
    QComboBox* BankCBox = nullptr;
    QLineEdit* BelegNrEdit = nullptr;
    QLineEdit* KAuszugNrEdit = nullptr;
    QLineEdit* BlattEdit = nullptr;
    QLabel* GnLabel = nullptr;     ///< the credit: house, date, account, text, amount

    // --- Pages ---------------------------------------------------------------------------------------
    QTabWidget* Seiten = nullptr;
    std::array<QLabel*, 9> ArtLabel{};
    std::array<QLabel*, 9> OPLabel{};
    std::array<TNumberEdit*, 9> SlotEdit{};
    std::array<QLabel*, 9> RestLabel{};
    QLabel* OPSummeLabel = nullptr;
    QLabel* ZahlungSummeLabel = nullptr;
    QLabel* RestSummeLabel = nullptr;
    QLabel* UeberzahlungLabel = nullptr; ///< "OP Überzahlung"
    QLabel* TextCaption = nullptr;
    QLineEdit* TextEdit = nullptr;
    QPushButton* PrioritaetBtn = nullptr;

    TNumberEdit* ZahlungEdit = nullptr;   ///< "Zahlung:"
    QLabel* ListeOPLabel = nullptr;       ///< "OP:"
    QLabel* VerbleibenCaption = nullptr;  ///< "Verbleiben:" / "Überzahlung:"
    QLabel* VerbleibenLabel = nullptr;
    QTableWidget* ListeGrid = nullptr;
    QCheckBox* AlleWohnungenCheck = nullptr;

    QLabel* GuthabenLabel = nullptr;
    QLabel* SollstellungenLabel = nullptr;
    QLabel* VerrechnenRestLabel = nullptr;
    QTableWidget* VerrechnenGrid = nullptr;

    QPushButton* OkBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

private:
    QWidget* buildKopf();
    QWidget* buildEinzeln();
    QWidget* buildMehrere();
    QWidget* buildVerrechnen();
    void seitenZeigen();
    void slotsZeigen();
    void einzelnNeu();
    void listeFuellen(QTableWidget* grid);
    void listeSummen();
    void auswahlGeaendert(QTableWidget* grid);
    void bankGewechselt(int index);
    void alleWohnungenGeaendert();
    [[nodiscard]] QTableWidget* aktivesGrid() const;

    PaymentReceipt* m_pr = nullptr;
    OPTeileTabelle* m_teile = nullptr;
    QList<int> m_banken;
    int m_gelesenBank = -1;     ///< the bank whose statement numbers were read last
    int m_letzteAktion = -1;
    bool m_pageIndexGelesen = false;
    bool m_events = false;      ///< selection and bank handlers act only while set
    bool m_keigAlle = false;
    int m_pageIndex = 1;
};

} // namespace kovaro
