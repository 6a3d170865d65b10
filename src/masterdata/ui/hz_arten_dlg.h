#pragma once

#include "masterdata/zahlungsarten.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace kovaro {

/// "Zahlung": one payment kind of a house (name, kind, interval, month, priority and, in Austria,
/// the VAT rates). Lives as long as the house dialog; the house dialog sets the side before each use.
class THZartenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THZartenDlg(QWidget* parent = nullptr);

    bool Residents = true; ///< the side: residents (true) or owners
    /// The kind being edited; after OK what was saved.
    Zahlungsart Art;

    /// A new kind of `haus` after `count` stored ones; true when saved.
    bool NewZahlungsart(int haus, int count);
    /// Edits `Art`, one of `count` kinds of its side; true when saved.
    bool EditZahlungsart(int count);
    /// What showing does: the choices filled from `Art`.
    void Vorbereiten();

    QLineEdit* BezEdit = nullptr;
    QComboBox* ZArtCBox = nullptr;
    QComboBox* SollCBox = nullptr;
    QComboBox* MonatCBox = nullptr;
    QLabel* MonatLabel = nullptr;
    QComboBox* cbDBPrio = nullptr;
    QLabel* PrioLabel = nullptr;
    QWidget* MwstPanel = nullptr;
    QComboBox* GMwstCBox = nullptr;
    QComboBox* PMwstCBox = nullptr;

public Q_SLOTS:
    void SpeichernClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void sollGeaendert();
    void fuellePrioritaeten(int n);
    int m_count = 0;
    bool m_vorbereitet = false;
};

} // namespace kovaro
