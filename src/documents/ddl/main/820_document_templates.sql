/* Document templates: one row per template, the document stored zlib-compressed in DATEI and the
   folder of the template archive in TREE_IDX. The stored document is binary (sub_type 0): a text
   blob would be transliterated between the connection's and the column's character set. */

CREATE TABLE DOKUMENTVORLAGEN (
  NR          INTEGER NOT NULL,
  BEZEICHNUNG VARCHAR(255),
  ZUSATZ      VARCHAR(255),
  DATUMZEIT   TIMESTAMP,
  BEARBEITER  VARCHAR(25),
  TREE_IDX    INTEGER,
  DATEI       BLOB SUB_TYPE 0 SEGMENT SIZE 1,
  CONSTRAINT DOKUMENTENVORLAGEN_PRIMARY PRIMARY KEY (NR)
);

CREATE GENERATOR DOKUMENTVORLAGEN_GEN;

/* The folders of the template archive: main groups are multiples of 10000, their folders the
   numbers above them. */

CREATE TABLE DOKUMENT_TREE (
  NR   INTEGER NOT NULL,
  BEZ  VARCHAR(80),
  ICON SMALLINT,
  CONSTRAINT PK_DOKUMENT_TREE PRIMARY KEY (NR)
);

INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (10000, 'Schriftverkehr', 0);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (10001, 'Briefe', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (10002, 'Mahnungen', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (20000, 'Verträge', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (20001, 'Mietvertrag', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (20002, 'Arbeitsvertrag', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (20003, 'Verwaltervertrag', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (30000, 'Sonstiges', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (30001, 'Abmahnung', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (30002, 'Kündigung', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (30003, 'Hausordnung', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (30004, 'Einladung', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (30005, 'Mieterhöhung', 1);
INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (30006, 'Wohnungsübergabe', 1);

/* E-mail templates per recipient kind (ART 0 residents, 1 owners, 2 contacts); TEXT holds the
   text in the same stored form as a document template. */

CREATE TABLE EMAILVORLAGEN (
  NR      INTEGER NOT NULL,
  BETREFF VARCHAR(255),
  TEXT    BLOB SUB_TYPE 0 SEGMENT SIZE 1,
  ART     SMALLINT,
  NAME    VARCHAR(255),
  CONSTRAINT PK_EMAILVORLAGEN PRIMARY KEY (NR)
);

CREATE GENERATOR EMAILVORLAGEN_NR_GEN;
