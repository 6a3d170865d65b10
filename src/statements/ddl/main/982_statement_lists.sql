/* The lists printed after a statement run: the balance list and the collective list read what the
   last run of a house left in NKMASTER; the development of the money accounts reads the postings.

   Side of a row: the residents' accounts lie below 200000, the owners' at 200000 and above. Costs,
   prepayments and result are taken as the credits of the run count them: a resident's operating
   and heating costs and prepayments; an owner's share of the house money with its VAT but without
   the addition to the reserves, and the house-money prepayments. ERGEBNIS is the stored result
   (GESERG: positive a credit, negative a back payment). */

SET TERM ^ ;

/* The balance list of the last run of house IONR: IART 0 the residents, 1 the owners, 2 both, each
   side by account. */
CREATE PROCEDURE ABRECHNUNGS_SALDENLISTE (IONR INTEGER, IART SMALLINT)
  RETURNS (KNR INTEGER, KNRSTR VARCHAR(15), NAME VARCHAR(88), SEITE CHAR(1), ABRVON DATE, ABRBIS DATE,
           KOSTEN NUMERIC(18,2), VORAUSZ NUMERIC(18,2), OPGN NUMERIC(18,2), ERGEBNIS NUMERIC(18,2),
           GUTHABEN NUMERIC(18,2), NACHZAHLUNG NUMERIC(18,2)) AS
BEGIN
  FOR SELECT M.KNR, M.KNRSTR, COALESCE(NULLIF(TRIM(M.NAME), ''), M.KBEZ), IIF(M.KNR < 200000, 'B', 'E'),
        M.IHRABRVON, M.IHRABRBIS,
        IIF(M.KNR < 200000, COALESCE(M.BKANT, 0) + COALESCE(M.HKANT, 0),
            COALESCE(M.HAUSGANT, 0) + COALESCE(M.NKANTUST, 0) - COALESCE(M.ENTRL_ANTEIL, 0)),
        IIF(M.KNR < 200000, COALESCE(M.BKVZ, 0) + COALESCE(M.HKVZ, 0), COALESCE(M.HAUSGVZ, 0)),
        COALESCE(M.OPGN, 0), COALESCE(M.GESERG, 0)
      FROM NKMASTER M
      WHERE M.ONR = :IONR
        AND ((:IART = 0 AND M.KNR < 200000) OR (:IART = 1 AND M.KNR >= 200000) OR :IART = 2)
      ORDER BY M.KNR
      INTO :KNR, :KNRSTR, :NAME, :SEITE, :ABRVON, :ABRBIS, :KOSTEN, :VORAUSZ, :OPGN, :ERGEBNIS DO
  BEGIN
    GUTHABEN = IIF(ERGEBNIS > 0, ERGEBNIS, 0);
    NACHZAHLUNG = IIF(ERGEBNIS < 0, -ERGEBNIS, 0);
    SUSPEND;
  END
END^

/* The collective list of the last owners' statement of house IONR. IART 1 (owners' association)
   and 2 (owners and residents statemented apart) list the owners; IART 3 (a joint statement of a
   mixed house) also the residents the joint run statemented, after the owners. */
CREATE PROCEDURE WEG_SAMMELLIST (IONR INTEGER, IART SMALLINT)
  RETURNS (KNR INTEGER, KNRSTR VARCHAR(15), NAME VARCHAR(88), SEITE CHAR(1), ABRVON DATE, ABRBIS DATE,
           GESAMTKOSTEN NUMERIC(18,2), KOSTEN NUMERIC(18,2), RUECKLAGE NUMERIC(18,2), VORAUSZ NUMERIC(18,2),
           OPGN NUMERIC(18,2), ERGEBNIS NUMERIC(18,2), NEUVZ NUMERIC(18,2)) AS
BEGIN
  FOR SELECT M.KNR, M.KNRSTR, COALESCE(NULLIF(TRIM(M.NAME), ''), M.KBEZ), IIF(M.KNR < 200000, 'B', 'E'),
        M.IHRABRVON, M.IHRABRBIS,
        IIF(M.KNR < 200000, COALESCE(M.BKGES, 0) + COALESCE(M.HKGES, 0), COALESCE(M.HAUSGGES, 0)),
        IIF(M.KNR < 200000, COALESCE(M.BKANT, 0) + COALESCE(M.HKANT, 0),
            COALESCE(M.HAUSGANT, 0) + COALESCE(M.NKANTUST, 0) - COALESCE(M.ENTRL_ANTEIL, 0)),
        IIF(M.KNR < 200000, 0, COALESCE(M.ENTRL_ANTEIL, 0)),
        IIF(M.KNR < 200000, COALESCE(M.BKVZ, 0) + COALESCE(M.HKVZ, 0), COALESCE(M.HAUSGVZ, 0)),
        COALESCE(M.OPGN, 0), COALESCE(M.GESERG, 0),
        IIF(M.KNR < 200000, COALESCE(M.BKNEUVZ, 0) + COALESCE(M.HKNEUVZ, 0), COALESCE(M.HGNEUVZ, 0))
      FROM NKMASTER M
      WHERE M.ONR = :IONR AND (M.KNR >= 200000 OR :IART = 3)
      ORDER BY IIF(M.KNR >= 200000, 0, 1), M.KNR
      INTO :KNR, :KNRSTR, :NAME, :SEITE, :ABRVON, :ABRBIS, :GESAMTKOSTEN, :KOSTEN, :RUECKLAGE, :VORAUSZ, :OPGN,
           :ERGEBNIS, :NEUVZ DO
    SUSPEND;
END^

/* Per money account of house IONR (classes 20..24) the balance at the start of DTVON..DTBIS, its
   receipts (postings to it) and payments (postings from it) in the period and the balance at its
   end (the balance before DTBIS_PLUSEINS). The period texts go with every row for the heading. */
CREATE PROCEDURE ENTWICKLUNG_GELDKONTEN (IONR INTEGER, DTVON DATE, DTBIS DATE, DTBIS_PLUSEINS DATE,
                                         DTVONTEXT VARCHAR(20), DTBISTEXT VARCHAR(20))
  RETURNS (KNR INTEGER, KNRSTR VARCHAR(15), KBEZ VARCHAR(88), VONTEXT VARCHAR(20), BISTEXT VARCHAR(20),
           ANFANGSSALDO NUMERIC(18,2), EINNAHMEN NUMERIC(18,2), AUSGABEN NUMERIC(18,2), ENDSALDO NUMERIC(18,2)) AS
BEGIN
  VONTEXT = DTVONTEXT;
  BISTEXT = DTBISTEXT;
  FOR SELECT KNR, KNRSTR, KBEZ FROM KONTEN
      WHERE ONR = :IONR AND KKLASSE BETWEEN 20 AND 24 ORDER BY KNR
      INTO :KNR, :KNRSTR, :KBEZ DO
  BEGIN
    ANFANGSSALDO = 0;
    SELECT SALDO FROM KONTOSALDO_ALT (:IONR, :KNR, :DTVON, 'J', 'N') INTO :ANFANGSSALDO;
    ANFANGSSALDO = COALESCE(ANFANGSSALDO, 0);
    ENDSALDO = 0;
    SELECT SALDO FROM KONTOSALDO_ALT (:IONR, :KNR, :DTBIS_PLUSEINS, 'J', 'N') INTO :ENDSALDO;
    ENDSALDO = COALESCE(ENDSALDO, 0);
    SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG
      WHERE ONRSOLL = :IONR AND KSOLL = :KNR AND DATUM BETWEEN :DTVON AND :DTBIS INTO :EINNAHMEN;
    SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG
      WHERE ONRHABEN = :IONR AND KHABEN = :KNR AND DATUM BETWEEN :DTVON AND :DTBIS INTO :AUSGABEN;
    SUSPEND;
  END
END^

SET TERM ; ^
