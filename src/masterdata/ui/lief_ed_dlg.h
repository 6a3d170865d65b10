#pragma once

#include "masterdata/lieferanten.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;

namespace kovaro {

/// Set while the online-banking module or the payment scheduler has the record dialog open: both
/// assignment groups stay hidden then.
extern bool OnlineBankingAktiv;

/// "Kontakt" / "Lieferant": one row of LIEFERAN on three tabs. The caller hands the row over
/// (appended with its new KNR, or read) and releases the dialog after use.
class TLiefEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TLiefEdDlg(QWidget* parent = nullptr);
    ~TLiefEdDlg() override;

    bool Lieferant = false;
    bool OhneZuordnung = false;
    /// The creditor number proposed or loaded, and the last one the check accepted.
    int AltLiefKNR = 0;
    /// After OK in supplier mode: the current link (0 when there is none).
    int ZuordnungONR = 0, ZuordnungKNR = 0, ZuordnungLiefKNR = 0;

    /// "Alle Häuser" and the house list, given by the caller.
    QComboBox* HausCBox = nullptr;
    QPushButton* OKBtn = nullptr;

    /// Shows the row modally; after Accepted `satz` holds what was saved.
    int Bearbeiten(LiefSatz& satz, bool neu);
    /// Fills the fields from `satz` as the dialog's opening does (without showing).
    void Laden(const LiefSatz& satz, bool neu);
    /// The row as the fields hold it now.
    [[nodiscard]] LiefSatz Satz() const;
    [[nodiscard]] bool neu() const { return m_neu; }

    /// Checks the creditor number (supplier mode) and writes a row still being inserted, so that its
    /// number and links exist in the database. False when the check refused.
    bool SaveForAction();

    // --- Steps the tests drive ---------------------------------------------------------------------
    void SpeichernClick();
    void AbbruchClick();
    void ZuordnungHinzufuegen();
    void ZuordnungLoeschen();
    void BriefClick();
    [[nodiscard]] QString ZwischenablageText() const;

    [[nodiscard]] QLineEdit* edit(const QString& feld) const { return m_edits.value(feld); }
    [[nodiscard]] QComboBox* combo(const QString& feld) const { return m_combos.value(feld); }
    [[nodiscard]] QTabWidget* tabs() const { return m_tabs; }
    [[nodiscard]] QTableWidget* zuordnungen() const { return m_links; }
    [[nodiscard]] QGroupBox* buchhaltung() const { return m_buchhaltung; }
    [[nodiscard]] QGroupBox* zuordnenZu() const { return m_zuordnen; }

    /// Runs just before a save is committed; tests make the commit fail here.
    std::function<void()> Festschreiben;
    /// The house picker and the expense-account picker of "Hinzufügen"; tests replace them.
    std::function<std::optional<int>()> HausWaehlen;
    std::function<std::optional<int>(int onr)> KontoWaehlen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildAnschrift();
    QWidget* buildBank();
    QWidget* buildSonstiges();
    QLayout* buildLeiste();
    QLineEdit* addEdit(QGridLayout* grid, int row, int col, const QString& label, const QString& feld, int maxLen);
    QComboBox* addCombo(QGridLayout* grid, int row, int col, const QString& label, const QString& feld, bool editierbar);
    void zuordnungenLesen(int onr = -1, int knr = -1);
    void kategorienFuellen(const QString& waehlen);
    [[nodiscard]] std::optional<int> liefKnrFeld() const;
    void kontaktMenue();
    bool speichernMitCommit(const LiefSatz& satz);

    LiefSatz m_satz = LiefSatz::Neu(0);
    bool m_neu = false;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QComboBox*> m_combos;
    QPlainTextEdit* m_notiz = nullptr;
    QTabWidget* m_tabs = nullptr;
    QGroupBox* m_buchhaltung = nullptr;
    QGroupBox* m_zuordnen = nullptr;
    QGroupBox* m_bankGruppe = nullptr;
    QLabel* m_notizLabel = nullptr;
    QLabel* m_linksLabel = nullptr;
    QTableWidget* m_links = nullptr;
    QPushButton* m_linkNeu = nullptr;
    QPushButton* m_linkWeg = nullptr;
    QPushButton* m_kontoauszug = nullptr;
    QPushButton* m_liste = nullptr;
    QPushButton* m_email = nullptr;
    QToolButton* m_kontakt = nullptr;
    QList<LiefZuordnung> m_zuordnungen;
};

} // namespace kovaro
