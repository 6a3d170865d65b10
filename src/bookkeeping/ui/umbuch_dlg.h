#pragma once

#include "bookkeeping/bestandsumbuchung.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

class TNumberEdit;

/// "Umbuchung von Bestandskonto auf Bestandskonto": money moved between two asset accounts of the
/// house, e.g. from the bank to the cash box. The posting dialog prepares it, and stores the
/// transfer (`SchreibeBestandsUmbuchung`) when it ends with OK.
class TUmbuchDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TUmbuchDlg(QWidget* parent = nullptr);

    /// KOVA.INI [Voreinstellungen] KauszugNr, read at creation.
    bool MitKAuszugNr = false;

    /// The asset accounts (lines and their BANKEN.NR), "from" preselected with `vonBank`, the date
    /// and voucher number; clears text and amount.
    void Vorbereiten(const QStringList& bankZeilen, const QList<int>& bankNummern, int vonBank, const QDate& datum, int belegNr);
    /// The statement fields for the "to" account.
    void KAuszugZeigen();
    /// "&Umbuchen": the refusals, otherwise OK.
    void UmbuchenClick();
    /// What the dialog holds (the house is the caller's).
    [[nodiscard]] BestandsUmbuchung Umbuchung() const;

    QLineEdit* DatumEdit = nullptr;
    QLineEdit* BelegNrEdit = nullptr;
    QComboBox* VonCBox = nullptr;
    QComboBox* AufCBox = nullptr;
    QComboBox* TextCBox = nullptr;
    TNumberEdit* BetragEdit = nullptr;
    QLabel* KAuszugLabel = nullptr;
    QLineEdit* KAuszugNrEdit = nullptr;
    QLabel* BlattLabel = nullptr;
    QLineEdit* BlattEdit = nullptr;
    QPushButton* UmbuchenBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] int bank(const QComboBox* box) const;
    QList<int> m_bankNummern;
};

} // namespace kovaro
