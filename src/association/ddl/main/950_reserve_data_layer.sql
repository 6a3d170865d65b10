/* A new reserve bank account is represented in the books of its house by a ledger account of
   class 22 that carries its reserve position; the database adds that account with the row. The
   editor accepts only numbers the house does not have yet, so an existing account refuses the
   insert. Copying a house brings the accounts along and switches this off for its transaction
   (KOVARO_NO_RUECKBKT_BI, see the switches of the house data layer). */

SET TERM ^ ;
CREATE TRIGGER RUECKBKT_BI FOR RUECKBKT BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.NR IS NULL) THEN
    NEW.NR = GEN_ID(RUECKBKT_NR_GEN, 1);
  IF (NEW.KNR IS NULL OR RDB$GET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_RUECKBKT_BI') = '1') THEN
    EXIT;
  INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, RLPOS, EA, KKSTNR, KVERTEILUNG, NEUTRAL)
    VALUES (NEW.ONR, NEW.KNR, NEW.BEZ, 22, NEW.RUECKPOS, 4, 3, 'N', 0);
END^
SET TERM ; ^
