/* The open items of an account: its rows with an open amount above or below 0 are two short ranges
   of these, where IX_BUCHUNG_SOLL and IX_BUCHUNG_HABEN hold every settled item of the account too. */
CREATE INDEX IX_BUCHUNG_OPSOLL ON BUCHUNG (ONRSOLL, KSOLL, OPBETRAG);
CREATE INDEX IX_BUCHUNG_OPHABEN ON BUCHUNG (ONRHABEN, KHABEN, OPBETRAG);
/* A renumbered account gives its new number to the payments that name it as the counter account
   of the item they paid (KONTEN_AU). */
CREATE INDEX IX_BUCHUNG_KNROP ON BUCHUNG (KNROP);
/* The open items of every house (OFFENE_POSTEN_LISTE): settled items have 0 and payments no open
   amount, so the ranges above and below 0 hold only what is open. */
CREATE INDEX IX_BUCHUNG_OPBETRAG ON BUCHUNG (OPBETRAG);
CREATE INDEX IX_SPLITBUCH_OPBETRAG ON SPLITBUCH (OPBETRAG);
/* The VAT rates of a house's postings, highest first (a statement run's rate table): one descent
   per rate instead of reading and sorting every posting of the house. */
CREATE DESCENDING INDEX IX_BUCHUNG_SOLL_MWST ON BUCHUNG (ONRSOLL, MWST);
