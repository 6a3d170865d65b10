/* The class-22 ledger account of a reserve bank account follows its row: a new name is the
   account's name, and a deleted row takes its account along. The list deletes only rows without
   postings; an account that has postings after all stays, since deleting an account deletes its
   postings. */

SET TERM ^ ;
CREATE TRIGGER RUECKBKT_AU FOR RUECKBKT AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.KNR IS NOT NULL AND NEW.BEZ IS DISTINCT FROM OLD.BEZ) THEN
    UPDATE KONTEN SET KBEZ = NEW.BEZ WHERE ONR = NEW.ONR AND KNR = NEW.KNR AND KKLASSE = 22;
END^

CREATE TRIGGER RUECKBKT_AD FOR RUECKBKT AFTER DELETE POSITION 0 AS
BEGIN
  IF (OLD.KNR IS NULL) THEN
    EXIT;
  IF (EXISTS (SELECT 1 FROM BUCHUNG WHERE ONRSOLL = OLD.ONR AND KSOLL = OLD.KNR)
      OR EXISTS (SELECT 1 FROM BUCHUNG WHERE ONRHABEN = OLD.ONR AND KHABEN = OLD.KNR)) THEN
    EXIT;
  DELETE FROM KONTEN WHERE ONR = OLD.ONR AND KNR = OLD.KNR AND KKLASSE = 22;
END^

/* The postings on the reserve bank accounts of one reserve position of a house whose posting
   date (value date when ISWDATUM is 1) lies in DVON .. DBIS: one row per posting and account it
   touches, BETRAG positive for money onto the account and negative for money off it, with the
   account and its name; ordered by that date. The printouts of the reserve bank accounts read it. */
CREATE PROCEDURE GET_RUECKL_BUCHUNGEN_RLA (IONR INTEGER, DVON DATE, DBIS DATE, IRUECKPOS INTEGER, ISWDATUM INTEGER)
  RETURNS (BNR INTEGER, DATUM DATE, WDATUM DATE, TEXT VARCHAR(70), BETRAG NUMERIC(18,2), BELEGNR INTEGER,
    KNR INTEGER, KBEZ VARCHAR(88), BEZ VARCHAR(30)) AS
BEGIN
  FOR SELECT X.BNR, X.DATUM, X.WDATUM, X.TEXT, X.BETRAG, X.BELEGNR, X.KNR, K.KBEZ, X.BEZ
      FROM (SELECT B.BNR, B.DATUM, B.WDATUM, B.TEXT, B.BETRAG, B.BELEGNR, R.KNR, R.BEZ, R.ONR
              FROM RUECKBKT R JOIN BUCHUNG B ON B.ONRSOLL = R.ONR AND B.KSOLL = R.KNR
              WHERE R.ONR = :IONR AND R.RUECKPOS = :IRUECKPOS
            UNION ALL
            SELECT B.BNR, B.DATUM, B.WDATUM, B.TEXT, -B.BETRAG, B.BELEGNR, R.KNR, R.BEZ, R.ONR
              FROM RUECKBKT R JOIN BUCHUNG B ON B.ONRHABEN = R.ONR AND B.KHABEN = R.KNR
              WHERE R.ONR = :IONR AND R.RUECKPOS = :IRUECKPOS) X
      LEFT JOIN KONTEN K ON K.ONR = X.ONR AND K.KNR = X.KNR
      WHERE IIF(:ISWDATUM = 1, X.WDATUM, X.DATUM) BETWEEN :DVON AND :DBIS
      ORDER BY IIF(:ISWDATUM = 1, X.WDATUM, X.DATUM), X.BNR, X.KNR
      INTO :BNR, :DATUM, :WDATUM, :TEXT, :BETRAG, :BELEGNR, :KNR, :KBEZ, :BEZ DO
    SUSPEND;
END^
SET TERM ; ^
