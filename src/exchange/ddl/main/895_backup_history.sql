/* The backup history: one row per successful backup run. DATUM_ZEIT is the start of the run, PFAD
   the first volume of the archive (target folder, base name and ".001"), DATEN the kind: 0 data,
   1 reports, 2 documents. */
CREATE TABLE DASI_HISTORY (
  DATUM_ZEIT TIMESTAMP NOT NULL,
  PFAD       VARCHAR(300) CHARACTER SET WIN1252 COLLATE WIN1252,
  DATEN      SMALLINT NOT NULL,
  CONSTRAINT PK_DASI_HISTORY PRIMARY KEY (DATUM_ZEIT)
);
