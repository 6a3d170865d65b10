/* Posting templates: text, accounts, amount and VAT rate of a posting that recurs irregularly.
   A template with KONTOSTRH belongs to the double-entry view, one without it to the bank view. */
CREATE TABLE BUCHVORL (
  NR        INTEGER NOT NULL,
  TEXT      VARCHAR(70),
  KONTOSTR  VARCHAR(8),
  KONTOSTRH VARCHAR(8),
  BETRAG    NUMERIC(18,2),
  EIN       CHAR(1),
  MWST      NUMERIC(18,2),
  ONR       INTEGER,
  BNR       INTEGER,
  CONSTRAINT PK_BUCHVORL PRIMARY KEY (NR)
);
CREATE GENERATOR BUCHVORL_NR_GEN;
