#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

/// "Wertstellungsdatum eingeben": the value date of a posting, shown against the house's
/// operating-cost period. Created by the program block and alive for the whole run; the caller sets
/// house, posting-date text and value date before each showing.
class TWDatumDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TWDatumDlg(QWidget* parent = nullptr);

    int Haus = -1;
    QString BuchungsDatum; ///< the posting date as the caller shows it
    QDate WDatum;          ///< in: the value date shown; out after OK: the value date entered

    /// What the activation does: the period and posting date labels, the value date in the edit.
    void Vorbereiten();
    /// "&Speichern": the edit's date becomes WDatum and the dialog closes with OK; an invalid text
    /// is refused and the dialog stays open.
    void SpeichernClick();

    QLabel* ZeitraumLabel = nullptr;
    QLabel* BuchungsDatumLabel = nullptr;
    QLineEdit* WDatumEdit = nullptr;
    QPushButton* HeuteBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

/// The one instance (created by the program block).
extern TWDatumDlg* WDatumDlg;

/// Asks for the value date of a posting of house `onr` on `buchungsDatum` through the program's
/// instance (a dialog of its own over `parent` where none exists); after OK `wdatum` holds it.
bool WertDatumFragen(QWidget* parent, int onr, const QDate& buchungsDatum, QDate& wdatum);

} // namespace kovaro
