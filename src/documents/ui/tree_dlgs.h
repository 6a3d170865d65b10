#pragma once

#include "documents/ordner_baum.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kovaro {

/// Fills a tree view with the folder tree: the node's data (Qt::UserRole) is its `NR`; expanded.
void FillOrdnerTree(QTreeWidget* tree, const QList<OrdnerKnoten>& baum);
/// Node `pos` of a tree in the order it shows fully expanded (parents before children); nullptr
/// beyond the end. Position i of a dialog's tree is position i + 1 of its host's.
[[nodiscard]] QTreeWidgetItem* OrdnerItemAt(QTreeWidget* tree, int pos);
[[nodiscard]] int OrdnerItemPos(QTreeWidget* tree, const QTreeWidgetItem* item);

/// "Neu": asks for the names of a new main group and its first folder, or of a new folder of a
/// group. "Anlegen" gives Yes in the group mode and OK in the folder mode.
class TTree_NeuDlg : public QDialog
{
    Q_OBJECT
public:
    enum class Modus { Hauptgruppe, Ordner };
    explicit TTree_NeuDlg(QWidget* parent = nullptr);

    int TreeArt = 1;
    int StartIndex = 0;

    /// Shows only the group box of the mode; `gruppe` names the group a folder goes into.
    void setModus(Modus modus, const QString& gruppe = {});

    QLineEdit* HauptgruppeEdit = nullptr; ///< "Neue Hauptgruppe:"
    QLineEdit* GruppenOrdnerEdit = nullptr; ///< "Neuer Ordner:" of the group mode
    QLineEdit* OrdnerEdit = nullptr;        ///< "Neuer Ordner:" of the folder mode
    QLabel* InHauptgruppeLabel = nullptr;

private:
    void AnlegenClick();

    Modus m_modus = Modus::Hauptgruppe;
    QGroupBox* m_gruppeBox = nullptr;
    QGroupBox* m_ordnerBox = nullptr;
    QPushButton* m_hilfe = nullptr;
};

/// "Umbenennen": renames groups and folders in the table and in the host's tree, and stays open.
class TTree_RenameDlg : public QDialog
{
    Q_OBJECT
public:
    TTree_RenameDlg(db::Connection& conn, kovaro::TreeArt art, QTreeWidget* host, QWidget* parent = nullptr);

    int StartIndex = 0;
    /// Builds the tree and selects node StartIndex.
    void prepare();

    QTreeWidget* Tree = nullptr;
    QLabel* AktuellLabel = nullptr;
    QLineEdit* NameEdit = nullptr;

    void UmbenennenClick();

private:
    void showSelected();

    db::Connection& m_conn;
    kovaro::TreeArt m_art;
    QTreeWidget* m_host;
};

/// "Verschieben": picks the folder the records of the host's folder move into.
class TTree_VerschiebenDlg : public QDialog
{
    Q_OBJECT
public:
    TTree_VerschiebenDlg(db::Connection& conn, kovaro::TreeArt art, QWidget* parent = nullptr);

    int StartIndex = 0;
    void prepare();
    /// The target's position in the dialog's tree.
    [[nodiscard]] int ZielIndex() const;

    QTreeWidget* Tree = nullptr;
    QLabel* VonLabel = nullptr;
    QLabel* LabelInArchiv = nullptr;

    void VerschiebenClick();

private:
    db::Connection& m_conn;
    kovaro::TreeArt m_art;
};

} // namespace kovaro
