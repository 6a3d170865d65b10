/* The house account statements: the income and expenses of one or several houses per account
   (HAUSABR_EA, also the stock accounts' page) and the VAT per rate (USTLISTE).

   Both read the same movements (HAUSABR_BEWEGUNG). Income is what the income accounts (classes
   10..19) earn, expenses what the cost accounts (class 1) cost; both positive in their own nature.
   Accrual accounting ('Soll-Buchhaltung') takes every posting on those accounts, the target
   postings included, by posting date. Cash accounting ('Ist-Buchhaltung') takes the postings on
   them that are no open items, and instead of the open items their payments: the payments of the
   house's residents and owners are income of the payment-kind account of the item they settle,
   the payments of supplier items from the house's asset accounts expenses of the item's cost
   account (a split item by its parts in BUCHZAHL); a refund counts negative. Only cash accounting
   may go by value date.

   The VAT in an amount is LISTEN_UST of the amount and its rate (a payment: the rate of the item
   it pays). The creditable share of the input VAT follows the house's turnover key: the net
   income that bears VAT in per cent of all net income of the house in the period (0 without
   income), the same for every expense row of the house.

   The stock accounts are the house's asset accounts (classes 20..24); their balance at the end
   comes from KONTOSALDO_ALT, which counts the house's own postings on the account. The balance
   of a bank as a whole (BANKSALDO_ALT) would mix in the other houses that share the bank. */

SET TERM ^ ;

/* Whether an account of class KLASSE belongs on a house statement with these options: the
   residents' payment kinds (10..14) on the residents' side (IS_HAUSTYP 0 or 2), the owners'
   (15..18) on the owners' side (1 or 2); the rent (10) unless IS_MIETE_NO; the credits and back
   payments of a statement (13 and 18) only with IS_GN; other income and the costs always. */
CREATE FUNCTION HAUSABR_KONTO_ZEIGEN (KLASSE SMALLINT, IS_GN CHAR(1), IS_MIETE_NO CHAR(1), IS_HAUSTYP SMALLINT)
  RETURNS SMALLINT AS
BEGIN
  IF (KLASSE BETWEEN 10 AND 14 AND IS_HAUSTYP = 1) THEN RETURN 0;
  IF (KLASSE BETWEEN 15 AND 18 AND IS_HAUSTYP = 0) THEN RETURN 0;
  IF (KLASSE = 10 AND IS_MIETE_NO = 'J') THEN RETURN 0;
  IF (KLASSE IN (13, 18) AND IS_GN IS DISTINCT FROM 'J') THEN RETURN 0;
  RETURN 1;
END^

/* One row per amount that counts for an income (AUS 0) or cost account (AUS 1) of house IONR
   in DTVON..DTBIS, signed in the account's nature, with its VAT rate and VAT. */
CREATE PROCEDURE HAUSABR_BEWEGUNG (IONR INTEGER, DTVON DATE, DTBIS DATE, IS_WDATUM CHAR(1), IST_BUCHHALTUNG CHAR(1))
  RETURNS (AUS SMALLINT, KNR INTEGER, SATZ NUMERIC(18,2), BETRAG NUMERIC(18,2), UST NUMERIC(18,2)) AS
DECLARE VARIABLE WDAT CHAR(1);
DECLARE VARIABLE LO DATE;
DECLARE VARIABLE HI DATE;
DECLARE VARIABLE KONTO INTEGER;
DECLARE VARIABLE KLASSE SMALLINT;
DECLARE VARIABLE BNR INTEGER;
DECLARE VARIABLE B NUMERIC(18,2);
DECLARE VARIABLE VZ SMALLINT;
DECLARE VARIABLE ARTS SMALLINT;
DECLARE VARIABLE ARTH SMALLINT;
DECLARE VARIABLE KNROP INTEGER;
DECLARE VARIABLE ARTOP SMALLINT;
DECLARE VARIABLE MWSTOP NUMERIC(18,2);
DECLARE VARIABLE REIN SMALLINT;
DECLARE VARIABLE TEILE INTEGER;
BEGIN
  WDAT = IIF(IST_BUCHHALTUNG = 'J' AND IS_WDATUM = 'J', 'J', 'N');
  /* By posting date the period is a range of the account's index; by value date the account's
     postings are read whole. */
  LO = IIF(WDAT = 'J', DATE '0001-01-01', DTVON);
  HI = IIF(WDAT = 'J', DATE '9999-12-31', DTBIS);

  /* The income and cost accounts' own postings. */
  FOR SELECT KNR, KKLASSE FROM KONTEN
      WHERE ONR = :IONR AND (KKLASSE = 1 OR KKLASSE BETWEEN 10 AND 19)
      INTO :KONTO, :KLASSE DO
  BEGIN
    AUS = IIF(KLASSE = 1, 1, 0);
    KNR = KONTO;
    FOR SELECT BETRAG, COALESCE(MWST, 0), 1 FROM BUCHUNG
        WHERE ONRSOLL = :IONR AND KSOLL = :KONTO AND DATUM BETWEEN :LO AND :HI
          AND IIF(:WDAT = 'J', WDATUM, DATUM) BETWEEN :DTVON AND :DTBIS
          AND (:IST_BUCHHALTUNG IS DISTINCT FROM 'J' OR OPBETRAG IS NULL)
      UNION ALL
      SELECT BETRAG, COALESCE(MWST, 0), -1 FROM BUCHUNG
        WHERE ONRHABEN = :IONR AND KHABEN = :KONTO AND DATUM BETWEEN :LO AND :HI
          AND IIF(:WDAT = 'J', WDATUM, DATUM) BETWEEN :DTVON AND :DTBIS
          AND (:IST_BUCHHALTUNG IS DISTINCT FROM 'J' OR OPBETRAG IS NULL)
      INTO :B, :SATZ, :VZ DO
    BEGIN
      /* A debit raises a cost and lowers an income. */
      BETRAG = IIF(AUS = 1, VZ * B, -VZ * B);
      UST = LISTEN_UST(BETRAG, SATZ);
      SUSPEND;
    END
  END
  IF (IST_BUCHHALTUNG IS DISTINCT FROM 'J') THEN
    EXIT;

  /* The payments of open items: on the residents' and owners' accounts, and from the asset
     accounts to suppliers. REIN 1 when money comes in (the item's account is credited). */
  FOR SELECT KNR, KKLASSE FROM KONTEN
      WHERE ONR = :IONR AND (KKLASSE BETWEEN 60 AND 64 OR KKLASSE BETWEEN 20 AND 24)
      INTO :KONTO, :KLASSE DO
    FOR SELECT BNR, BETRAG, ARTSOLL, ARTHABEN, KNROP, ARTOP, COALESCE(MWSTOP, 0), 1 FROM BUCHUNG
        WHERE ONRSOLL = :IONR AND KSOLL = :KONTO AND DATUM BETWEEN :LO AND :HI
          AND IIF(:WDAT = 'J', WDATUM, DATUM) BETWEEN :DTVON AND :DTBIS
          AND OPBETRAG IS NULL AND OPNR IS NOT NULL
      UNION ALL
      SELECT BNR, BETRAG, ARTSOLL, ARTHABEN, KNROP, ARTOP, COALESCE(MWSTOP, 0), -1 FROM BUCHUNG
        WHERE ONRHABEN = :IONR AND KHABEN = :KONTO AND DATUM BETWEEN :LO AND :HI
          AND IIF(:WDAT = 'J', WDATUM, DATUM) BETWEEN :DTVON AND :DTBIS
          AND OPBETRAG IS NULL AND OPNR IS NOT NULL
      INTO :BNR, :B, :ARTS, :ARTH, :KNROP, :ARTOP, :MWSTOP, :VZ DO
    BEGIN
      REIN = NULL;
      IF (KLASSE BETWEEN 60 AND 64) THEN
        REIN = IIF(VZ = -1, 1, -1);
      ELSE IF (VZ = 1 AND ARTH = 71) THEN
        REIN = 1;
      ELSE IF (VZ = -1 AND ARTS = 71) THEN
        REIN = -1;
      IF (REIN IS NOT NULL) THEN
      BEGIN
        TEILE = 0;
        FOR SELECT Z.KNR, Z.BETRAG, COALESCE(Z.MWSTOP, 0), COALESCE(Z.ARTOP, K.KKLASSE)
            FROM BUCHZAHL Z LEFT JOIN KONTEN K ON K.ONR = :IONR AND K.KNR = Z.KNR
            WHERE Z.BNR = :BNR
            INTO :KNR, :B, :SATZ, :ARTOP DO
        BEGIN
          TEILE = TEILE + 1;
          IF (ARTOP = 1 OR ARTOP BETWEEN 10 AND 19) THEN
          BEGIN
            AUS = IIF(ARTOP = 1, 1, 0);
            BETRAG = IIF(AUS = 1, -REIN * B, REIN * B);
            UST = LISTEN_UST(BETRAG, SATZ);
            SUSPEND;
          END
        END
        IF (TEILE = 0 AND (ARTOP = 1 OR ARTOP BETWEEN 10 AND 19)) THEN
        BEGIN
          KNR = KNROP;
          SATZ = MWSTOP;
          AUS = IIF(ARTOP = 1, 1, 0);
          BETRAG = IIF(AUS = 1, -REIN * B, REIN * B);
          UST = LISTEN_UST(BETRAG, SATZ);
          SUSPEND;
        END
      END
    END
END^

/* The creditable share of the input VAT of house IONR in per cent: its net income that bears
   VAT in per cent of all its net income, 0 without income. */
CREATE PROCEDURE HAUSABR_ANRECHENBAR (IONR INTEGER, DTVON DATE, DTBIS DATE, IS_WDATUM CHAR(1), IST_BUCHHALTUNG CHAR(1))
  RETURNS (PROZ NUMERIC(18,2)) AS
DECLARE VARIABLE STEUERPFLICHTIG NUMERIC(18,2);
DECLARE VARIABLE GESAMT NUMERIC(18,2);
BEGIN
  SELECT COALESCE(SUM(IIF(SATZ <> 0, BETRAG - UST, 0)), 0), COALESCE(SUM(BETRAG - UST), 0)
    FROM HAUSABR_BEWEGUNG (:IONR, :DTVON, :DTBIS, :IS_WDATUM, :IST_BUCHHALTUNG)
    WHERE AUS = 0
    INTO :STEUERPFLICHTIG, :GESAMT;
  IF (GESAMT <= 0 OR STEUERPFLICHTIG <= 0) THEN
    PROZ = 0;
  ELSE IF (STEUERPFLICHTIG >= GESAMT) THEN
    PROZ = 100;
  ELSE
    PROZ = CAST(100e0 * STEUERPFLICHTIG / GESAMT AS NUMERIC(18,2));
  SUSPEND;
END^

/* The house statement and the surplus statement of the houses VON_ONR..BIS_ONR. EA 1: one row
   per income (AUS 0, SEIN) or cost account (AUS 1, SAUS) with a sum or VAT, SALDO income less
   cost, the VAT of the income (UST_E) and of the costs (UST_A) with its creditable share
   (UST_AANRECH). EA 2 (with IS_BANKEN): one row per stock account with a balance or movement,
   SEIN and SAUS what came in and went out by posting date, SALDO the balance at the end (before
   DTBISPLUS). Every row of a house carries its surplus (SALDOGES_EK, the sum of its EA 1 rows'
   SALDO) and the balance of its stock accounts (SALDOGES_AP, the sum of its EA 2 rows' SALDO).
   KVERTEILUNG is the account's allocatable flag of the side (owners: KVERTEILUNG, else KBEW);
   POS numbers a house's rows; ISAMMEL is 1 when several houses are asked. */
CREATE PROCEDURE HAUSABR_EA (DTVON DATE, DTBIS DATE, VON_ONR INTEGER, BIS_ONR INTEGER, IS_WDATUM CHAR(1),
    IS_GN CHAR(1), IS_BANKEN CHAR(1), IS_MIETE_NO CHAR(1), IS_HAUSTYP SMALLINT, DTBISPLUS DATE,
    IST_BUCHHALTUNG CHAR(1))
  RETURNS (EA SMALLINT, AUS SMALLINT, ONR INTEGER, KVERTEILUNG CHAR(1), KLASSE SMALLINT, KNRSTR VARCHAR(15),
    KNR INTEGER, KBEZ VARCHAR(88), POS INTEGER, ISAMMEL SMALLINT, SEIN NUMERIC(18,2), SAUS NUMERIC(18,2),
    SALDO NUMERIC(18,2), UST_E NUMERIC(18,2), UST_A NUMERIC(18,2), UST_AANRECH NUMERIC(18,2),
    SALDOGES_EK NUMERIC(18,2), SALDOGES_AP NUMERIC(18,2), ABRVON DATE, ABRBIS DATE) AS
DECLARE VARIABLE QUOTE NUMERIC(18,2);
DECLARE VARIABLE A SMALLINT;
DECLARE VARIABLE S NUMERIC(18,2);
DECLARE VARIABLE U NUMERIC(18,2);
DECLARE VARIABLE KONTO INTEGER;
BEGIN
  ISAMMEL = IIF(VON_ONR <> BIS_ONR, 1, 0);
  ABRVON = DTVON;
  ABRBIS = DTBIS;
  FOR SELECT ONR FROM OBJEKTE WHERE ONR BETWEEN :VON_ONR AND :BIS_ONR AND ONR <> 0 ORDER BY ONR INTO :ONR DO
  BEGIN
    POS = 0;
    SELECT PROZ FROM HAUSABR_ANRECHENBAR (:ONR, :DTVON, :DTBIS, :IS_WDATUM, :IST_BUCHHALTUNG) INTO :QUOTE;
    /* The totals first, since every row carries them. */
    SALDOGES_EK = 0;
    FOR SELECT M.AUS, SUM(M.BETRAG)
        FROM HAUSABR_BEWEGUNG (:ONR, :DTVON, :DTBIS, :IS_WDATUM, :IST_BUCHHALTUNG) M
        JOIN KONTEN K ON K.ONR = :ONR AND K.KNR = M.KNR
        WHERE HAUSABR_KONTO_ZEIGEN(K.KKLASSE, :IS_GN, :IS_MIETE_NO, :IS_HAUSTYP) = 1
        GROUP BY M.AUS
        INTO :A, :S DO
      SALDOGES_EK = SALDOGES_EK + IIF(A = 0, S, -S);
    SALDOGES_AP = 0;
    IF (IS_BANKEN = 'J') THEN
      FOR SELECT KNR FROM KONTEN WHERE ONR = :ONR AND KKLASSE BETWEEN 20 AND 24 INTO :KONTO DO
      BEGIN
        S = 0;
        SELECT SALDO FROM KONTOSALDO_ALT (:ONR, :KONTO, :DTBISPLUS, 'J', 'N') INTO :S;
        SALDOGES_AP = SALDOGES_AP + COALESCE(S, 0);
      END

    EA = 1;
    FOR SELECT M.AUS, M.KNR, SUM(M.BETRAG), SUM(M.UST), MIN(K.KKLASSE), MIN(K.KNRSTR), MIN(K.KBEZ),
          MIN(IIF(:IS_HAUSTYP = 1, K.KVERTEILUNG, K.KBEW))
        FROM HAUSABR_BEWEGUNG (:ONR, :DTVON, :DTBIS, :IS_WDATUM, :IST_BUCHHALTUNG) M
        JOIN KONTEN K ON K.ONR = :ONR AND K.KNR = M.KNR
        WHERE HAUSABR_KONTO_ZEIGEN(K.KKLASSE, :IS_GN, :IS_MIETE_NO, :IS_HAUSTYP) = 1
        GROUP BY M.AUS, M.KNR
        HAVING SUM(M.BETRAG) <> 0 OR SUM(M.UST) <> 0
        ORDER BY M.AUS, M.KNR
        INTO :AUS, :KNR, :S, :U, :KLASSE, :KNRSTR, :KBEZ, :KVERTEILUNG DO
    BEGIN
      POS = POS + 1;
      KVERTEILUNG = COALESCE(KVERTEILUNG, 'N');
      IF (AUS = 0) THEN
      BEGIN
        SEIN = S; SAUS = 0; SALDO = S;
        UST_E = U; UST_A = 0; UST_AANRECH = 0;
      END
      ELSE
      BEGIN
        SEIN = 0; SAUS = S; SALDO = -S;
        UST_E = 0; UST_A = U;
        UST_AANRECH = CAST(U * QUOTE / 100 AS NUMERIC(18,2));
      END
      SUSPEND;
    END

    IF (IS_BANKEN = 'J') THEN
    BEGIN
      EA = 2;
      AUS = 0;
      KVERTEILUNG = 'N';
      UST_E = 0; UST_A = 0; UST_AANRECH = 0;
      FOR SELECT KNR, KKLASSE, KNRSTR, KBEZ FROM KONTEN
          WHERE ONR = :ONR AND KKLASSE BETWEEN 20 AND 24 ORDER BY KNR
          INTO :KNR, :KLASSE, :KNRSTR, :KBEZ DO
      BEGIN
        SALDO = 0;
        SELECT SALDO FROM KONTOSALDO_ALT (:ONR, :KNR, :DTBISPLUS, 'J', 'N') INTO :SALDO;
        SALDO = COALESCE(SALDO, 0);
        SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG
          WHERE ONRSOLL = :ONR AND KSOLL = :KNR AND DATUM BETWEEN :DTVON AND :DTBIS INTO :SEIN;
        SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG
          WHERE ONRHABEN = :ONR AND KHABEN = :KNR AND DATUM BETWEEN :DTVON AND :DTBIS INTO :SAUS;
        IF (SALDO <> 0 OR SEIN <> 0 OR SAUS <> 0) THEN
        BEGIN
          POS = POS + 1;
          SUSPEND;
        END
      END
    END
  END
END^

/* The VAT list of the houses VON_ONR..BIS_ONR by posting date: per house, side (AUS 0 the VAT
   owed on income, 1 the input VAT of costs), rate and account the gross, net and VAT amounts of
   the amounts that bear VAT; for the costs the house's creditable share in per cent
   (ANRECH_PROZ) and the creditable VAT (UST_ANRECH). */
CREATE PROCEDURE USTLISTE (DTVON DATE, DTBIS DATE, VON_ONR INTEGER, BIS_ONR INTEGER, IST_BUCHHALTUNG CHAR(1))
  RETURNS (ONR INTEGER, AUS SMALLINT, POS INTEGER, ISAMMEL SMALLINT, UST_PROZ NUMERIC(18,2), UST NUMERIC(18,2),
    NETTO NUMERIC(18,2), BRUTTO NUMERIC(18,2), ANRECH_PROZ NUMERIC(18,2), UST_ANRECH NUMERIC(18,2),
    KNRSTR VARCHAR(8), KBEZ VARCHAR(88)) AS
DECLARE VARIABLE QUOTE NUMERIC(18,2);
DECLARE VARIABLE STR VARCHAR(15);
BEGIN
  ISAMMEL = IIF(VON_ONR <> BIS_ONR, 1, 0);
  FOR SELECT ONR FROM OBJEKTE WHERE ONR BETWEEN :VON_ONR AND :BIS_ONR AND ONR <> 0 ORDER BY ONR INTO :ONR DO
  BEGIN
    POS = 0;
    SELECT PROZ FROM HAUSABR_ANRECHENBAR (:ONR, :DTVON, :DTBIS, 'N', :IST_BUCHHALTUNG) INTO :QUOTE;
    FOR SELECT M.AUS, M.SATZ, SUM(M.BETRAG), SUM(M.UST), MIN(K.KNRSTR), MIN(K.KBEZ)
        FROM HAUSABR_BEWEGUNG (:ONR, :DTVON, :DTBIS, 'N', :IST_BUCHHALTUNG) M
        LEFT JOIN KONTEN K ON K.ONR = :ONR AND K.KNR = M.KNR
        WHERE M.SATZ <> 0
        GROUP BY M.AUS, M.SATZ, M.KNR
        HAVING SUM(M.BETRAG) <> 0 OR SUM(M.UST) <> 0
        ORDER BY M.AUS, M.SATZ, M.KNR
        INTO :AUS, :UST_PROZ, :BRUTTO, :UST, :STR, :KBEZ DO
    BEGIN
      POS = POS + 1;
      KNRSTR = LEFT(TRIM(COALESCE(STR, '')), 8);
      NETTO = BRUTTO - UST;
      ANRECH_PROZ = IIF(AUS = 1, QUOTE, 0);
      UST_ANRECH = IIF(AUS = 1, CAST(UST * QUOTE / 100 AS NUMERIC(18,2)), 0);
      SUSPEND;
    END
  END
END^
SET TERM ; ^
