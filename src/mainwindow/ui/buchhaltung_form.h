#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QToolButton;

namespace kovaro {

class TBuchungsAuswahlLeiste;
class TBuchungsListe;

/// "Buchhaltung": the ribbon tab's embedded page with the latest postings of the current house or of
/// all houses, view and period choice and a house selector. It lives while its tab is shown; the
/// main window fills the house selector and then sets the loaded flag.
class TBuchhaltungForm : public QWidget
{
    Q_OBJECT
public:
    explicit TBuchhaltungForm(QWidget* parent = nullptr);
    ~TBuchhaltungForm() override;

    /// Fills the house selector (`TDM_2.FillHausList`) on the current house; the loaded flag stays as
    /// it is.
    void FillHausList();
    /// Reads [MainBuchansicht], sets the shared flags and the loaded flag, and loads the list unless
    /// it is open.
    void ShowPage();
    /// Loads the list for the choice shown (nothing while not loaded).
    void LoadList();
    /// Writes [MainBuchansicht] (closing and destroying both do).
    void SaveSettings() const;
    /// The house selector's change: the chosen house becomes current.
    void HausCBoxChange();
    /// "Erweiterte Haus-Auswahl": the shared house picker, then the same as a change.
    void HausSpeedButtonClick();

    [[nodiscard]] bool loaded() const { return m_loaded; }
    void setLoaded(bool on) { m_loaded = on; }
    [[nodiscard]] TBuchungsListe* liste() const { return m_liste; }
    [[nodiscard]] TBuchungsAuswahlLeiste* leiste() const { return m_leiste; }
    [[nodiscard]] QComboBox* HausCBox() const { return m_hausCBox; }

    /// Makes the house current in the main window (its header and menus, `TMain.LoadAktHaus`, and
    /// the house list of the ribbon's selection).
    std::function<void(int onr)> HausGewaehlt;
    /// The main window's "Buchung ändern" for the focused posting.
    std::function<void()> BuchungAendern;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void hausWaehlen(int onr);

    TBuchungsAuswahlLeiste* m_leiste;
    TBuchungsListe* m_liste;
    QComboBox* m_hausCBox;
    QToolButton* m_hausButton;
    bool m_loaded = false;
};

} // namespace kovaro
