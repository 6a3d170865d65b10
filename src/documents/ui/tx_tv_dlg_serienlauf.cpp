// The editor's serial runs: one printed letter, mail or fax per chosen recipient, with archive
// copies, and in a dunning run the fees and payment overviews per recipient.
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/zahlungsuebersicht_druck.h"
#include "documents/office_converter.h"
#include "documents/serien_versand.h"
#include "documents/serienbrief_daten.h"
#include "documents/tx_formats.h"
#include "documents/txm_format.h"
#include "documents/versand_daten.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/serienbr_splash_form.h"
#include "documents/ui/tx_editor.h"
#include "documents/ui/tx_serien_zustand.h"
#include "documents/ui/tx_tv_dlg.h"
#include "documents/ui/versand_daten_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/safe_file_name.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>

namespace kovaro {

namespace {

/// The merge grid's column with the contact or owner-address number of a row.
constexpr int kSerienNummerSpalte = 190;

QString kovaIniPfad()
{
    return iniPath(QStringLiteral("KOVA.INI"));
}

/// The extension of the filing dialog's format (".DOC", ".DOCX", ".PDF").
QString formatEndung(const TNachweisExpDlg* nw)
{
    if (!nw)
        return QStringLiteral(".PDF");
    const QString text = nw->FormatText().trimmed();
    if (text.startsWith(u'.'))
        return text.toUpper();
    return nw->DateiFormat == txDoc ? QStringLiteral(".DOC") : nw->DateiFormat == txDocx ? QStringLiteral(".DOCX")
                                                                                       : QStringLiteral(".PDF");
}

} // namespace

void TtxTvDlg::serienEinstellungenLesen()
{
    const IniFile ini(kovaIniPfad());
    MahnUmlageBew = !ini.ReadBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTBEWUMLAGE"), false);
    MahnUmlageEig = !ini.ReadBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTEIGUMLAGE"), false);
}

int TtxTvDlg::empfaengerGruppe() const
{
    return AnWenDlg ? AnWenDlg->Werte.EmpfaengerGruppe : 0;
}

TEMailDatenDlg* TtxTvDlg::emailDlg() const
{
    return m_serien->mail.get();
}

TFaxDatenDlg* TtxTvDlg::faxDlg() const
{
    return m_serien->fax.get();
}

TQRDPrWasDlg& TtxTvDlg::zahlungsuebersichtDlg()
{
    if (!m_serien->uebersicht)
        m_serien->uebersicht = std::make_unique<TQRDPrWasDlg>(this);
    return *m_serien->uebersicht;
}

QString TtxTvDlg::pdfAnhangPfad()
{
    // A private folder: the documents folder holds the archive's files, which must stay untouched.
    if (!m_serien->pdfOrdner)
        m_serien->pdfOrdner = std::make_unique<QTemporaryDir>();
    const QString name = m_b.DocName.trimmed();
    return m_serien->pdfOrdner->filePath((name.isEmpty() ? QStringLiteral("dokument") : SafeFileName(name)) +
                                         QStringLiteral(".pdf"));
}

// --- Commands ----------------------------------------------------------------------------------------

void TtxTvDlg::dxBarButtonSDDruckClick()
{
    m_serien->modus = kBerichtDruck;
    SerienVersand();
}

void TtxTvDlg::dxBarButtonSDEMailClick()
{
    if (!m_serien->mail)
        m_serien->mail = std::make_unique<TEMailDatenDlg>(MainConnection(), EMailAbsenderAusVars(), kovaIniPfad(), this);
    m_serien->mail->setNachweisSichtbar(empfaengerGruppe() != 5);
    m_serien->modus = kVersandEMail;
    PdfAnhang = pdfAnhangPfad();
    m_serien->mail->Anhaenge = QStringList{PdfAnhang};
    SerienVersand();
}

void TtxTvDlg::dxBarButtonSDFaxClick()
{
    if (!m_serien->fax)
        m_serien->fax = std::make_unique<TFaxDatenDlg>(MainConnection(), FaxAbsenderAusVars(), kovaIniPfad(), this);
    m_serien->fax->setNachweisSichtbar(empfaengerGruppe() != 5);
    if (m_serien->fax->CBoxAbsender->count() == 0) {
        MsgDlg(QStringLiteral("Faxen nicht möglich. In den Verwalter-Stammdaten wurde noch kein Fax-Server konfiguriert."),
               mtInformation, 0, mbOK);
        return;
    }
    m_serien->modus = kBerichtFax;
    PdfAnhang = pdfAnhangPfad();
    m_serien->fax->Anhaenge = QStringList{PdfAnhang};
    SerienVersand();
}

// --- Preparing a run ---------------------------------------------------------------------------------

void TtxTvDlg::SerienVersand()
{
    TSerienBrForm* g = grid();
    if (!AnWenDlg || !g)
        return;
    TxSerienZustand& z = *m_serien;
    Korrespondenz& k = AnWenDlg->Werte;
    k.BerichtAusgabe = z.modus;
    k.EinzelEmpfaenger = false;
    AnWenDlg->NurAuswahl = false;
    AnWenDlg->HelpContext = 483;
    AnWenDlg->VorlageName = m_b.DocName;
    AnWenDlg->VorlageZusatz = m_b.Zusatz;
    bool ok = false;
    try {
        ok = empfaengerDialog();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Empfänger können nicht gelesen werden."), e);
        return;
    }
    if (!ok || g->rowCount() == 0)
        return;
    z.zeilen = AnWenDlg->Ausgewaehlt();
    z.zeileVorher = std::max(0, g->focusedRow());
    z.werteVorher = WerteAnzeigen();

    if (z.modus != kBerichtDruck) {
        // The composition shows the letter of the first recipient as its attachment.
        g->setFocusedRow(0);
        SetWerteAnzeigen(true);
        refreshKopfFuss();
        TVersandDatenDlg& d = z.modus == kVersandEMail ? static_cast<TVersandDatenDlg&>(*z.mail) : *z.fax;
        const bool pdf = !d.Anhaenge.isEmpty() && d.Anhaenge.first() == PdfAnhang;
        if (pdf) {
            try {
                WriteTxFile(m_b.Dokument, PdfAnhang, txPdf);
            } catch (const TxLoadError& e) {
                MsgDlg(e.text(), mtError, 0, mbOK);
                return;
            }
        }
        d.setEmpfaenger(z.zeilen);
        const bool bestaetigt = z.modus == kVersandEMail ? z.mail->Execute(k.EmpfaengerGruppe) : z.fax->Execute();
        if (pdf)
            QFile::remove(PdfAnhang);
        if (!bestaetigt)
            return;
    }

    z.mahnLauf = AnWenDlg->MahnModus && AnWenDlg->Mahnstufe > 0;
    z.mitUebersicht = false;
    if (z.mahnLauf) {
        z.mahnStufe = AnWenDlg->Mahnstufe;
        AnWenDlg->MahnstufeLauf = z.mahnStufe;
        z.mahnGeb = std::make_unique<TMahnGebStatusDlg>(this, kovaIniPfad());
        const bool umlage = k.EmpfaengerGruppe == 1 ? MahnUmlageBew : MahnUmlageEig;
        if (!umlage) {
            z.mahnGeb->FestbCheckBox->setChecked(false);
            z.mahnGeb->FestbCheckBox->hide();
        }
        if (z.mahnGeb->exec() != QDialog::Accepted)
            return;
        z.wahl = z.mahnGeb->Wahl();
        if (!CheckMahngebuehrKonten())
            return;
        if (AnWenDlg->KauszugCheckBox->isChecked()) {
            TQRDPrWasDlg& u = zahlungsuebersichtDlg();
            u.SetBerichtTyp(QStringLiteral("TKZUeberDlg"));
            u.setWindowTitle(QStringLiteral("Zahlungsübersicht zum Mahnbrief"));
            u.BitBtnVorschau->setEnabled(false);
            u.AufruferModus = true;
            const int r = u.ShowModal();
            u.setWindowTitle(QStringLiteral("Bericht auswählen"));
            u.BitBtnVorschau->setEnabled(true);
            u.AufruferModus = false;
            if (r != mrYes)
                return;
            z.mitUebersicht = true;
            z.uebersichtTage = ZahlungsuebersichtTage(AnWenDlg->MahnTageCBox->currentIndex());
        }
    }
    SerienLauf();
}

bool TtxTvDlg::CheckMahngebuehrKonten()
{
    if (!m_serien->mahnLauf || m_serien->wahl.keine)
        return true;
    return MahngebuehrKontenVorhanden(empfaengerGruppe(), m_serien->zeilen);
}

// --- The run -----------------------------------------------------------------------------------------

void TtxTvDlg::SerienLauf()
{
    TSerienBrForm* g = grid();
    if (!AnWenDlg || !g)
        return;
    TxSerienZustand& z = *m_serien;
    const int modus = z.modus;
    const bool versand = modus != kBerichtDruck;
    const int n = g->rowCount();
    if (z.zeilen.size() != n)
        z.zeilen = AnWenDlg->Ausgewaehlt();
    if (z.mahnLauf && !AnWenDlg->MahnStaendeMerken(z.zeilen))
        return;

    bool archiv = false;
    QString endung = QStringLiteral(".doc");
    if (versand) {
        const TVersandDatenDlg& d = modus == kVersandEMail ? static_cast<const TVersandDatenDlg&>(*z.mail) : *z.fax;
        archiv = d.NachweisErzeugen();
        if (d.Anhaenge.isEmpty())
            endung.clear();
    } else {
        archiv = AnWenDlg->CheckBoxNachweis->isChecked() && AnWenDlg->PanelNachweis->isVisibleTo(AnWenDlg);
        endung = formatEndung(AnWenDlg->nachweisDlg());
    }
    const int typ = NachweisKopieTyp(endung);
    const bool konverter = archiv && !endung.isEmpty() && typ != txPdf;
    // Word's formats need the converter: without it nothing is printed or sent.
    if (konverter && !OfficeConverter::Available()) {
        MsgDlg(OfficeConverter::MissingMessage(TxStreamTypeName(typ)), mtInformation, 0, mbOK);
        return;
    }

    const QString praefix = modus == kBerichtDruck ? QStringLiteral("Drucke ")
                            : modus == kVersandEMail ? QStringLiteral("E-Mail an ")
                                                     : QStringLiteral("Fax an ");
    // Each recipient's values, and the letter as it was afterwards, are no edits to take back.
    const TxVerlaufPause verlauf(m_b.Dokument);
    if (!WerteAnzeigen())
        SetWerteAnzeigen(true);

    // Copies the converter writes go many at a time; a PDF copy is written at once, so that a copy
    // that cannot be written stops the run at its own recipient.
    NachweisKopien kopien(NachweisPfad, konverter ? 200 : 1);
    m_kopien = archiv ? &kopien : nullptr;
    // A serial print is one job with every letter in order; it counts only once the printer took it.
    std::optional<TxDruckAuftrag> auftrag;
    if (!versand)
        auftrag.emplace(m_drucker.get(), m_b.DruckName());
    m_auftrag = auftrag ? &*auftrag : nullptr;
    m_versandt = 0;
    const bool modifiedVorher = m_b.Modified;
    const auto ende = qScopeGuard([this] {
        m_kopien = nullptr;
        m_auftrag = nullptr;
        if (Vars)
            Vars->SmtpStatusListe.clear();
    });
    if (versand)
        Vars->SmtpStatusListe.clear();

    // The archive records of the recipients that were served are kept even when a later recipient
    // fails; those of a print job the printer did not take are not. A dunning run claims its accounts
    // in the same unit before any letter goes out, so that another run leaves them out while this
    // one prints, and commits each claim with its dunning date together with the archive record of
    // its letter.
    std::optional<db::UnitOfWork> einheit;
    if (archiv || z.mahnLauf)
        einheit.emplace(MainConnection());
    QList<TAnWenDlg::MahnAnspruchVorher> ansprueche;
    QList<EmpfaengerKonto> anderswo, geaendert;
    QSet<QPair<int, int>> ausgelassen;
    const auto mahnKonto = [&](int p) { return SerienEmpfaengerNummern(empfaengerGruppe(), z.zeilen.value(p - 1)); };
    const auto auslassen = [&](int p) {
        const EmpfaengerKonto k = mahnKonto(p);
        return z.mahnLauf && ausgelassen.contains({k.onr, k.knr});
    };
    if (z.mahnLauf) {
        QList<EmpfaengerKonto> konten;
        for (int p = 1; p <= n; ++p)
            konten << mahnKonto(p);
        try {
            ansprueche = AnWenDlg->MahnKontenBeanspruchen(*einheit, konten, anderswo, geaendert);
        } catch (const std::exception& e) {
            einheit->rollback();
            Vars->ShowDbError(QStringLiteral("Die Konten der Mahnbriefe können nicht vorgemerkt werden."), e);
            return;
        }
        for (const EmpfaengerKonto& k : anderswo + geaendert)
            ausgelassen.insert({k.onr, k.knr});
    }
    const auto mahnungenAusgelassen = [&] {
        if (!anderswo.isEmpty())
            MsgDlg(MahnAnderswoText(anderswo), mtInformation, 0, mbOK);
        if (!geaendert.isEmpty())
            MsgDlg(MahnGeaendertText(geaendert), mtInformation, 0, mbOK);
    };
    int auszulassen = 0;
    for (int p = 1; p <= n; ++p)
        auszulassen += auslassen(p) ? 1 : 0;
    if (z.mahnLauf && n > 0 && auszulassen == n) {
        // Every letter of the run is left out.
        einheit->rollback();
        mahnungenAusgelassen();
        AnWenDlg->MahnListeNeuLesen();
        return;
    }
    // The accounts and fee texts of a dunning run, in order, for the letters that were produced.
    QList<EmpfaengerKonto> mahnKonten;
    QStringList mahnNamen;
    int fehler = 0;
    int erledigt = 0;
    bool druckFehler = false;
    {
        auto fortschritt = std::make_unique<TSerienbrSplashForm>(n, this);
        fortschritt->setUeberschrift(QStringLiteral("Verarbeitung läuft"));
        fortschritt->LabelStatus->clear();
        fortschritt->show();
        fortschritt->repaint();
        fehler = SerienLaufSchleife(n, praefix, *fortschritt, [&](int p) {
            if (auslassen(p))
                return true; // claimed by another run, which sends its letter
            g->setFocusedRow(p - 1);
            FillSerienFelder();
            refreshKopfFuss();
            bool ok = modus == kVersandEMail ? MailEmpfaenger(p, n, archiv)
                      : modus == kBerichtFax ? FaxEmpfaenger(p, n, archiv)
                                             : DruckeEmpfaenger(p, archiv, n);
            QCoreApplication::processEvents();
            if (z.mahnLauf) {
                const int gruppe = empfaengerGruppe();
                mahnKonten << SerienEmpfaengerNummern(gruppe, z.zeilen.value(p - 1));
                mahnNamen << MahngebuehrNameText(gruppe, *g, p - 1);
                if (ok && z.mitUebersicht)
                    ok = PrintZahlungsuebersicht(zahlungsuebersichtDlg(), mahnKonten.last().onr, mahnKonten.last().knr,
                                                 z.uebersichtTage, QDate::currentDate().addDays(-z.uebersichtTage));
            }
            return ok;
        });
        // Letters that reached the printer or the mail program, in order.
        erledigt = versand ? m_versandt : auftrag->briefe();
        if (auftrag && auftrag->briefe() > 0 && !auftrag->beenden()) {
            erledigt = 0;
            druckFehler = true;
        } else if (auftrag && fehler != 0 && auftrag->briefe() == 0) {
            druckFehler = true;
        }
        if (druckFehler) {
            m_druckFehler = auftrag->fehler();
            kopien.verwerfen();
            if (einheit)
                einheit->rollback();
            einheit.reset();
        } else if (archiv && !kopien.schreiben(MainConnection()) && fehler == 0) {
            fehler = n;
        }
        mahnKonten = mahnKonten.mid(0, erledigt);
        fortschritt->hide();
    }
    // The archive records' unit ends here, with the claims of the letters that went out; the others
    // are given back. Fee and level follow below in units of their own.
    if (einheit) {
        try {
            if (z.mahnLauf) {
                QList<TAnWenDlg::MahnAnspruchVorher> ohneBrief;
                for (const TAnWenDlg::MahnAnspruchVorher& a : std::as_const(ansprueche))
                    if (!std::any_of(mahnKonten.cbegin(), mahnKonten.cend(), [&a](const EmpfaengerKonto& k) {
                            return k.onr == a.konto.onr && k.knr == a.konto.knr;
                        }))
                        ohneBrief << a;
                AnWenDlg->MahnKontenFreigeben(ohneBrief);
            }
            einheit->commit();
        } catch (const std::exception& e) {
            // Nothing of the run is committed then: no fee and no level either.
            Vars->ShowDbError(QStringLiteral("Die Mahndaten der versandten Mahnbriefe können nicht gespeichert werden."), e);
            mahnKonten.clear();
        }
    }
    einheit.reset();

    // A print run tells in the status line how many letters went to which printer; its end brings
    // no message of its own.
    if (!versand)
        m_tx->setHinweis(druckFehler ? QString() : SeriendruckErgebnis(erledigt, n, m_drucker ? m_drucker->Name() : QString(),
                                                                        QTime::currentTime()));
    if (druckFehler) {
        MsgDlg(TxDruckFehlerText(m_b.DocName, m_druckFehler), mtError, 0, mbOK);
    } else if (fehler != 0) {
        MsgDlg(QStringLiteral("Fehler beim Senden von ") + (m_b.DocName.isEmpty() ? QStringLiteral("<unbenannt>") : m_b.DocName),
               mtInformation, 0, mbOK);
        if (!kopien.fehler().isEmpty()) {
            MsgDlg(kopien.fehler(), mtError, 0, mbOK);
        } else if (versand && m_versandt < fehler) {
            // The recipient the run stopped at is named; one whose message went out failed in a
            // later step, which told its own failure.
            const bool fax = modus == kBerichtFax;
            const TVersandDatenDlg& d = fax ? static_cast<const TVersandDatenDlg&>(*z.fax) : *z.mail;
            MsgDlg(VersandLaufFehler(d.Empfaenger().value(fehler - 1), fax, m_versandt, n, Vars->SmtpStatusListe,
                                     Vars->MailOutlook),
                   mtError, 0, mbOK);
        }
    } else if (modus == kBerichtFax) {
        MsgDlg(FaxErfolgText(z.fax->Empfaenger(), z.fax->AbsenderAdresse), mtInformation, 0, mbOK);
    }

    g->setFocusedRow(std::min(z.zeileVorher, std::max(0, n - 1)));
    if (WerteAnzeigen() != z.werteVorher)
        SetWerteAnzeigen(z.werteVorher);
    else
        FillSerienFelder();
    refreshKopfFuss();
    // Showing each recipient's values is no change of the letter.
    setModified(modifiedVorher);

    // A dunning letter that was produced carries its claim and date, and after the question its fee
    // and level; one that was not, none.
    if (z.mahnLauf) {
        mahnungenAusgelassen();
        const int gruppe = empfaengerGruppe();
        const bool umlage = gruppe == 1 ? MahnUmlageBew : MahnUmlageEig;
        AnWenDlg->MahnstandSchreiben(mahnKonten, [&](int i) {
            if (z.wahl.keine)
                return;
            const EmpfaengerKonto& k = mahnKonten[i];
            const std::optional<MahngebuehrKonto> mk = MahngebuehrKontoLesen(MainConnection(), k.onr, k.knr);
            BucheMahngebuehr(*DM_2, z.wahl, k.onr, k.knr, z.mahnStufe, mk ? mk->konto : -1, mk ? mk->schluessel : 0, umlage,
                             mahnNamen.value(i));
        }, true);
        AnWenDlg->MahnListeNeuLesen();
    }
}

// --- Per recipient -----------------------------------------------------------------------------------

QString TtxTvDlg::SaveNachweisDatei(const QString& docName, const QString& stempel, const QString& endung)
{
    const QString name = docName.trimmed().isEmpty() ? QStringLiteral("dokument") : docName;
    return m_kopien ? m_kopien->reservieren(NachweisKopieName(name, stempel, endung)) : QString();
}

QString TtxTvDlg::SaveNachweisDoc(const QString& stempel)
{
    return SaveNachweisDatei(m_b.DocName, stempel, QStringLiteral(".doc"));
}

bool TtxTvDlg::serienEmpfaenger(int p, int n, bool archiv, const TxPagePainter& seiten)
{
    (void)n;
    TSerienBrForm* g = grid();
    if (!archiv || !m_kopien || !g)
        return true;
    const int gruppe = empfaengerGruppe();
    const QString zeile = m_serien->zeilen.value(p - 1);
    const QString nummer = g->text(p - 1, kSerienNummerSpalte);
    const QDateTime jetzt = QDateTime::currentDateTime();
    AutoNachweis satz = VersandNachweis(gruppe, zeile, nummer.toInt(), QString(), QString(), QString(), 0, jetzt);
    const TNachweisExpDlg* nw = AnWenDlg ? AnWenDlg->nachweisDlg() : nullptr;
    if (nw) {
        satz.datum = nw->Datum();
        satz.betreff = nw->Betreff();
        satz.bemerkung = nw->Bemerkung();
        satz.ordner = nw->OrdnerNr;
    } else {
        satz.betreff = m_b.DocName;
        satz.bemerkung = m_b.Zusatz;
    }
    const QString endung = formatEndung(nw);
    const QString pfad = SaveNachweisDatei(m_b.DocName, NachweisStempel(SerienEmpfaengerKennung(gruppe, zeile, nummer), jetzt), endung);
    return m_kopien->hinzufuegen(MainConnection(), m_b.Dokument, pfad, NachweisKopieTyp(endung), satz, &seiten);
}

bool TtxTvDlg::MailEmpfaenger(int p, int n, bool archiv)
{
    TEMailDatenDlg& d = *m_serien->mail;
    TSerienBrForm* g = grid();
    const int row = g->focusedRow();
    SerienPlatzhalterFuellen(d.Text().Body(), [g, row](int spalte) { return g->text(row, spalte); });
    const QString body = d.Text().PlainText();
    const bool pdf = !d.Anhaenge.isEmpty() && d.Anhaenge.first() == PdfAnhang;
    const auto loeschen = qScopeGuard([&] {
        if (pdf)
            QFile::remove(PdfAnhang);
    });
    if (pdf && !pdfAnhangSchreiben())
        return false;
    if (!VersandAnEmpfaenger(d, false, p, n, d.Betreff(), body, d.Anhaenge))
        return false;
    ++m_versandt;
    if (!archiv)
        return true;
    const int gruppe = empfaengerGruppe();
    const QString zeile = d.Empfaenger().value(p - 1);
    const QString nummer = g->text(p - 1, kSerienNummerSpalte);
    const QDateTime jetzt = QDateTime::currentDateTime();
    const AutoNachweis satz = VersandNachweis(gruppe, zeile, nummer.toInt(), d.Betreff(), body, QString(), d.OrdnerNr, jetzt);
    if (d.Anhaenge.isEmpty()) {
        NachweisAutomatischAnlegen(MainConnection(), satz);
        return true;
    }
    const QString pfad = SaveNachweisDoc(NachweisStempel(SerienEmpfaengerKennung(gruppe, zeile, nummer), jetzt));
    return m_kopien->hinzufuegen(MainConnection(), m_b.Dokument, pfad, txDoc, satz);
}

bool TtxTvDlg::pdfAnhangSchreiben()
{
    try {
        WriteTxFile(m_b.Dokument, PdfAnhang, txPdf);
        return true;
    } catch (const TxLoadError& e) {
        Vars->SmtpStatusListe << e.text();
        return false;
    }
}

bool TtxTvDlg::FaxEmpfaenger(int p, int n, bool archiv)
{
    TFaxDatenDlg& d = *m_serien->fax;
    TSerienBrForm* g = grid();
    const bool pdf = !d.Anhaenge.isEmpty() && d.Anhaenge.first() == PdfAnhang;
    const auto loeschen = qScopeGuard([&] {
        if (pdf)
            QFile::remove(PdfAnhang);
    });
    if (pdf && !pdfAnhangSchreiben())
        return false;
    if (!VersandAnEmpfaenger(d, true, p, n, QString(), QString(), d.Anhaenge))
        return false;
    ++m_versandt;
    if (!archiv)
        return true;
    const int gruppe = empfaengerGruppe();
    const QString zeile = d.Empfaenger().value(p - 1);
    const QString nummer = g->text(p - 1, kSerienNummerSpalte);
    const QDateTime jetzt = QDateTime::currentDateTime();
    AutoNachweis satz = VersandNachweis(gruppe, zeile, nummer.toInt(), QStringLiteral("Fax an ") + zeile,
                                        QStringLiteral("Fax"), QString(), d.OrdnerNr, jetzt);
    if (d.Anhaenge.isEmpty()) {
        NachweisAutomatischAnlegen(MainConnection(), satz);
        return true;
    }
    const QString pfad = SaveNachweisDoc(NachweisStempel(SerienEmpfaengerKennung(gruppe, zeile, nummer), jetzt));
    // The transient attachment is gone after the fax; the remark names the copy kept in the archive.
    satz.bemerkung = pfad + QStringLiteral(" gefaxt (siehe Vorschau)");
    return m_kopien->hinzufuegen(MainConnection(), m_b.Dokument, pfad, txDoc, satz);
}

} // namespace kovaro
