/* What the database does when houses and their payment kinds change.

   Switches of the data layer. A bulk operation that brings its own rows turns a trigger's work off
   for its own transaction only, by setting a context variable of that transaction to '1'
   (RDB$SET_CONTEXT('USER_TRANSACTION', name, '1')). Nobody needs rights to change the schema for
   it, and a crash cannot leave a trigger off for other users. The variable lives as long as the
   transaction, retaining commits included, so the operation sets it back to NULL on every path:
     KOVARO_NO_OBJEKTE_AI   a new house gets no default rows (copying a house)
     KOVARO_NO_RUECKBKT_BI  a new reserve bank account gets no ledger account (copying a house)
     KOVARO_NO_BUCHUNG_AD   a deleted posting leaves the stored balances as they are (the year-end's
                            mass deletion, which recomputes every balance afterwards with
                            KONTOSTAENDE_AKTUALISIEREN)

   A new house gets the rent and the house-money payment kinds (their accounts 60000 and 60100
   follow from the payment kinds), the general target-posting accounts 60090 and 60190 and a first
   reserve position "Rücklagen", which the reserve accounts of an owners' association point to.
   A deleted house takes everything keyed by its number with it. */

SET TERM ^ ;
CREATE TRIGGER OBJEKTE_AI FOR OBJEKTE AFTER INSERT AS
BEGIN
  /* Row 0 holds the default letter texts and is no house. */
  IF (NEW.ONR <= 0) THEN
    EXIT;
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_OBJEKTE_AI') = '1') THEN
    EXIT;
  INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR)
    VALUES (NEW.ONR, 'Miete', 10, 1, 1, 1, 60000);
  INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR)
    VALUES (NEW.ONR, 'Hausgeld', 15, 1, 1, 1, 60100);
  IF (NOT EXISTS (SELECT 1 FROM KONTEN WHERE ONR = NEW.ONR AND KNR = 60090)) THEN
    INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, EA, KKSTNR, KVERTEILUNG, NEUTRAL)
      VALUES (NEW.ONR, 60090, 'Sollstellungen Bewohner', 13, 'J', 2, 3, 'N', 0);
  IF (NOT EXISTS (SELECT 1 FROM KONTEN WHERE ONR = NEW.ONR AND KNR = 60190)) THEN
    INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, EA, KKSTNR, KVERTEILUNG, NEUTRAL)
      VALUES (NEW.ONR, 60190, 'Sollstellungen Eigentümer', 18, 'N', 2, 3, 'N', 0);
  INSERT INTO RUECKPOS (ONR, NAME) VALUES (NEW.ONR, 'Rücklagen');
END^

/* Postings go first, while the accounts they touch still exist for the balance upkeep; the units
   then take their persons along, and the rest is keyed by the house number. */
CREATE TRIGGER OBJEKTE_AD FOR OBJEKTE AFTER DELETE AS
BEGIN
  DELETE FROM BUCHUNG WHERE ONRSOLL = OLD.ONR OR ONRHABEN = OLD.ONR;
  DELETE FROM WOHNUNG WHERE ONR = OLD.ONR;
  DELETE FROM KONTEN WHERE ONR = OLD.ONR;
  DELETE FROM BEWOHNER WHERE ONR = OLD.ONR;
  DELETE FROM EIGENTUEMER WHERE ONR = OLD.ONR;
  DELETE FROM ANTEILE WHERE ONR = OLD.ONR;
  DELETE FROM WZAEHLER WHERE ONR = OLD.ONR;
  DELETE FROM PERSONEN WHERE ONR = OLD.ONR;
  DELETE FROM FOTOS WHERE ONR = OLD.ONR;
  DELETE FROM VORAUSZ WHERE ONR = OLD.ONR;
  DELETE FROM OBJBANKEN WHERE ONR = OLD.ONR;
  DELETE FROM LIEFONRKNR WHERE ONR = OLD.ONR;
  DELETE FROM BUSCHLU WHERE ONR = OLD.ONR;
  DELETE FROM EUSCHLU WHERE ONR = OLD.ONR;
  DELETE FROM RUECKBKT WHERE ONR = OLD.ONR;
  DELETE FROM RUECKPOS WHERE ONR = OLD.ONR;
END^

/* Each payment kind is credited to its own account of the house; the account follows the kind's
   class and name (a copied house copies its kinds, not their accounts). */
CREATE TRIGGER VORAUSZ_AIU FOR VORAUSZ AFTER INSERT OR UPDATE AS
BEGIN
  IF (NEW.ONR IS NULL OR NEW.KNR IS NULL) THEN
    EXIT;
  IF (UPDATING) THEN
    IF (NEW.ONR = OLD.ONR AND NEW.KNR IS NOT DISTINCT FROM OLD.KNR
        AND NEW.KKLASSE = OLD.KKLASSE AND NEW.BEZ IS NOT DISTINCT FROM OLD.BEZ) THEN
      EXIT;
  UPDATE KONTEN SET KKLASSE = NEW.KKLASSE, KBEZ = NEW.BEZ WHERE ONR = NEW.ONR AND KNR = NEW.KNR;
  IF (ROW_COUNT = 0) THEN
    INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, EA, KKSTNR, KVERTEILUNG, NEUTRAL)
      VALUES (NEW.ONR, NEW.KNR, NEW.BEZ, NEW.KKLASSE, IIF(NEW.KKLASSE < 15, 'J', 'N'), 2, 3, 'N', 0);
END^
SET TERM ; ^
