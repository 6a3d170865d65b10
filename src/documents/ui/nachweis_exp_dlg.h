#pragma once

#include "documents/ordner_baum.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class QWidget;

namespace kovaro {

/// "Nachweis": how the archive records of a run that produces documents are written (folder, file
/// format, date, subject, note, processor and, where the caller offers it, the portal release).
class TNachweisExpDlg : public QDialog
{
    Q_OBJECT
public:
    /// `bearbeiter`: the processors' names (`STATUS.TERMBEAR`); `ini`: the KOVA.INI to keep the
    /// last choices in.
    TNachweisExpDlg(db::Connection& conn, const QStringList& bearbeiter, const QString& ini, QWidget* parent = nullptr);
    ~TNachweisExpDlg() override;

    /// Heading for `anzahl` recipients, subject and note preset, shown modally; true after "&Weiter".
    bool Execute(const QString& betreff, const QString& bemerkung, int anzahl);

    int OrdnerNr = 0;
    int DateiFormat = 9;
    [[nodiscard]] QString FormatText() const;
    [[nodiscard]] QDate Datum() const;
    [[nodiscard]] QString Wochentag() const;
    [[nodiscard]] QString Betreff() const;
    [[nodiscard]] QString Bemerkung() const;
    [[nodiscard]] QString Bearbeiter() const;
    [[nodiscard]] bool Veroeffentlichen() const;

    /// What callers may change before showing.
    void setPortalSichtbar(bool on);
    void setTexteNurLesen(bool on);
    void setFormatSichtbar(bool on);

    QComboBox* OrdnerCombo = nullptr;
    QComboBox* FormatCombo = nullptr;
    QComboBox* BearbeiterCombo = nullptr;
    QDateEdit* DatumEdit = nullptr;
    QLabel* WochentagLabel = nullptr;
    QLineEdit* BetreffEdit = nullptr;
    QPlainTextEdit* BemerkungEdit = nullptr;
    QCheckBox* PortalCheck = nullptr;
    QLabel* UeberschriftLabel = nullptr;

    void WeiterClick();

private:
    QWidget* m_formatPanel = nullptr;
    QList<OrdnerWahl> m_ordner;
    QString m_ini;
};

/// "Nachweis als neuen Termin übernehmen": the date and time of the appointment made from a record.
class TNachweisInTerminDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNachweisInTerminDlg(QWidget* parent = nullptr);
    void setBetreff(const QString& betreff);
    QLabel* BetreffLabel = nullptr;
    QDateEdit* DatumEdit = nullptr;
    QTimeEdit* ZeitEdit = nullptr;
};

} // namespace kovaro
