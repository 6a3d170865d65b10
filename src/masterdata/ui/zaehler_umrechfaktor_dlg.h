#pragma once

#include "foundation/db/db_value.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kovaro {

class RecordDataset;

/// "Umrechnungsfaktor": the conversion factor ZUMRECHn of one meter in the readings row the
/// readings dialog edits. "&Speichern" leaves the value in the row, which is stored with it;
/// "Für alle Wohnungen dieses Objekts übernehmen" writes it into every other meter row of the house.
class TZaehler_UmrechfaktorDlg : public QDialog
{
    Q_OBJECT
public:
    TZaehler_UmrechfaktorDlg(RecordDataset& wz, int meter, const QString& wohnung, const QString& zaehlerCaption,
                             QWidget* parent = nullptr);

    /// The typed factor when it is a number above 0; otherwise the message, and nothing.
    [[nodiscard]] std::optional<db::Decimal> CheckFactor();
    void SpeichernClick();
    void FuerAlleClick();
    void AbbruchClick();

    QLineEdit* FaktorEdit = nullptr;
    QLabel* LabelWohnung = nullptr;

protected:
    void reject() override;

private:
    RecordDataset& m_wz;
    int m_meter;
    db::DbValue m_gemerkt;
};

} // namespace kovaro
