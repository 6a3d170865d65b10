/* Bank statement lines read from MT940 files: one row per turnover, matched to houses, accounts and
   open items and then posted one by one through the posting dialog. */
CREATE TABLE BAUSZUG940 (
  NR         INTEGER NOT NULL,
  STATUS     SMALLINT,
  DATUM      DATE,
  BETRAG     NUMERIC(18,2),
  SH         CHAR(1),
  VERWBLZ    VARCHAR(10),
  VERWKONTO  VARCHAR(16),
  NAMEKUNDE  VARCHAR(27),
  VZWECK1    VARCHAR(255),
  KUNDEBLZ   VARCHAR(10),
  KUNDEKONTO VARCHAR(16),
  UMSINFO    VARCHAR(30),
  GVC        SMALLINT,
  BETRAGOPC  NUMERIC(18,2),
  SHC        CHAR(1),
  BKONTOC    SMALLINT,
  BKONTOSTRC VARCHAR(10),
  KNR        INTEGER,
  KNRSTR     VARCHAR(8),
  KBEZ       VARCHAR(40),
  ONR        SMALLINT,
  GEBUCHT    CHAR(1),
  KOVARO     VARCHAR(10),
  KOVARO2    CHAR(1),
  RUECKBKTO  INTEGER,
  OPBNR      INTEGER,
  GKTOAKT    INTEGER,
  BELNR      INTEGER,
  MWST       NUMERIC(18,2),
  BNR        INTEGER,
  ART        INTEGER,
  TEXT       VARCHAR(70),
  CONSTRAINT PK_BAUSZUG940 PRIMARY KEY (NR)
);
CREATE GENERATOR MT940_NR_GEN;

/* The transfers of a DTAUS file as they went out: the collective row (ART 3) and one row per order
   under the same LBNR, so that the statement's collective debit can be posted order by order. */
CREATE TABLE UEBDTA (
  NR     INTEGER NOT NULL,
  GKONTO INTEGER,
  TEXT   VARCHAR(70),
  BETRAG NUMERIC(18,2),
  LBNR   INTEGER,
  ART    SMALLINT,
  OP     INTEGER,
  ONR    INTEGER,
  KNR    INTEGER,
  CONSTRAINT PK_UEBDTA PRIMARY KEY (NR)
);
CREATE INDEX IX_UEBDTA_LBNR ON UEBDTA (LBNR);
CREATE GENERATOR UEBDTA_NR_GEN;

/* Learned purpose texts: a statement line whose purpose contains LERNTEXT (and, after "||", whose
   payer is the name that follows) belongs to account KNR of house ONR (0 for a supplier account). */
CREATE TABLE ONLBLERN (
  NR       INTEGER NOT NULL,
  ONR      INTEGER,
  KNR      INTEGER,
  LERNTEXT VARCHAR(100),
  CONSTRAINT PK_ONLBLERN PRIMARY KEY (NR)
);
CREATE GENERATOR ONLBLERN_NR_GEN;
