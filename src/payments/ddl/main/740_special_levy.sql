/* The working rows of a special levy being prepared: one row per current owner of the house, under
   the computation number NR that the levy dialog drew from KOVA_GEN. Each dialog works only on the
   rows of its own number, so two workstations can prepare levies at the same time. */

CREATE TABLE SONUML (
  NR      INTEGER NOT NULL,
  ENR     INTEGER NOT NULL,
  NAME    VARCHAR(60),
  GESANT  NUMERIC(18,2),
  TEILANT NUMERIC(18,2),
  BETRAG  NUMERIC(18,2),
  STATUS  INTEGER,
  EIGNR   INTEGER,
  CONSTRAINT PK_SONUML PRIMARY KEY (NR, ENR)
);
