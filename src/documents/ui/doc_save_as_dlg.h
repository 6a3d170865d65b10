#pragma once

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;

namespace kovaro {

class TMain_DM;

/// "Dokumentvorlage speichern als...": name, note and folder of a template. The caller presets the
/// folder and the editor's document name (from which "Bezeichnung:" is proposed) and, after OK,
/// reads the folder, the name (ending in ".txm") and the note; both edits keep their text from one
/// use to the next.
class TDocSaveAsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDocSaveAsDlg(TMain_DM& dm, QWidget* parent = nullptr);

    /// The name without its last extension.
    [[nodiscard]] static QString StripExtension(const QString& name);

    /// Preset by the caller, the chosen folder after OK.
    int Ordner = 0;
    /// The editor's document name; "Bezeichnung:" shows it without its extension.
    QString DocName;

    QLineEdit* Bezeichnung;
    QLineEdit* Zusatz;
    QComboBox* OrdnerBox;

    /// "&Speichern": checks name and folder; closes with OK when both may be used.
    void SpeichernClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMain_DM& m_dm;
    std::vector<int> m_ordnerNummern;
};

} // namespace kovaro
