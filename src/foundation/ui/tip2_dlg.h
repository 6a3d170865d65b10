#pragma once

#include <QDialog>

class QCheckBox;

namespace kovaro {

/// "EMail Newsletter": the tip that recommends the free e-mail newsletter; the caller reads
/// whether it should not be shown again.
class TTip2Dlg : public QDialog
{
    Q_OBJECT
public:
    /// The newsletter page the tip's button opens.
    static const QString NewsletterUrl;

    explicit TTip2Dlg(QWidget* parent = nullptr);

    QCheckBox* CheckBox1; ///< "Diesen Tipp nicht mehr automatisch anzeigen"
};

} // namespace kovaro
