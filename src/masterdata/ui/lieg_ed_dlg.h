#pragma once

#include "masterdata/geraete.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kovaro {

class PfadLabel;

class TLiegListDlg;

/// Where an appointment or archive record of a piece of equipment is filed.
struct GeraetArchivKontext
{
    int onr = -1;
    int knr = -1; ///< the unit's base account, -1 without a unit
    int geraetNr = 0;
};

/// What the equipment dialogs open in subsystems that connect themselves later. An empty call
/// site leaves its button disabled; none pretends to have done anything.
struct GeraeteCallSites
{
    /// The appointment list (`neu`: a new appointment first) or, where appointments are kept in the
    /// calendar program, that program.
    std::function<void(QWidget* parent, const GeraetArchivKontext& kontext, bool neu)> Termine;
    /// The document archive (`neu`: a new archive record first).
    std::function<void(QWidget* parent, const GeraetArchivKontext& kontext, bool neu)> Nachweise;
    /// The document preview beside the dialog (`TDocPreview`): shows `pfad` (empty: the blank page)
    /// captioned `titel`; `breite` its width.
    std::function<void(QWidget* dialog, const QString& pfad, const QString& titel, int breite)> VorschauZeigen;
    /// Closes the document preview.
    std::function<void()> VorschauSchliessen;
};

/// "Gerätedaten": one record of the equipment register on six pages. A new record exists in the
/// database from "&Neu" on and goes again with "&Abbruch"; photos and documents are stored as soon
/// as they are added, changed or removed.
class TLiegEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TLiegEdDlg(TLiegListDlg* liste, QWidget* parent = nullptr);
    ~TLiegEdDlg() override;

    static GeraeteCallSites& callSites();

    /// Shows the dialog for a new record in the list's house and unit context; its result.
    int NewGeraet();
    /// Shows the dialog for record `nr`; its result.
    int EditGeraet(int nr);

    // --- State --------------------------------------------------------------------------------------
    int KontextOnr = -1;
    int KontextEnr = -1;
    bool NeuesGeraet = false;
    [[nodiscard]] const GeraetSatz& satz() const { return m_satz; }
    [[nodiscard]] const TechDaten& techDaten() const { return m_tech; }

    // --- Steps the controls run; public for the tests -----------------------------------------------
    /// Prepares the pages for the current record (what showing the dialog does).
    void Vorbereiten();
    [[nodiscard]] bool SaveGeraet();
    void AbbruchClick();
    void BaujahrVerlassen();
    void FeldnameAendern(int n);
    void PickKontakt(int rolle);
    void RemoveKontakt(int rolle);
    void HausGeaendert();
    void EinheitGeaendert();
    void DateiNeu(Geraete::DateiArt art);
    void DateiAendern(Geraete::DateiArt art);
    void DateiLoeschen(Geraete::DateiArt art);
    void DateiAndererOrt(Geraete::DateiArt art);
    void VorschauClick();
    void OriginalgroesseClick();
    void ShowFoto();
    void ShowDokument();
    void DruckenClick();

    // --- Questions; tests replace them --------------------------------------------------------------
    std::function<std::optional<QString>(const QString& titel, const QString& vorgabe)> BeschreibungFragen;
    std::function<std::optional<QString>(Geraete::DateiArt art, const QString& vorgabe)> DateiWaehlen;
    std::function<std::optional<QString>()> FeldnameFragen;
    /// The contact list as chooser, standing on `knr`; the number it returns, nothing when cancelled.
    std::function<std::optional<int>(int knr, bool lieferanten)> KontaktWaehlen;
    std::function<void(const QImage& bild, const QString& titel)> Originalgroesse;

    // --- Controls -----------------------------------------------------------------------------------
    QTabWidget* PageControl = nullptr;
    QComboBox* HausCombo = nullptr;
    QComboBox* EinheitCombo = nullptr;
    QLineEdit* BezeichnungEdit = nullptr;
    QPlainTextEdit* NotizEdit = nullptr;
    QLineEdit* ModellEdit = nullptr;
    QLineEdit* SnrEdit = nullptr;
    QLineEdit* KaufdatumEdit = nullptr;
    QComboBox* KategorieCombo = nullptr;
    QLineEdit* BaujahrEdit = nullptr;
    std::array<QLabel*, 12> FreiLabel{};
    std::array<QLineEdit*, 12> FreiEdit{};
    std::array<QLabel*, 5> KontaktLabel{};
    QComboBox* StatusCombo = nullptr;
    QComboBox* EigentumCombo = nullptr;
    QListWidget* DokumenteListe = nullptr;
    PfadLabel* DokumentOrt = nullptr;
    QListWidget* FotoListe = nullptr;
    PfadLabel* FotoOrt = nullptr;
    QLabel* FotoBild = nullptr;
    [[nodiscard]] bool zeigtBild() const { return !m_bild.isNull(); }

protected:
    void done(int r) override;

private:
    QWidget* buildStammSeite();
    QWidget* buildTechSeite();
    QWidget* buildServiceSeite();
    QWidget* buildDateiSeite(Geraete::DateiArt art);
    QWidget* buildTerminSeite();
    QWidget* buildKnoepfe();

    void fuelleEinheiten(int onr, int enr);
    void ladeDateien(Geraete::DateiArt art, int positionId);
    void kontaktZeigen(int rolle);
    void feldUebernehmen();
    [[nodiscard]] std::optional<GeraetDatei> aktDatei(Geraete::DateiArt art) const;
    [[nodiscard]] QListWidget* liste(Geraete::DateiArt art) const;
    [[nodiscard]] GeraetArchivKontext archivKontext() const;
    [[nodiscard]] bool geaendert();
    void vorschauSchliessen();

    TLiegListDlg* m_liste;
    GeraetSatz m_satz;
    TechDaten m_tech;
    GeraetSatz m_satzGeladen;
    TechDaten m_techGeladen;
    std::vector<GeraetDatei> m_fotos, m_dokumente;
    QImage m_bild;
    bool m_vorschauOffen = false;
    int m_alteLinke = 0;
    bool m_guard = false;
};

} // namespace kovaro
