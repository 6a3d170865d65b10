/* The document archive (NACHWEIS) and the appointments (TERMINE), which share its columns. Only the
   key and the columns of the portal publication are laid down here; the archive's own columns
   follow with the archive. */

CREATE TABLE NACHWEIS (
  NR                  INTEGER NOT NULL,
  BEWEIG              SMALLINT,
  PORTALKATEGORIE     VARCHAR(30),
  PORTALDOKUMENT      VARCHAR(255),
  PORTALSTATUS        SMALLINT,
  IMWEB               SMALLINT,
  ENR                 INTEGER,
  BEWEIG_ID           INTEGER,
  BEWEIG_ALT          SMALLINT,
  PORTALKATEGORIE_ALT VARCHAR(30),
  PORTALDOKUMENT_ALT  VARCHAR(255),
  ENR_ALT             INTEGER,
  OBJEKT_ALT          SMALLINT,
  KNR_ALT             INTEGER,
  BEWEIG_ID_ALT       INTEGER,
  DOKUMENT_ALT        VARCHAR(255),
  SYNC                SMALLINT,
  PC_NAME             VARCHAR(60),
  CONSTRAINT PK_NACHWEIS PRIMARY KEY (NR)
);

CREATE TABLE TERMINE (
  NR                  INTEGER NOT NULL,
  BEWEIG              SMALLINT,
  PORTALKATEGORIE     VARCHAR(30),
  PORTALDOKUMENT      VARCHAR(255),
  PORTALSTATUS        SMALLINT,
  IMWEB               SMALLINT,
  ENR                 INTEGER,
  BEWEIG_ID           INTEGER,
  BEWEIG_ALT          SMALLINT,
  PORTALKATEGORIE_ALT VARCHAR(30),
  PORTALDOKUMENT_ALT  VARCHAR(255),
  ENR_ALT             INTEGER,
  OBJEKT_ALT          SMALLINT,
  KNR_ALT             INTEGER,
  BEWEIG_ID_ALT       INTEGER,
  DOKUMENT_ALT        VARCHAR(255),
  SYNC                SMALLINT,
  PC_NAME             VARCHAR(60),
  CONSTRAINT PK_TERMINE PRIMARY KEY (NR)
);
