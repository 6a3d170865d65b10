#pragma once

#include "payments/soll_monatsstatus.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace kovaro {

/// "Status der Sollstellungen": for one month of one year, which houses of the current manager's
/// house list a monthly run has processed ("Ja"/"Nein" under "Sollgestellt"). Created once by its
/// caller and used for each of the caller's twelve months.
class TSSollStateDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSSollStateDlg(QWidget* parent = nullptr);

    /// Fills the dialog for `monat` (1..12) of `jahr` from the month flags of `tabelle` and shows it
    /// modally; the house list is the one of house `hausNr`'s choice box.
    void ShowMonthStatus(int jahr, int monat, SollFlagTabelle tabelle, int hausNr);
    /// What ShowMonthStatus shows, without showing it.
    void Fuellen(int jahr, int monat, SollFlagTabelle tabelle, int hausNr);

    QGroupBox* MonatGroup = nullptr;
    QTreeWidget* HausListe = nullptr;
    QLabel* SollgestelltLabel = nullptr;
    QComboBox* HausCBox = nullptr; ///< hidden: the house list the lines come from
    QPushButton* ZurueckBtn = nullptr;
};

} // namespace kovaro
