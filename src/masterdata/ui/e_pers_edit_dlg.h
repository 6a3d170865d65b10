#pragma once

#include "masterdata/personen.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace kovaro {

/// "Anzahl Personen": one occupant count, new or changed. The list dialog sets the mode and, for a
/// new row, house, account and key before showing it. Rows go into the shared transaction.
class TEPersEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEPersEditDlg(QWidget* parent = nullptr);

    /// New mode for house, account and PTNR (1..3): the date is proposed as the list allows.
    void NeueZeile(int onr, int knr, int ptnr);
    /// Edit mode on a stored row.
    void ZeileBearbeiten(const PersonenZeile& zeile);

    /// "&Speichern": the checks, then the row is written and the dialog closes with OK.
    void SpeichernClick();

    /// A new unit whose occupant count was not entered yet; cleared whenever a row is saved.
    bool* KeinePersonenzahl = nullptr;

    QLineEdit* AnzEdit = nullptr;
    QDateEdit* AbEdit = nullptr;

    [[nodiscard]] const PersonenZeile& Zeile() const { return m_zeile; }

private:
    void zeigen();

    PersonenZeile m_zeile;
};

} // namespace kovaro
