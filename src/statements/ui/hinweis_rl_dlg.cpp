// The notice of a difference between the paid and the booked reserve addition.
#include "statements/ui/hinweis_rl_dlg.h"

#include "foundation/installation.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"

#include <QDesktopServices>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Right alignment and a shared minimum width keep the amounts under each other, digit below digit.
// The label starts empty; Setzen fills it.
QLabel* hinweisBetragLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

// Wrapping lets a long note grow downwards inside its grid column instead of widening the dialog;
// the italics set it apart from the row captions.
QLabel* hinweisLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

} // namespace

// Builds all fixed texts once. The amounts and the account line stay blank until Setzen runs, so
// Execute calls that before showing the dialog.
THinweisRLDlg::THinweisRLDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Überprüfung der Instandhaltungsrücklage "));
    auto* top = new QVBoxLayout(this);

    auto* wichtig = new QLabel(QStringLiteral("Wichtiger Hinweis"), this);
    QFont fw = wichtig->font();
    fw.setBold(true);
    // Scaling the inherited size keeps the heading in proportion to the user's font: 10 points
    // become 13.
    fw.setPointSizeF(fw.pointSizeF() * 1.3);
    wichtig->setFont(fw);
    top->addWidget(wichtig);
    auto* ueber = new QLabel(QStringLiteral("Überprüfung der Instandhaltungsrücklage *"), this);
    QFont fu = ueber->font();
    fu.setBold(true);
    ueber->setFont(fu);
    top->addWidget(ueber);
    KontoLabel = new QLabel(this);
    top->addWidget(KontoLabel);

    auto* grid = new QGridLayout;
    // Only the notes column takes spare width, so captions and amounts stay close together.
    grid->setColumnStretch(2, 1);
    // The four labels must exist before the row table below, which copies their pointers; filled
    // later, it would hand null widgets to the grid.
    SollLabel = hinweisBetragLabel(this);
    IstLabel = hinweisBetragLabel(this);
    GebuchtLabel = hinweisBetragLabel(this);
    DifferenzLabel = hinweisBetragLabel(this);
    struct Zeile
    {
        // UTF-16 literals carry the umlauts to QString::fromUtf16 regardless of the narrow
        // character set. A null note means the row has none.
        const char16_t* text;
        QLabel* betrag;
        const char16_t* hinweis;
    };
    const Zeile zeilen[] = {
        {u"SOLL-Zuführung lt. Wirtschaftsplan:", SollLabel, u"siehe Wipl, 2. Geplante Kosten"},
        {u"IST-Betrag lt. Rücklagen-Anteil Hausgeld:", IstLabel,
         u"Berechnet aus den IST-Hausgeldzahlungen der Eigentümer (IST-Rücklagenanteil, der im Hausgeld enthalten ist)"},
        {u"Bisher gebuchte Zuführung:", GebuchtLabel, nullptr},
        {u"Differenz, die noch zugeführt werden muss:", DifferenzLabel,
         u"Betrag noch zuführen/abführen (Buchen-Fenster-Rücklagen)"},
    };
    int row = 0;
    for (const Zeile& z : zeilen) {
        grid->addWidget(new QLabel(QString::fromUtf16(z.text), this), row, 0);
        grid->addWidget(z.betrag, row, 1);
        // Without a note the third cell stays empty, as in the row of the booked addition.
        if (z.hinweis)
            grid->addWidget(hinweisLabel(QString::fromUtf16(z.hinweis), this), row, 2);
        ++row;
    }
    top->addLayout(grid);

    auto* bgh = new QLabel(QStringLiteral("* Lt. einem aktuellen BGH Urteil müssen in einer Hausgeldabrechnung sowohl der "
                                          "Gesamtbetrag der SOLL Zuführungen lt. Wirtschaftsplan und die IST-Zuführung "
                                          "ausgewiesen werden."),
                           this);
    bgh->setWordWrap(true);
    top->addWidget(bgh);
    auto* urteil = new QLabel(
        QStringLiteral("Abrechnung kann nicht erstellt werden. Die bisher gebuchte Zuführung muss exakt mit dem "
                       "IST-Rücklagenanteil des IST-Hausgelds übereinstimmen. Bitte sicherstellen, dass die geplante "
                       "Zuführung im Wirtschaftsplan (s. Abrechnungen-Wirtschaftsplan Punkt 2) stimmt. Bitte die Differenz "
                       "auf dem Konto \"Zuführung Rücklage\" dieser Rücklagenposition noch buchen."),
        this);
    urteil->setWordWrap(true);
    QFont fv = urteil->font();
    fv.setBold(true);
    urteil->setFont(fv);
    top->addWidget(urteil);

    // Without a session the program directory is passed as an empty string. An empty result hides
    // the link further down.
    const QString pdf = Installation::webPage(Vars ? Vars->ProgDir : QString(), QStringLiteral("Ruecklagenhinweis"));
    // The address is escaped because a quote or ampersand in it would otherwise break the href
    // attribute.
    PdfVerweis = new QLabel(QStringLiteral("<a href=\"%1\">Weitere wichtige Hinweise dazu als PDF im Internet</a>")
                                .arg(pdf.toHtmlEscaped()),
                            this);
    PdfVerweis->setObjectName(QStringLiteral("PdfVerweis"));
    PdfVerweis->setTextFormat(Qt::RichText);
    PdfVerweis->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    PdfVerweis->setVisible(!pdf.isEmpty());
    // QLabel does not open links itself by default but emits linkActivated. The address is
    // captured by value because the local variable is gone by the time the user clicks.
    connect(PdfVerweis, &QLabel::linkActivated, this, [pdf] { QDesktopServices::openUrl(QUrl(pdf)); });
    top->addWidget(PdfVerweis);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    ZurueckBtn = new QPushButton(QStringLiteral("&Zurück"), this);
    // As the default button it also answers Enter, so Enter and Escape both end in reject.
    ZurueckBtn->setDefault(true);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::reject);
    knoepfe->addWidget(ZurueckBtn);
    top->addLayout(knoepfe);
    // The width has to be set first: the height computed below is the one the wrapped texts need
    // at exactly this width.
    setMinimumWidth(700);
    // The wrapped notes need their height at the least width too, which a window's least size
    // does not ask its layout for.
    setMinimumHeight(top->totalHeightForWidth(minimumWidth()));
}

// The difference is paid minus booked; the planned amount is only displayed and does not enter it.
// With 1200 paid and 1000 booked it is 200, still to be added; with 1300 booked it is -100, to be
// taken out again.
void THinweisRLDlg::Setzen(const QString& konto, double ist, double gebucht, double soll)
{
    SollLabel->setText(FormatBetrag(RoundBetrag(soll)));
    IstLabel->setText(FormatBetrag(RoundBetrag(ist)));
    GebuchtLabel->setText(FormatBetrag(gebucht));
    DifferenzLabel->setText(FormatBetrag(ist - gebucht));
    KontoLabel->setText(QStringLiteral("Konto ") + konto);
}

// The labels are filled before exec, which blocks until the dialog closes.
bool THinweisRLDlg::Execute(const QString& konto, double ist, double gebucht, double soll)
{
    Setzen(konto, ist, gebucht, soll);
    return exec() == QDialog::Accepted;
}

// Each call of the returned function builds its own dialog on the stack, so no amounts carry over
// from an earlier notice. The parent is captured as a bare pointer and must outlive the returned
// function.
HinweisRuecklage HinweisRLDlgAbfrage(QWidget* parent)
{
    return [parent](const QString& konto, double ist, double gebucht, double soll) {
        THinweisRLDlg dlg(parent);
        return dlg.Execute(konto, ist, gebucht, soll);
    };
}

} // namespace kovaro
