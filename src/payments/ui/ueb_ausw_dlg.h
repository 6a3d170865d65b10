#pragma once

#include "payments/ueb_auftrag.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kovaro {

/// "Überweisungen auswählen": the listed orders in two lists, those to be output below and the
/// others above, moved between them before an output.
class TUebAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TUebAuswDlg(QWidget* parent = nullptr);
    ~TUebAuswDlg() override;

    /// The output mode of the transfer list (the DTAUS modes check the orders).
    UebModus Modus = UebModus::Formular;

    /// Fills both lists: orders still to be output below, the others above.
    void LoadAuftraege(const QList<UebAuftrag>& auftraege);
    [[nodiscard]] QList<int> ObenAnr() const;
    [[nodiscard]] QList<int> UntenAnr() const;

    // --- Steps the tests drive ---------------------------------------------------------------------
    /// "Markierte": the selected rows of the upper list move down (`nachUnten`), or of the lower up.
    void Verschieben(bool nachUnten);
    /// "A"/"K": selects every row of a list, or none.
    static void AlleMarkieren(QTableWidget* liste, bool alle);
    /// "Stapel &löschen": deletes every order of the lower list.
    void StapelLoeschenClick();
    /// OK: SetDrucken and, in the DTAUS modes, CheckDtaVollstaendig; commits the flags and closes
    /// when both pass.
    void OKClick();
    /// DRUCKEN 'N' on every listed order, 'J' on the lower list's; false (after the message) when the
    /// lower list is empty.
    bool SetDrucken();
    /// The orders to be written to DTAUS are complete and assigned (or the user goes on without).
    bool CheckDtaVollstaendig();

    QTableWidget* ObenListe = nullptr;
    QTableWidget* UntenListe = nullptr;
    QPushButton* NachUntenBtn = nullptr;
    QPushButton* NachObenBtn = nullptr;
    QPushButton* StapelLoeschenBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;
    QLabel* StatusLabel = nullptr;

protected:
    void done(int result) override;

private:
    QWidget* buildListe(const QString& titel, QTableWidget*& liste, QPushButton*& verschieben, bool oben);
    void zeigen();

    QList<UebAuftrag> m_oben;
    QList<UebAuftrag> m_unten;
};

} // namespace kovaro
