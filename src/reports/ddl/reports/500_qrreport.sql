/* The stored report layouts of every report kind (TYP). NR below 1000 are the layouts shipped with
   the program; user layouts draw their numbers from QRREPORT_NR_GEN, which starts at 1000. REPORT
   holds the layout text (UTF8, so that any character typed into a layout can be stored). */
CREATE TABLE QRREPORT (
  NR     INTEGER NOT NULL,
  TYP    VARCHAR(50),
  NAME   VARCHAR(80),
  REPORT BLOB SUB_TYPE TEXT CHARACTER SET UTF8,
  DATUM  DATE,
  CONSTRAINT PK_QRREPORT PRIMARY KEY (NR)
);
CREATE INDEX IX_QRREPORT_TYP ON QRREPORT (TYP);

CREATE GENERATOR QRREPORT_NR_GEN;
SET GENERATOR QRREPORT_NR_GEN TO 999;
