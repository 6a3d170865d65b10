#pragma once

#include "documents/archiv_liste.h"
#include "documents/archiv_satz.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QWidget;

namespace kovaro {

class PfadLabel;

class TDocPreview;

/// "Dokument und Nachweis": one archive record with its assignment, document, folder and the
/// release of the document for the portal. It copies the choice lists of the archive list, works
/// on one record (a new one after InitNewNachweis, an existing one after EditNachweis) and writes
/// it with the portal transition when "&Speichern" passes its checks.
class TNWDlg : public QDialog
{
    Q_OBJECT
public:
    /// `listeSichtbar`: the archive list is shown (the folder box is hidden then).
    TNWDlg(const NwAuswahlListen& listen, bool listeSichtbar, QWidget* parent = nullptr);
    ~TNWDlg() override;

    // --- Inputs -------------------------------------------------------------------------------------
    int PresetFolderNr = 0;
    bool FromReportExport = false;
    QString PresetDokument;
    QString PresetBetreff;
    std::optional<int> PresetGNR;

    /// A new record filled by the list's assignment mode (or the report export's file).
    void InitNewNachweis();
    /// Opens record `nr`; false when it is gone.
    bool EditNachweis(int nr);
    [[nodiscard]] int nr() const { return m_satz.nr(); }
    [[nodiscard]] const ArchivSatz& satz() const { return m_satz; }

    /// `TNWDlg.FillEinheiten`: refills `einheit` for house `onr` (−1 "<alle>") with "<alle>"
    /// selected; `konten` gets the accounts. Returns the house kind.
    static int FillEinheiten(QComboBox* einheit, int onr, QList<int>& konten);

    /// The file dialog of "&Neu auswählen"; Qt's unless replaced (the tests answer with a path).
    std::function<QString(const QString& startOrdner)> DateiWaehlen;

    void SpeichernClick();
    void NeuAuswaehlenClick();
    void EntfernenClick();
    void VorschauClick();
    /// "Das Dokument im Internet veröffentlichen" toggled by the user.
    void PortalCheckClick(bool an);

    QDateEdit* DatumEdit = nullptr;
    QLabel* WotagLabel = nullptr;
    QTimeEdit* ZeitEdit = nullptr;
    QLineEdit* BetreffEdit = nullptr;
    QPlainTextEdit* BemerkungEdit = nullptr;
    QComboBox* BearbCBox = nullptr;
    QComboBox* HausCBox = nullptr;
    QPushButton* HausAuswBtn = nullptr;
    QComboBox* EinheitCBox = nullptr;
    QWidget* EigKontaktPanel = nullptr;
    QComboBox* EigCBox = nullptr;
    QComboBox* KontaktCBox = nullptr;
    QGroupBox* ArchivBox = nullptr;
    QComboBox* OrdnerCBox = nullptr;
    QGroupBox* PortalBox = nullptr;
    QCheckBox* PortalCheck = nullptr;
    QLineEdit* PortalNameEdit = nullptr;
    QLabel* ZielLabel = nullptr;
    QRadioButton* EigentuemerRadio = nullptr;
    QRadioButton* BewohnerRadio = nullptr;
    QLabel* KategorieLabel = nullptr;
    QComboBox* KategorieCBox = nullptr;
    PfadLabel* DokumentLabel = nullptr; ///< the document's path, its middle left out where too long
    QPushButton* NeuAuswaehlenBtn = nullptr;
    QPushButton* EntfernenBtn = nullptr;
    QPushButton* VorschauBtn = nullptr;

protected:
    void done(int r) override;

private:
    void baueFelder(QWidget* links);
    void bauePortal(QWidget* rechts);
    void zeigeSatz();
    void hausGewaehlt();
    void fuelleKategorien(int ziel, const QString& kategorie);
    void portalSichtbarkeit();
    void dokumentAnzeigen();
    void bearbeiterVerlassen();
    [[nodiscard]] int hausNr() const;
    [[nodiscard]] int ziel() const;
    void setzeZiel(int ziel);

    NwAuswahlListen m_listen;
    bool m_listeSichtbar = false;
    ArchivSatz m_satz;
    PortalStand m_alt;
    int m_hausArt = 2;
    int m_ziel = kZielKeins;
    std::array<QString, 3> m_letzteKategorie;
    QList<int> m_einheitKonten;
    QList<int> m_ordnerNummern;
    bool m_fuellt = false;
    QPointer<TDocPreview> m_vorschau;
};

} // namespace kovaro
