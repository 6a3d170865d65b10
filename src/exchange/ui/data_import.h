#pragma once

#include "exchange/adress_import.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;

namespace kovaro {

class DatasetTableModel;
class MemoryDataset;

/// "Assistent: Datenbank importieren": fills the owner address book (Target 1) or the contacts (any
/// other Target) from a delimited text file in seven pages; only finishing on the last page keeps
/// the rows.
class TDataImport : public QDialog
{
    Q_OBJECT
public:
    explicit TDataImport(QWidget* parent = nullptr);
    ~TDataImport() override;

    /// Set by the caller before showing: 1 the owner address book, anything else the contacts.
    int Target = 0;

    enum Seite { Willkommen, Datenquelle, DateiWahl, Format, Zuordnung, Vorschau, Uebernahme };
    [[nodiscard]] int AktSeite() const;

    void WeiterClick();
    void ZurueckClick();
    /// Builds the preview grid from the chosen file and format.
    void ShowPreview();
    /// Imports the whole file into the target (uncommitted) and shows the rows in the result grid.
    void ImportTextFile();
    /// The chosen file: the name edit, taken in the folder shown when it is no full path.
    [[nodiscard]] QString Datei() const;
    /// Shows `ordner` in the folder and file lists.
    void SetOrdner(const QString& ordner);
    [[nodiscard]] const ImportPaarung& Paarung() const { return m_paarung; }
    [[nodiscard]] int ImportierteAnzahl() const;

    QStackedWidget* Seiten;
    QPushButton *AbbruchBtn, *ZurueckBtn, *WeiterBtn, *HilfeBtn, *BeendenBtn;
    // Page "Datenbank auswählen"
    QComboBox *LaufwerkCBox, *FilterCBox;
    QListWidget *OrdnerListe, *DateiListe;
    QLineEdit* DateiEdit;
    QLabel* OrdnerLabel;
    // Page "Format der Textdatei"
    QComboBox *FeldTrennerCBox, *SatzTrennerCBox, *ZeichensatzCBox, *KategorieCBox;
    QLabel* KategorieLabel;
    QTableWidget* VorschauGrid;
    // Page "Felder zuordnen"
    QListWidget *ZielListe, *QuellListe;
    QTreeWidget* PaarListe;
    QPushButton *HinzufuegenBtn, *EntfernenBtn;
    // Page "Vorschau"
    QTableView* ErgebnisGrid;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* baueWillkommen();
    QWidget* baueDatenquelle();
    QWidget* baueDateiWahl();
    QWidget* baueFormat();
    QWidget* baueZuordnung();
    QWidget* baueVorschau();
    QWidget* baueUebernahme();
    void zeigeSeite(int seite);
    void betreteZuordnung();
    void zeigePaarung();
    void fuelleDateien();
    [[nodiscard]] ImportFormat format() const;

    bool m_initialisiert = false;
    QString m_ordner;
    QString m_letzteDatei; ///< the file the pairing lists were filled for
    QStringList m_quellNamen;
    ImportPaarung m_paarung;
    std::unique_ptr<ImportTransaktion> m_transaktion;
    std::unique_ptr<MemoryDataset> m_ergebnis;
    DatasetTableModel* m_ergebnisModell;
};

} // namespace kovaro
