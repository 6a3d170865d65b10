#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QRadioButton;

namespace kovaro {

class TKtoAuswDlg;

/// "Neues Konto": which side a new expense or income account of a mixed house belongs to.
class TKtoEinAusDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TKtoEinAusDlg(QWidget* parent = nullptr);
    /// True for the residents' side.
    [[nodiscard]] bool Bewohner() const;

    QRadioButton* BewohnerRadio = nullptr;
    QRadioButton* EigentuemerRadio = nullptr;
};

/// What the chart maintenance calls in windows of other subsystems, installed from above.
struct KontenPflegeAufrufe
{
    /// The chart-template list for choosing: nothing when cancelled, -1 when it closed with OK
    /// without a template, else the template's number.
    std::function<std::optional<int>(QWidget* parent)> MusterWaehlen;
    /// The contact dialog on a new supplier of the house with that creditor number: its creditor
    /// number on OK, 0 when cancelled. Unset while the contact dialog is not built.
    std::function<int(QWidget* parent, int onr, int liefKnr)> LieferantNeu;
    /// The name of a new chart template: nothing when cancelled. The default asks with an input box.
    std::function<std::optional<QString>(QWidget* parent)> NameEingeben;
};

/// Installs the chart commands into the picker's hooks: "&Neu", "&Ändern", "&Löschen",
/// "&Importieren" and "&Speichern".
void InstallKontenPflege(TKtoAuswDlg& dlg, KontenPflegeAufrufe aufrufe);

// The commands one by one, on the picker's current row.
void KontoNeu(TKtoAuswDlg& dlg, const KontenPflegeAufrufe& aufrufe);
void KontoAendern(TKtoAuswDlg& dlg);
void KontoLoeschen(TKtoAuswDlg& dlg);
void MusterImportieren(TKtoAuswDlg& dlg, const KontenPflegeAufrufe& aufrufe);
void MusterSpeichern(TKtoAuswDlg& dlg, const KontenPflegeAufrufe& aufrufe);

} // namespace kovaro
