/* The payment scheduler: one row per planned outgoing payment, or per part of a split payment
   (every part holds the ZTNR of the group's head in SPLITNR; a single payment has SPLITNR NULL).
   ERZEUGT stays NULL until the posting run has posted the payment. */

CREATE TABLE ZTERMIN (
  ZTNR      INTEGER NOT NULL,
  HAUS      INTEGER,
  TEXT      VARCHAR(70),
  BETRAG    NUMERIC(18,2),
  KONTO     INTEGER,
  KONTOSTR  VARCHAR(120),
  GKONTO    INTEGER,
  GKONTOSTR VARCHAR(120),
  LIEFNR    INTEGER,
  UART      SMALLINT,
  RLAKNR    INTEGER,
  FAELLIG   DATE,
  ERZEUGT   DATE,
  MWST      NUMERIC(18,2),
  SOLLUEB   CHAR(1),
  VZWECK1   VARCHAR(27),
  VZWECK2   VARCHAR(27),
  SPLITNR   INTEGER,
  CONSTRAINT PK_ZTERMIN PRIMARY KEY (ZTNR)
);

CREATE GENERATOR ZTERMIN_ZTNR_GEN;

CREATE INDEX ZTERMIN_FAELLIG ON ZTERMIN (FAELLIG);
CREATE INDEX ZTERMIN_SPLITNR ON ZTERMIN (SPLITNR);

/* The household-services shares of a scheduled payment go with it; the scheduler detaches the
   shares of a posted payment (they stay with the posting) before it deletes the payment. */
ALTER TABLE HDBUCH ADD CONSTRAINT FK_HDBUCH_ZTERMIN_ZTNR FOREIGN KEY (ZTNR) REFERENCES ZTERMIN (ZTNR) ON DELETE CASCADE;
