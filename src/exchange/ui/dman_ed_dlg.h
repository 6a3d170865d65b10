#pragma once

#include "exchange/datev_mandanten.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace kovaro {

/// "Daten Mandant": one DATEV client with its adviser, its target folder and its houses. "&Speichern"
/// commits the client.
class TDManEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDManEdDlg(QWidget* parent = nullptr);
    ~TDManEdDlg() override;

    /// A new client with its defaults; true and its number after "&Speichern".
    bool ExecuteNew(int& nr);
    /// Client `nr`; true after "&Speichern".
    bool ExecuteEdit(int nr);

    /// Moves the selected lines of `von` (from the last down) to the end of `nach`; `alle` moves
    /// every line.
    void MoveSelected(QListWidget* von, QListWidget* nach, bool alle = false);
    void SpeichernClick();

    QTabWidget* Seiten;
    QLineEdit *NameEdit, *ZusatzEdit, *StrEdit, *PlzOrtEdit, *TelEdit, *FaxEdit, *EmailEdit;
    QLineEdit *StbNameEdit, *BeraterNrEdit, *MandantenNrEdit, *SachbearbEdit, *PfadEdit;
    QCheckBox* OnrTextCBox;
    QPushButton *PfadBtn, *SpeichernBtn, *AbbruchBtn;
    QListWidget *FreiListe, *ZugeordnetListe;
    QPushButton *RechtsBtn, *AlleRechtsBtn, *LinksBtn, *AlleLinksBtn;

private:
    QWidget* baueDaten();
    QWidget* baueObjekte();
    void anzeigen();
    void SetButtons();
    void PfadClick();

    DatevMandantDaten m_daten;
};

} // namespace kovaro
