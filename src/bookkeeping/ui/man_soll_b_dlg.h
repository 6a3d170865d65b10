#pragma once

#include "bookkeeping/op_teile.h"
#include "foundation/key_tables.h"
#include "foundation/money.h"

#include <QDate>
#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kovaro {

/// "Betrag enthält folgende Zahlungsarten": splits an amount into the payment types of the house
/// (the payment column of `OPTeile`). Used by the manual target posting, the posting dialog and the
/// returned-debit posting, each with its own flags.
class TManSollBDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TManSollBDlg(QWidget* parent = nullptr, OPTeileTabelle& teile = OPTeile);

    int Haus = 0;
    int Konto = 0;
    bool BewohnerSeite = true;      ///< the residents' payment types are shown
    bool NeuLaden = true;           ///< the payment types of `Haus` are loaded again before the next show
    bool NullErlaubt = false;       ///< a sum of 0 may be confirmed
    bool VonManSoll = false;        ///< opened by the manual target posting: current payments at its date
    QDate ManSollDatum;
    Money OnlineBetrag;             ///< the turnover being posted in online-banking mode
    bool OhneOnlinePruefung = false;
    bool MitArtPanel = false;       ///< the posting dialog offers the two radio buttons
    Money Summe;                    ///< the result

    /// What showing does: the payment types when they must be loaded, the amounts, the sum.
    void Vorbereiten();
    /// The edits into the payment column and the sum; false after the message on a bad number.
    bool Neuberechnen();
    /// Leaving amount edit `n`: formatted again, the sum recomputed.
    void BetragVerlassen(int n);
    /// "Aktuelle &Zahlungen aus den Wohnungs-Stammdaten übernehmen".
    void AktuellClick();
    /// "Guthaben/Nachzahlung" ticked or unticked.
    void GnGeaendert();
    /// "&OK": the sum and, in online-banking mode, the turnover.
    void OkClick();

    QLabel* KopfLabel = nullptr;    ///< "Haus: ...    Konto: ..."
    QLabel* SummeLabel = nullptr;
    std::array<QLabel*, 9> ZeileLabel{};
    std::array<QLineEdit*, 9> BetragEdit{};
    QPushButton* AktuellBtn = nullptr;
    QCheckBox* GnCheck = nullptr;   ///< hidden unless a caller shows it
    QWidget* ArtPanel = nullptr;    ///< the two radio buttons (MitArtPanel)
    QRadioButton* UeberzahlungRadio = nullptr;
    QRadioButton* RegulaerRadio = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zeilenZeigen();
    void artenLaden();
    [[nodiscard]] const VZArten_Typ& arten() const { return BewohnerSeite ? m_bewArten : m_eigArten; }
    OPTeileTabelle& m_teile;
    std::array<bool, 9> m_inUse{};
    VZArten_Typ m_bewArten, m_eigArten; ///< the payment types of `Haus` as last loaded
};

} // namespace kovaro
