/* The size of each table when the selectivity of its indexes was last recomputed. The optimizer
   knows only the selectivity stored with an index; a table that has grown far past the size it had
   then is read with plans chosen for a much smaller table, so the start compares against this.
   Counting a large table takes a while, so it is counted again only after GEPRUEFT has aged. */
CREATE TABLE INDEX_STATISTIK (
  TABELLE   VARCHAR(63) NOT NULL,
  ZEILEN    BIGINT NOT NULL,
  BERECHNET TIMESTAMP,
  GEPRUEFT  TIMESTAMP,
  CONSTRAINT PK_INDEX_STATISTIK PRIMARY KEY (TABELLE)
);
