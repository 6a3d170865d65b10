#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kovaro {

class TAnWenDlg;
class TMain;

/// The context of a letter: house, unit, template (−1: the template archive asks), contact, owner
/// address and the owner and resident accounts (−1 where not given).
struct BriefKontext
{
    int onr = -1;
    int enr = -1;
    int vorlage = -1;
    int kontaktKnr = -1;
    int eigNr = -1;
    int eigKnr = -1;
    int bewKnr = -1;
    int mahnstufe = 0;
    /// The external word processor's document (a recent entry), empty for the folder choice.
    QString dokument;
    /// The caller wrote the mail-merge data source itself.
    bool datenVorbereitet = false;
};

/// `TTVWasDlg.StartLetter`: the letter with the external word processor at `pfad`, with the
/// recipient dialog prepared by the caller. Installed with the external word processor; while it
/// is empty a letter with the external word processor says that it is not available yet.
std::function<void(TAnWenDlg& anWen, const QString& pfad, const BriefKontext& brief)>& ExterneTextverarbeitungStart();

/// Writes a letter to recipient group `gruppe` (1 residents … 5 owner addresses): the built-in
/// editor with `TtxTvDlg::EditLetter`, or the external word processor, as the settings say.
/// `vorbereiten` sets what the caller knows on the recipient dialog before either starts.
void BriefSchreiben(QWidget* parent, int gruppe, const BriefKontext& brief,
                    const std::function<void(TAnWenDlg&)>& vorbereiten = {});

/// Connects the letter commands and buttons of the main window, the unit and house dialogs, the
/// owner address book, the contacts, the lists page, the dunning list and the increase runs.
void ConnectBriefe(TMain& main);
/// The same for every caller outside the main window; `fenster` the parent of the letters started
/// from the lists page, the dunning list and the increase runs.
void InstallBriefAufrufe(QWidget* fenster);

} // namespace kovaro
