#pragma once

#include "mainwindow/buchungsansicht_parameter.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QToolButton;

namespace kovaro {

class TBuchungsListe;

/// The choice bar both postings views share: the scope buttons and the view and period combos. A
/// change of either sets the posting dialog's view flag and, while `aktiv` is set, asks for a reload.
class TBuchungsAuswahlLeiste : public QWidget
{
    Q_OBJECT
public:
    /// `mitBeschriftung` puts "Ansicht:" and "Zeitraum:" before the combos (the bookkeeping page).
    TBuchungsAuswahlLeiste(bool mitBeschriftung, QWidget* parent = nullptr);

    [[nodiscard]] buchungsansicht::Auswahl auswahl() const;
    /// Shows a choice without asking for a reload.
    void setAuswahl(const buchungsansicht::Auswahl& auswahl);
    /// [MainBuchansicht] LetztTage, EinfBuch, EinHaus of KOVA.INI.
    void Lesen();
    void Schreiben() const;

    QToolButton* AktHausSpeedButton;
    QToolButton* AlleHausSpeedButton;
    QComboBox* BuchAnsichtComboBox;
    QComboBox* AnzTageBuchCBox;
    /// Set while changes should reload (the picker guard, the page's loaded flag).
    std::function<bool()> aktiv;
    std::function<void()> neuLaden;

private:
    void geaendert(bool scope);
};

/// Page "Buchungen" of the main window's classic style: the choice bar above the recent postings,
/// with "Buchungen" back to the start page.
class TBuchungsansichtSeite : public QWidget
{
    Q_OBJECT
public:
    explicit TBuchungsansichtSeite(QWidget* parent = nullptr);

    QToolButton* BuchAnsichtSpeedButton;
    TBuchungsAuswahlLeiste* leiste;
    TBuchungsListe* liste;
};

} // namespace kovaro
