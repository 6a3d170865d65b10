#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kovaro {

/// "Datenimport aus früheren Kovaro Versionen": asks for the folder of the previous version's data
/// and keeps the dialog open until it holds some.
class TImpPfadDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TImpPfadDlg(QWidget* parent = nullptr);

    /// True after "&Weiter" with a folder that holds old data; Ordner and Version tell what was found.
    bool Execute();
    void WeiterClick();

    [[nodiscard]] const QString& Ordner() const { return m_ordner; }
    [[nodiscard]] int Version() const { return m_version; }

    QLineEdit* PfadEdit;
    QPushButton *DurchsuchenBtn, *WeiterBtn;

private:
    void DurchsuchenClick();

    QString m_ordner;
    int m_version = -1;
};

} // namespace kovaro
