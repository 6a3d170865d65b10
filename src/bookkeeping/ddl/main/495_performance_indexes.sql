/* The open items among the settled ones: an account's open items are the rows of its range in
   IX_BUCHUNG_SOLL or IX_BUCHUNG_HABEN that are also in the ranges above and below 0 of this one. */
CREATE INDEX IX_BUCHUNG_OPBETRAG ON BUCHUNG (OPBETRAG);
/* A renumbered account gives its new number to the payments that name it as the counter account
   of the item they paid (KONTEN_AU). */
CREATE INDEX IX_BUCHUNG_KNROP ON BUCHUNG (KNROP);
