/* Prepayments of one resident or owner account in a statement period, by the class of the payment
   kind they were due under: 11 operating costs (BK), 12 heating costs (HK), 15 house money. The
   owners' other payment kinds, 16 reserves and 17 management fee, pay for what the owners'
   statement charges with the house money (the reserve share, the fee), so they count as house
   money too.
   BISTVZ 'J': what was paid, by the payment's value date; a payment spread over the parts of a
   split item counts by its parts (BUCHZAHL). Any other value: what fell due in the period, that
   is the target postings dated in it, paid or still open. Net amounts take each posting's VAT rate
   out, rounded to the cent per posting.
   OPGN: the open amount of the account's target postings dated in the period (a split item by
   its head), positive when the person owes it; the statement asks for it from 1.1.1970 on. */

SET TERM ^ ;
CREATE OR ALTER PROCEDURE ABRECHNUNG_VZ (
  IONR INTEGER,
  IKNR INTEGER,
  DTVON DATE,
  DTBIS DATE,
  BISTVZ CHAR(1))
RETURNS (
  BKVZ NUMERIC(18,2),
  BKVZ_NETTO NUMERIC(18,2),
  HKVZ NUMERIC(18,2),
  HKVZ_NETTO NUMERIC(18,2),
  HAUSGVZ NUMERIC(18,2),
  HAUSGVZ_NETTO NUMERIC(18,2),
  OPGN NUMERIC(18,2))
AS
DECLARE VARIABLE KLASSE INTEGER;
DECLARE VARIABLE BETRAG NUMERIC(18,2);
DECLARE VARIABLE MWST NUMERIC(18,2);
DECLARE VARIABLE NETTO NUMERIC(18,2);
BEGIN
  BKVZ = 0; BKVZ_NETTO = 0;
  HKVZ = 0; HKVZ_NETTO = 0;
  HAUSGVZ = 0; HAUSGVZ_NETTO = 0;
  OPGN = 0;
  IF (BISTVZ = 'J') THEN
  BEGIN
    FOR SELECT B.ARTOP, B.BETRAG, COALESCE(B.MWSTOP, 0) FROM BUCHUNG B
        WHERE B.ONRHABEN = :IONR AND B.KHABEN = :IKNR AND B.WDATUM >= :DTVON AND B.WDATUM <= :DTBIS
          AND B.ARTOP IN (11, 12, 15, 16, 17)
        UNION ALL
        SELECT Z.ARTOP, Z.BETRAG, COALESCE(Z.MWSTOP, 0) FROM BUCHZAHL Z JOIN BUCHUNG B ON B.BNR = Z.BNR
        WHERE B.ONRHABEN = :IONR AND B.KHABEN = :IKNR AND B.WDATUM >= :DTVON AND B.WDATUM <= :DTBIS
          AND Z.ARTOP IN (11, 12, 15, 16, 17)
        INTO :KLASSE, :BETRAG, :MWST DO
    BEGIN
      NETTO = CAST(BETRAG * 100 / (100 + MWST) AS NUMERIC(18,2));
      IF (KLASSE = 11) THEN BEGIN BKVZ = BKVZ + BETRAG; BKVZ_NETTO = BKVZ_NETTO + NETTO; END
      ELSE IF (KLASSE = 12) THEN BEGIN HKVZ = HKVZ + BETRAG; HKVZ_NETTO = HKVZ_NETTO + NETTO; END
      ELSE BEGIN HAUSGVZ = HAUSGVZ + BETRAG; HAUSGVZ_NETTO = HAUSGVZ_NETTO + NETTO; END
    END
  END
  ELSE
  BEGIN
    FOR SELECT ARTHABEN, BETRAG, COALESCE(MWST, 0) FROM BUCHUNG
        WHERE ONRSOLL = :IONR AND KSOLL = :IKNR AND DATUM >= :DTVON AND DATUM <= :DTBIS
          AND ARTHABEN IN (11, 12, 15, 16, 17) AND OPNR IS NOT NULL AND OPBETRAG IS NOT NULL
        INTO :KLASSE, :BETRAG, :MWST DO
    BEGIN
      NETTO = CAST(BETRAG * 100 / (100 + MWST) AS NUMERIC(18,2));
      IF (KLASSE = 11) THEN BEGIN BKVZ = BKVZ + BETRAG; BKVZ_NETTO = BKVZ_NETTO + NETTO; END
      ELSE IF (KLASSE = 12) THEN BEGIN HKVZ = HKVZ + BETRAG; HKVZ_NETTO = HKVZ_NETTO + NETTO; END
      ELSE BEGIN HAUSGVZ = HAUSGVZ + BETRAG; HAUSGVZ_NETTO = HAUSGVZ_NETTO + NETTO; END
    END
  END
  SELECT COALESCE(SUM(COALESCE(S.OPBETRAG, B.OPBETRAG)), 0) FROM BUCHUNG B
    LEFT JOIN SPLITBUCH S ON S.BNR = B.BNR AND B.SPLITNR = B.BNR
    WHERE B.ONRSOLL = :IONR AND B.KSOLL = :IKNR AND B.OPNR = B.BNR
      AND B.DATUM >= :DTVON AND B.DATUM <= :DTBIS
    INTO :OPGN;
  SUSPEND;
END^
SET TERM ; ^
