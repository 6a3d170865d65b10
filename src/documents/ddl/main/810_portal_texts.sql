/* Texts a house publishes on the residents' and owners' internet portal, per target group
   (BEWEIG 1 residents, 2 owners) and category. They go with their house. */

CREATE TABLE OBJPORTAL_TEXTE (
  ONR       INTEGER NOT NULL,
  BEWEIG    SMALLINT NOT NULL,
  KATEGORIE INTEGER NOT NULL,
  TEXT      VARCHAR(1024),
  SYNC      SMALLINT,
  CONSTRAINT PK_OBJPORTAL_TEXTE PRIMARY KEY (ONR, BEWEIG, KATEGORIE),
  CONSTRAINT FK_OBJPORTAL_TEXTE_ONR FOREIGN KEY (ONR) REFERENCES OBJEKTE (ONR) ON DELETE CASCADE
);
