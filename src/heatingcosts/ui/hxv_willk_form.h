#pragma once

#include <QDialog>

class QCheckBox;

namespace kovaro::heating {

/// "Willkommen": the first steps of the exchange with a billing firm.
class THXVWillkForm : public QDialog
{
    Q_OBJECT

public:
    explicit THXVWillkForm(QString settingsDir, QWidget* parent = nullptr);
    QCheckBox* cbGelesen = nullptr;
    void WeiterClick();

private:
    QString m_settingsDir;
};

} // namespace kovaro::heating
