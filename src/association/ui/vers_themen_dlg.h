#pragma once

#include "association/tagesordnung.h"
#include "documents/tx_document.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kovaro {

class TxEditor;
struct AktVersammlungTyp;

/// "Themen": the agenda of the wizard's current meeting as a tree of main points and sub-points,
/// and the shown item's short description, flags and formatted description. Selecting another
/// item saves the shown one; adding, deleting and moving items is committed at once.
class TVersThemenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TVersThemenDlg(const AktVersammlungTyp& akt, QWidget* parent = nullptr);
    ~TVersThemenDlg() override;

    /// Rebuilds the tree from the meeting's items and expands the node at `index` in tree order.
    void TVFuellen(int index);
    /// Shows the item of the selected node, saving the shown one first.
    void TreeView1Change();
    void OKBtnClick();     ///< "&Thema speichern"
    void CancelBtnClick(); ///< "&Fertig"
    void SpeedButton1Click(); ///< up
    void SpeedButton2Click(); ///< down
    void spLoeschenClick();
    void sbThHzfClick();
    void sbUThhzfClick();
    void DBEdit1Exit();
    void DBCheckBox1Click();

    /// Selects the node at `index` in tree order (-1: none).
    void Auswaehlen(int index);
    /// The position of the selected node in tree order; -1 for none.
    [[nodiscard]] int AusgewaehlterIndex() const;
    [[nodiscard]] const QList<ThemaKnoten>& Agenda() const { return m_agenda; }
    [[nodiscard]] const std::optional<Thema>& GezeigtesThema() const { return m_shown; }
    [[nodiscard]] TxDocument& Beschreibung() { return m_doc; }
    [[nodiscard]] TxEditor* Editor() const { return m_editor; }
    /// " Zeile: …   Spalte: …" and " Zeichen: …" as the text's status line shows them.
    [[nodiscard]] QStringList TextStatus() const;
    /// The text of a tree node in tree order.
    [[nodiscard]] QString KnotenText(int index) const;

    QLabel* TitelLabel = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; ///< "Thema nach oben verschieben"
    QToolButton* SpeedButton2 = nullptr; ///< "Thema nach unten verschieben"
    QToolButton* spLoeschen = nullptr;
    QToolButton* sbThHzf = nullptr;
    QToolButton* sbUThhzf = nullptr;
    QLineEdit* DBEdit1 = nullptr; ///< "Kurzbeschreibung"
    QCheckBox* DBCheckBox1 = nullptr; ///< ABSTIMMUNG
    QCheckBox* ImpBeschlBox = nullptr;
    QCheckBox* DoppQualBox = nullptr;
    QFontComboBox* FontBox = nullptr;
    QSpinBox* SizeBox = nullptr;
    QToolButton* BoldBtn = nullptr;
    QToolButton* ItalicBtn = nullptr;
    QToolButton* UnderlineBtn = nullptr;
    QToolButton* LeftBtn = nullptr;
    QToolButton* CenterBtn = nullptr;
    QToolButton* RightBtn = nullptr;
    QToolButton* BulletBtn = nullptr;
    QToolButton* CutBtn = nullptr;
    QToolButton* CopyBtn = nullptr;
    QToolButton* PasteBtn = nullptr;
    QLabel* ZeileLabel = nullptr;
    QLabel* ZeichenLabel = nullptr;
    QPushButton* FertigBtn = nullptr;
    QPushButton* SpeichernBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* baueBaum();
    QWidget* baueThema();
    QWidget* baueFormatLeiste();
    void verbindeFormat();
    /// Writes the shown item from the controls, renews its vote rows' names and commits.
    bool speichern();
    void zeigen(int index);
    /// Closes the shown item without saving.
    void schliessen();
    void toolbarAktualisieren();
    void statusAktualisieren();
    [[nodiscard]] QTreeWidgetItem* knoten(int index) const;
    /// The current node or the selection changed: the selected node's item is shown.
    void knotenGewechselt();
    void verschieben(bool hoch);
    /// Runs a structural change in a unit of work; false after showing an error.
    template <class F>
    bool aendern(const QString& fehler, F&& f);

    int m_onr = 0;
    int m_vernr = 0;
    QString m_titel;
    QList<ThemaKnoten> m_agenda;
    std::optional<Thema> m_shown;
    TxDocument m_doc;
    TxEditor* m_editor = nullptr;
    bool m_toolbarUpdate = false;
    bool m_fuellen = false;
};

} // namespace kovaro
