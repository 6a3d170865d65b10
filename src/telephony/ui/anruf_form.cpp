/*
 * Shows who is calling and fills the call record handed out by state(). The caller's number goes
 * into its label first; showing the window then runs FormShow, which stamps the record, looks the
 * number up and passes the match to fillPage, which reveals the tab for it. A click on the answer
 * button leaves through OnAnnehmen. Tabs and value labels are both found by the page value minus
 * one, so the order of the tabs and the values of CallerPage belong together.
 */
#include "telephony/ui/anruf_form.h"

#include "foundation/main_dm.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro::telephony {

namespace {

// A caption is both the row heading and the key by which fillPage finds the value, so it must
// equal the lookup's field caption character for character, colon included. With the title there
// are twelve rows, without it eleven.
QStringList anrufCaptions(bool withTitle)
{
    QStringList captions = {QStringLiteral("Anrede:"), QStringLiteral("Titel:"),    QStringLiteral("Vorname:"),
                            QStringLiteral("Name:"),   QStringLiteral("Zusatz:"),   QStringLiteral("Straße:"),
                            QStringLiteral("PLZ Ort:"), QStringLiteral("Tel (p):"), QStringLiteral("Tel (g):"),
                            QStringLiteral("Mobil:"),  QStringLiteral("Fax:"),      QStringLiteral("eMail:")};
    if (!withTitle)
        captions.removeAll(QStringLiteral("Titel:"));
    return captions;
}

} // namespace

TAnrufForm::TAnrufForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AnrufForm"));
    setWindowTitle(QStringLiteral("Einkommender Anruf"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    // The connection is fetched at each lookup, not here, so building the form touches no database
    // and the function can still be replaced afterwards.
    Database = []() -> db::Connection& { return MainConnection(); };

    auto* layout = new QVBoxLayout(this);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    layout->addWidget(Label2);

    auto* nummerZeile = new QHBoxLayout;
    nummerZeile->addWidget(new QLabel(QStringLiteral("Nummer des Anrufers:"), this));
    lblNummer = new QLabel(this);
    lblNummer->setObjectName(QStringLiteral("lblNummer"));
    lblNummer->setFont(bold);
    lblNummer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nummerZeile->addWidget(lblNummer, 1);
    btnAnnehmen = new QPushButton(QStringLiteral("Annehmen"), this);
    btnAnnehmen->setObjectName(QStringLiteral("btnAnnehmen"));
    nummerZeile->addWidget(btnAnnehmen);
    layout->addLayout(nummerZeile);

    // Must exist before buildPersonPage runs, which makes it the parent of the new page. The order
    // of the addTab calls fixes the indexes that fillPage computes.
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->addTab(buildPersonPage(CallerPage::Bewohner, anrufCaptions(true)), QStringLiteral("Bewohner"));
    cxPageControl1->addTab(buildPersonPage(CallerPage::Eigentuemer, anrufCaptions(true)), QStringLiteral("Eigentümer"));
    cxPageControl1->addTab(buildPersonPage(CallerPage::Kontakt, anrufCaptions(false)),
                           QStringLiteral("Kontakt/Lieferant"));
    auto* keine = new QWidget(cxPageControl1);
    auto* keineLayout = new QVBoxLayout(keine);
    keineLayout->addWidget(new QLabel(QStringLiteral("Kein Eintrag gefunden!"), keine), 0, Qt::AlignCenter);
    cxPageControl1->addTab(keine, QStringLiteral("Keine Nummer"));
    for (int k = 0; k < 4; ++k)
        cxPageControl1->setTabVisible(k, false);
    cxPageControl1->setMinimumSize(420, 330);
    layout->addWidget(cxPageControl1, 1);

    // OnAnnehmen is tested at the click, so it may be set after construction; while it is empty
    // the button does nothing.
    connect(btnAnnehmen, &QPushButton::clicked, this, [this] {
        if (OnAnnehmen)
            OnAnnehmen();
    });
}

QWidget* TAnrufForm::buildPersonPage(CallerPage page, const QStringList& captions)
{
    auto* widget = new QWidget(cxPageControl1);
    auto* form = new QFormLayout(widget);
    form->setLabelAlignment(Qt::AlignRight);
    // Page 1 fills entry 0 and page 3 entry 2. The labels belong to the page widget; the list only
    // keeps pointers to them for fillPage and fieldText.
    auto& values = m_values[size_t(int(page) - 1)];
    for (const QString& caption : captions) {
        auto* value = new QLabel(widget);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, value);
        values.append({caption, value});
    }
    return widget;
}

void TAnrufForm::setStatus(const QString& text)
{
    Label2->setText(text);
}

void TAnrufForm::setCallerNumber(const QString& text)
{
    lblNummer->setText(text);
}

// A visible window gets no show event from show(), hence the direct call; a hidden one reaches
// FormShow through showEvent. The number must be set before, because the lookup reads it from the
// label.
void TAnrufForm::showCall()
{
    if (isVisible())
        FormShow(); // a new call while the window still shows the last one
    else
        show();
    // Subtracting the window's own centre turns the screen centre into a top left corner: centre
    // (959, 519) and a window of 440 by 420, centre (219, 209), give (740, 310).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    raise();
}

void TAnrufForm::closeCall()
{
    close();
}

void TAnrufForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs for closeCall and for a close by the user alike, so the record says N after both.
void TAnrufForm::closeEvent(QCloseEvent* event)
{
    m_state.Sichtbar = QStringLiteral("N");
    QDialog::closeEvent(event);
}

void TAnrufForm::FormShow()
{
    btnAnnehmen->setText(QStringLiteral("Annehmen"));
    m_state.Sichtbar = QStringLiteral("J");
    for (int k = 0; k < 4; ++k)
        cxPageControl1->setTabVisible(k, false);
    m_state.AnruferNummer = lblNummer->text();
    m_state.AnrufZeit = QDateTime::currentDateTime();
    // Cleared before the lookup, so that a lookup that throws does not leave the previous caller's
    // name beside the new number and time.
    m_state.AnruferName.clear();
    CallerMatch match;
    // A number without a usable value, such as a withheld one, never reaches the database.
    if (CallerNumberValue(lblNummer->text()) == 0) {
        match.name = QStringLiteral("Unbekannter Anrufer");
    } else {
        match = LookupCaller(Database(), lblNummer->text());
    }
    m_state.AnruferName = match.name;
    m_state.Kategorie = match.category;
    fillPage(match);
}

// Relies on FormShow having hidden all tabs: page None returns with none visible, any other page
// reveals exactly one.
void TAnrufForm::fillPage(const CallerMatch& match)
{
    m_page = match.page;
    if (match.page == CallerPage::None)
        return;
    const int tab = int(match.page) - 1;
    if (match.page != CallerPage::KeineNummer) {
        auto& values = m_values[size_t(tab)];
        // Goes by the labels, not by the fields found, so a caption without a field is emptied and
        // keeps nothing of the last caller. Labels of the other pages are left as they were.
        for (const auto& [caption, label] : values) {
            QString text;
            for (const auto& [fieldCaption, value] : match.fields) {
                if (fieldCaption == caption)
                    text = value;
            }
            label->setText(text);
        }
    }
    cxPageControl1->setTabVisible(tab, true);
    cxPageControl1->setCurrentIndex(tab);
}

// The two excluded pages have no entry in m_values, and None would give the index -1. An unknown
// caption gives an empty string.
QString TAnrufForm::fieldText(CallerPage page, const QString& caption) const
{
    if (page == CallerPage::None || page == CallerPage::KeineNummer)
        return {};
    for (const auto& [c, label] : m_values[size_t(int(page) - 1)]) {
        if (c == caption)
            return label->text();
    }
    return {};
}

} // namespace kovaro::telephony
