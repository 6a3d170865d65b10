/* The DATEV clients: each groups houses whose postings go to one tax adviser. OBJEKTE lists the
   houses framed by ";" (";12;14;"); a house belongs to at most one client. PFAD is the folder the
   data-carrier files are written to, stored with a trailing separator; a new client gets the
   per-user data folder from the program, so it has no default here. */
CREATE TABLE DATEVMAN (
  NR            INTEGER NOT NULL,
  NAME          VARCHAR(30),
  ZUSATZ        VARCHAR(30),
  STR           VARCHAR(30),
  PLZORT        VARCHAR(30),
  TEL           VARCHAR(20),
  FAX           VARCHAR(20),
  MOBIL         VARCHAR(20),
  EMAIL         VARCHAR(80),
  INTERNET      VARCHAR(30),
  STEUERBERATER VARCHAR(30),
  BERATERNR     INTEGER DEFAULT 1,
  MANDANTENNR   INTEGER DEFAULT 1,
  SACHBEARB     CHAR(2),
  PFAD          VARCHAR(255),
  OBJEKTE       VARCHAR(255),
  ONRTEXT       CHAR(1) DEFAULT 'J',
  DATEVOBE      CHAR(1) DEFAULT 'J',
  DATUMDRUCK    CHAR(1) DEFAULT 'N',
  KENNWORT      CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_DATEVMAN PRIMARY KEY (NR)
);

CREATE GENERATOR DATEVMAN_NR_GEN;
