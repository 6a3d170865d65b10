#pragma once

#include "lettingmanagement/sev_man_soll.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kovaro {

/// "Manuelle Sollstellung": enters manual lines of one contract's ledger, an expense (50..54) or an
/// income (60..64), optionally with a transfer to a supplier or out of the special reserve. Several
/// lines can be entered in one showing; each is committed on its own.
class TSEVManSollDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSEVManSollDlg(QWidget* parent = nullptr);

    /// The opener's house list (items begin with the three-digit number), its current item, and the
    /// house; fills the contracts, date, rates and accounts.
    void Vorbereiten(const QStringList& haeuser, int aktuell, int onr);

    /// "&Sollstellen": the checks, the line, the question for another one.
    void SollstellenClick();
    /// "&Lieferant auswählen".
    void LieferantClick();
    /// The voucher up/down buttons (+1 / -1).
    void BelegSchritt(int schritt);
    /// The date check of the date field; true when the text was taken over.
    bool DatumPruefen();

    [[nodiscard]] int LetzteBnr() const { return m_letzteBnr; }
    [[nodiscard]] int Haus() const { return m_haus; }
    [[nodiscard]] int Vertrag() const { return m_sevKnr; }
    [[nodiscard]] int Konto() const;
    [[nodiscard]] QDate Datum() const { return m_datum; }

    /// The supplier picker: creditor account and its display text, or nothing on cancel. The dialog
    /// sets the bookkeeping's account picker; tests replace it.
    std::function<std::optional<std::pair<int, QString>>(int onr, int liefKnr)> LieferantWaehlen;

    QComboBox* HausCBox = nullptr;
    QPushButton* HausSpeedButton = nullptr;
    QComboBox* VertragCBox = nullptr;
    QLineEdit* DatumEdit = nullptr;
    QToolButton* HeuteBtn = nullptr;
    QRadioButton* AusgabeRB = nullptr;
    QRadioButton* EinnahmeRB = nullptr;
    QComboBox* KontoCBox = nullptr;
    QLineEdit* TextEdit = nullptr;
    QLineEdit* BetragEdit = nullptr;
    QComboBox* MwstCBox = nullptr;
    QLabel* MwstLabel = nullptr;
    QLineEdit* BelegEdit = nullptr;
    QToolButton* BelegAuf = nullptr;
    QToolButton* BelegAb = nullptr;
    QCheckBox* RuecklageCheck = nullptr;
    QWidget* UeberweisungPanel = nullptr;
    QCheckBox* UeberweisungCheck = nullptr;
    QLabel* LieferantLabel = nullptr;
    QPushButton* LieferantBtn = nullptr;
    QPushButton* SollstellenBtn = nullptr;

private:
    void hausGewaehlt();
    void vertragGewaehlt();
    void kontenFuellen();
    void kontoGewaehlt();
    void mwstAktualisieren();
    void lieferantZuruecksetzen();
    [[nodiscard]] double mwstProzent() const;

    int m_haus = 0;
    int m_sevKnr = 0;
    int m_sevBankNr = 0;
    int m_liefKnr = -1;
    QDate m_datum;
    int m_letzteBnr = 0;
    bool m_fuellen = false;
};

} // namespace kovaro
