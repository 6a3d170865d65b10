#pragma once

#include <QDialog>

namespace kovaro {

/// "Voreinstellungen" at the first start: tells the user that his own manager data come next, that
/// the start can be protected by a password, and that each manager works on his own houses.
/// Only "&Weiter" closes it.
class TPasswFirstDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TPasswFirstDlg(QWidget* parent = nullptr);

public Q_SLOTS:
    /// Escape and the window's close do nothing: the window has no close button.
    void reject() override {}
};

} // namespace kovaro
