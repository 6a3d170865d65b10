#pragma once

#include <QDialog>

class QPushButton;

namespace kovaro {

/// "Kovaro Programmaktualisierungs Service": how the program is kept up to date, with the button
/// that opens the download page of the newest service file (hidden while no download page is set).
/// "&Zurück" returns 1; the window keeps its size.
class TServiceForm : public QDialog
{
    Q_OBJECT
public:
    /// `downloadSeite` empty hides the download button.
    explicit TServiceForm(const QString& downloadSeite, QWidget* parent = nullptr);

    QPushButton* DownloadButton = nullptr;
    QPushButton* ZurueckButton = nullptr;
    QPushButton* HilfeButton = nullptr;
};

} // namespace kovaro
