/* The postings of one account of a house (the liability account of a reserve position) whose
   posting date (value date when ISWDATUM is 1) lies in DVON .. DBIS, as the reserves statement
   prints them: BETRAG in the sense of the liability, positive when the reserve grows (the account
   is credited) and negative when it shrinks (debited), with the counter account and its name;
   ordered by that date. */

SET TERM ^ ;
CREATE PROCEDURE GET_RUECKL_BUCHUNGEN (IONR INTEGER, IKNR INTEGER, DVON DATE, DBIS DATE, ISWDATUM INTEGER)
  RETURNS (BNR INTEGER, DATUM DATE, WDATUM DATE, TEXT VARCHAR(70), BELEGNR INTEGER, GEGENKONTO INTEGER,
    GEGENKONTOBEZ VARCHAR(88), BETRAG NUMERIC(18,2)) AS
BEGIN
  FOR SELECT X.BNR, X.DATUM, X.WDATUM, X.TEXT, X.BELEGNR, X.GEGEN, K.KBEZ, X.BETRAG
      FROM (SELECT B.BNR, B.DATUM, B.WDATUM, B.TEXT, B.BELEGNR, B.KSOLL AS GEGEN, B.ONRSOLL AS GEGENONR, B.BETRAG
              FROM BUCHUNG B WHERE B.ONRHABEN = :IONR AND B.KHABEN = :IKNR
            UNION ALL
            SELECT B.BNR, B.DATUM, B.WDATUM, B.TEXT, B.BELEGNR, B.KHABEN, B.ONRHABEN, -B.BETRAG
              FROM BUCHUNG B WHERE B.ONRSOLL = :IONR AND B.KSOLL = :IKNR) X
      LEFT JOIN KONTEN K ON K.ONR = :IONR AND K.KNR = X.GEGEN
      WHERE IIF(:ISWDATUM = 1, X.WDATUM, X.DATUM) BETWEEN :DVON AND :DBIS
      ORDER BY IIF(:ISWDATUM = 1, X.WDATUM, X.DATUM), X.BNR
      INTO :BNR, :DATUM, :WDATUM, :TEXT, :BELEGNR, :GEGENKONTO, :GEGENKONTOBEZ, :BETRAG DO
    SUSPEND;
END^
SET TERM ; ^
