/* Dunning levels and the dunning list.

   An account's overdue amount at a date is the sum of the open amounts of its open items (the items
   charged to it, a split item by its head) dated on or before that date. The levels are spaced by
   the STATUS row: BERECHNE_MAHNLISTE gets the reference date (today less MAHNTAGE1); level 1 counts
   the items up to it, level 2 those MAHNTAGE2 days older, level 3 those a further MAHNTAGE3 days
   older. An account whose overdue amount at a level reaches MAHNENAB (and is above 0) is raised to
   that level; a level is never lowered by the run except to 0 by the run of level 1 when nothing at
   level 1 is overdue any more (the claim was paid). A deeper level is reached from the one before
   it: the run of level 2 looks at the accounts at level 1, the run of level 3 at those at level 1
   or 2. Accounts with a dunning block (BMAHNSPERRE or EMAHNSPERRE 'J') and accounts at level 4
   (with a lawyer) are left alone. */

/* How many dunning runs have claimed the account (NULL: none). A run claims an account, to book its
   fee and raise its level, only while the count is the one the run read when it listed the account,
   and raises it: of two runs that listed an account at once only one books, while a later run of the
   same day, which listed it after the earlier one, books its own. */
ALTER TABLE KONTEN ADD MAHNLAUF INTEGER;
/* The template accounts keep the accounts' columns: a template is saved from a house's accounts. */
ALTER TABLE STAMMKTO ADD MAHNLAUF INTEGER;

SET TERM ^ ;

/* The overdue amount of one personal account: its open items dated on or before BISDATUM. */
CREATE PROCEDURE MAHN_UEBERFAELLIG (IONR INTEGER, IKNR INTEGER, BISDATUM DATE)
  RETURNS (BETRAG NUMERIC(18,2)) AS
BEGIN
  /* A split item counts by its head; a settled single item (0) is passed over. */
  SELECT COALESCE(SUM(IIF(B.SPLITNR = B.BNR,
      COALESCE((SELECT S.OPBETRAG FROM SPLITBUCH S WHERE S.BNR = B.BNR), B.OPBETRAG), B.OPBETRAG)), 0)
    FROM BUCHUNG B
    WHERE B.ONRSOLL = :IONR AND B.KSOLL = :IKNR AND B.DATUM <= :BISDATUM AND B.OPNR = B.BNR
      AND B.OPBETRAG IS NOT NULL AND (B.OPBETRAG <> 0 OR B.SPLITNR = B.BNR) AND B.ARTSOLL BETWEEN 60 AND 64
    INTO :BETRAG;
  SUSPEND;
END^

/* Raises the dunning level of the personal accounts of houses ONRVON..ONRBIS that are overdue at
   level STUFE (1, 2 or 3) as of STICHTAG; see the head of this file for the rule. */
CREATE PROCEDURE BERECHNE_MAHNLISTE (STICHTAG DATE, ONRVON INTEGER, ONRBIS INTEGER, STUFE INTEGER) AS
DECLARE VARIABLE ONR INTEGER;
DECLARE VARIABLE KNR INTEGER;
DECLARE VARIABLE ALT INTEGER;
DECLARE VARIABLE BIS DATE;
DECLARE VARIABLE TAGE2 INTEGER;
DECLARE VARIABLE TAGE3 INTEGER;
DECLARE VARIABLE AB NUMERIC(18,2);
DECLARE VARIABLE BETRAG NUMERIC(18,2);
BEGIN
  IF (STUFE IS NULL OR STUFE < 1 OR STUFE > 3) THEN
    EXIT;
  TAGE2 = 0;
  TAGE3 = 0;
  AB = 0;
  SELECT FIRST 1 COALESCE(MAHNTAGE2, 0), COALESCE(MAHNTAGE3, 0), COALESCE(MAHNENAB, 0) FROM STATUS
    INTO :TAGE2, :TAGE3, :AB;
  BIS = STICHTAG;
  IF (STUFE >= 2) THEN BIS = BIS - TAGE2;
  IF (STUFE = 3) THEN BIS = BIS - TAGE3;
  FOR SELECT K.ONR, K.KNR, COALESCE(K.KMAHNSTUFE, 0) FROM KONTEN K
      WHERE K.ONR BETWEEN :ONRVON AND :ONRBIS AND K.KNR >= 100000 AND K.KNR < 300000
        AND ((:STUFE = 1 AND COALESCE(K.KMAHNSTUFE, 0) < 4) OR (:STUFE > 1 AND K.KMAHNSTUFE BETWEEN 1 AND :STUFE - 1))
        AND NOT EXISTS (SELECT 1 FROM BEWOHNER W WHERE W.ONR = K.ONR AND W.KNR = K.KNR AND W.BMAHNSPERRE = 'J')
        AND NOT EXISTS (SELECT 1 FROM EIGENTUEMER E WHERE E.ONR = K.ONR AND E.KNR = K.KNR AND E.EMAHNSPERRE = 'J')
      INTO :ONR, :KNR, :ALT DO
  BEGIN
    SELECT BETRAG FROM MAHN_UEBERFAELLIG(:ONR, :KNR, :BIS) INTO :BETRAG;
    IF (BETRAG > 0 AND BETRAG >= AB) THEN
    BEGIN
      IF (ALT < STUFE) THEN
        UPDATE KONTEN SET KMAHNSTUFE = :STUFE WHERE ONR = :ONR AND KNR = :KNR;
    END
    ELSE IF (STUFE = 1 AND ALT > 0) THEN
      UPDATE KONTEN SET KMAHNSTUFE = 0 WHERE ONR = :ONR AND KNR = :KNR;
  END
END^

/* The dunning list: the personal accounts of houses ONRVON..ONRBIS at level MAHNST (4: levels 1 to
   3) with their overdue amount as of today less MAHNTAGE1, when it reaches RMAHNAB. Accounts with
   a dunning block and accounts at level 4 never appear. */
CREATE PROCEDURE GET_MAHNLISTE (ONRVON INTEGER, ONRBIS INTEGER, MAHNST INTEGER, RMAHNAB NUMERIC(18,2))
  RETURNS (HAUS INTEGER, KONTO INTEGER, KNRSTR VARCHAR(8), KONTONAME VARCHAR(88), STUFE INTEGER,
    BETRAG NUMERIC(18,2)) AS
DECLARE VARIABLE TAGE1 INTEGER;
DECLARE VARIABLE BIS DATE;
BEGIN
  TAGE1 = 0;
  SELECT FIRST 1 COALESCE(MAHNTAGE1, 0) FROM STATUS INTO :TAGE1;
  BIS = CURRENT_DATE - TAGE1;
  FOR SELECT K.ONR, K.KNR, SUBSTRING(COALESCE(K.KNRSTR, '') FROM 1 FOR 8), K.KBEZ, COALESCE(K.KMAHNSTUFE, 0)
      FROM KONTEN K
      WHERE K.ONR BETWEEN :ONRVON AND :ONRBIS AND K.KNR >= 100000 AND K.KNR < 300000
        AND ((:MAHNST = 4 AND K.KMAHNSTUFE BETWEEN 1 AND 3) OR (:MAHNST <> 4 AND K.KMAHNSTUFE = :MAHNST))
        AND NOT EXISTS (SELECT 1 FROM BEWOHNER W WHERE W.ONR = K.ONR AND W.KNR = K.KNR AND W.BMAHNSPERRE = 'J')
        AND NOT EXISTS (SELECT 1 FROM EIGENTUEMER E WHERE E.ONR = K.ONR AND E.KNR = K.KNR AND E.EMAHNSPERRE = 'J')
      ORDER BY K.ONR, K.KNR
      INTO :HAUS, :KONTO, :KNRSTR, :KONTONAME, :STUFE DO
  BEGIN
    SELECT BETRAG FROM MAHN_UEBERFAELLIG(:HAUS, :KONTO, :BIS) INTO :BETRAG;
    IF (BETRAG <> 0 AND BETRAG >= COALESCE(RMAHNAB, 0)) THEN
      SUSPEND;
  END
END^

SET TERM ; ^
