/* Stored report layouts (report database). Numbers below 1000 are the layouts shipped with the
   program; the generator hands out 1000 and above for the users' own layouts. REPORT holds the
   layout text (UTF-8 JSON, so every character a label may hold survives). */

CREATE TABLE QRREPORT (
  NR     INTEGER NOT NULL,
  TYP    VARCHAR(50),
  NAME   VARCHAR(80),
  REPORT BLOB SUB_TYPE 1 CHARACTER SET UTF8,
  DATUM  DATE,
  CONSTRAINT PK_QRREPORT PRIMARY KEY (NR)
);
CREATE INDEX IX_QRREPORT_TYP ON QRREPORT (TYP);

CREATE GENERATOR QRREPORT_NR_GEN;
SET GENERATOR QRREPORT_NR_GEN TO 999;
