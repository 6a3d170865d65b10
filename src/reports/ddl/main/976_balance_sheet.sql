/* The balance sheet at a date: every balance-sheet account with its balance from the postings
   dated before DTSTICHTAG (the caller passes the day after the chosen date), in the sign of the
   account's class. Balance-sheet accounts are those of the report groups (EA) 3 liability,
   4 asset, 6 debtor and 7 creditor; groups 4 and 6 are "Aktiven", 3 and 7 "Passiven".
   IONR 0 lists the accounts of every house. Each row carries the house it belongs to, so that
   a row of the all-houses list can be edited in its own house. The suppliers are global
   (house 0): with a house chosen they count only that house's postings against them, with
   every house all postings. */

SET TERM ^ ;
CREATE PROCEDURE BILANZ_SCHW (IONR INTEGER, DTSTICHTAG DATE)
  RETURNS (ONR INTEGER, KNR INTEGER, BEZEICHNUNG VARCHAR(88), KLASSE VARCHAR(8), EA INTEGER,
    ART VARCHAR(40), BEMERKUNG VARCHAR(120), STAND NUMERIC(18,2)) AS
BEGIN
  FOR SELECT K.ONR, K.KNR, K.KBEZ, K.EA, K.BKART, K.BKBEMERKUNG FROM KONTEN K
      WHERE (K.EA IN (3, 4, 6) AND K.ONR <> 0 AND (:IONR = 0 OR K.ONR = :IONR))
         OR (K.EA = 7 AND K.ONR = 0)
      INTO :ONR, :KNR, :BEZEICHNUNG, :EA, :ART, :BEMERKUNG DO
  BEGIN
    IF (EA IN (4, 6)) THEN
      KLASSE = 'Aktiven';
    ELSE
      KLASSE = 'Passiven';
    STAND = NULL;
    SELECT SALDO FROM KONTOSALDO_ALT (IIF(:ONR = 0, :IONR, :ONR), :KNR, :DTSTICHTAG, 'J', 'N') INTO :STAND;
    STAND = COALESCE(STAND, 0);
    SUSPEND;
  END
END^
SET TERM ; ^
