#pragma once

#include "foundation/managers.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace kovaro {

/// "Stammdaten Verwalter": one manager's name and address, bank data, start password, mail by the
/// desktop mail client or directly over SMTP (with a test mail) and the fax-by-mail gateway.
class TVerwDatenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TVerwDatenDlg(QWidget* parent = nullptr);

    /// Shows the dialog on `record` (a row not yet stored when `isNew`). Accepted when saved and
    /// committed (`record` then holds what was saved); Rejected otherwise.
    int Edit(ManagerRecord& record, bool isNew);

    /// The bank directory (bookkeeping subsystem): presets bank name and sort code, true when the
    /// user chose a bank. Without one the "L&iste" button is disabled.
    static inline std::function<bool(QWidget* parent, QString& bank, QString& blz)> BankDirectory;
    /// The bank-code table (bookkeeping subsystem): the name of the bank of a typed sort code into
    /// `bank`, asking before it replaces another name; true when it did. Without it the name stays.
    static inline std::function<bool(const QString& blz, QString& bank)> BankNameZurBlz;

    // The controls, for tests. Text fields are named by their column ("VERWNAME", "MAILPASSWORT").
    QLineEdit* field(const QString& column) const { return m_fields.value(column); }
    QTabWidget* pages() const { return m_pages; }
    QRadioButton* rbOutlook() const { return m_rbOutlook; }
    QRadioButton* rbDirekt() const { return m_rbDirekt; }
    QRadioButton* kennwortRadio() const { return m_rbKennwort; }
    QRadioButton* keinKennwortRadio() const { return m_rbKeinKennwort; }
    QPushButton* kennwortButton() const { return m_kennwortButton; }
    QPushButton* testMailButton() const { return m_testMail; }
    QComboBox* loginBox() const { return m_login; }
    QCheckBox* outlookStartBox() const { return m_outlookStart; }
    QWidget* smtpPanel() const { return m_smtpPanel; }

public Q_SLOTS:
    void SpeichernClick();
    void AbbruchClick();
    void TestMailClick();
    void KennwortClick();
    void ListeClick();
    void BlzLoeschenClick();
    /// Leaving the sort code: the bank's name from the bank-code table.
    void BlzVerlassen();
    /// Escape and the window's close: asks whether unsaved changes are to be kept.
    void reject() override;

protected:
    void done(int result) override;

private:
    void load(const ManagerRecord& r);
    [[nodiscard]] ManagerRecord current() const;
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] bool post(const ManagerRecord& r);
    void showDirect(bool direct);
    void showLogin();
    void refuse(const QString& text, QWidget* focus, bool toFirstPage);

    /// The global mail settings a test mail changes, kept to put them back on cancel.
    struct MailSettings
    {
        bool outlook, login;
        QString mail, server, user;
        int port, kontoVerwalter;
        std::optional<QString> password;
    };
    [[nodiscard]] static MailSettings globalMailSettings();
    static void setGlobalMailSettings(const MailSettings& s);

    QHash<QString, QLineEdit*> m_fields;
    QTabWidget* m_pages;
    QRadioButton *m_rbKennwort, *m_rbKeinKennwort, *m_rbOutlook, *m_rbDirekt;
    QPushButton *m_kennwortButton, *m_testMail, *m_liste;
    QComboBox* m_login;
    QCheckBox* m_outlookStart;
    QWidget* m_smtpPanel;
    QWidget* m_loginFields;

    ManagerRecord m_original;
    QString m_hash; ///< WBZPW of the row being edited
    bool m_isNew = false;
    bool m_saved = false;
    bool m_eventsOn = false;
    std::optional<MailSettings> m_beforeTestMail;
};

} // namespace kovaro
