/* The stored report layouts, by report kind. NR below 1000: shipped with the program and protected;
   1000 and above: the users' own, numbered by QRREPORT_NR_GEN. REPORT holds the layout text, which
   may carry any character a caption needs, hence UTF8. */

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
