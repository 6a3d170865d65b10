/* Household-services amounts of a posting in the earlier layout: one column per kind (1..4, the
   fifth never used). Kept for databases taken over from the earlier version, whose rows become
   HDBUCH rows when HDBUCH is made; nothing writes it any more. */
CREATE TABLE HDBUCHUNG (
  BNR     INTEGER NOT NULL,
  BETRAG1 NUMERIC(18,2) NOT NULL,
  BETRAG2 NUMERIC(18,2) NOT NULL,
  BETRAG3 NUMERIC(18,2) NOT NULL,
  BETRAG4 NUMERIC(18,2) NOT NULL,
  BETRAG5 NUMERIC(18,2) NOT NULL,
  CONSTRAINT PK_HDBUCHUNG PRIMARY KEY (BNR),
  CONSTRAINT FK_HDBUCHUNG_BNR FOREIGN KEY (BNR) REFERENCES BUCHUNG (BNR) ON DELETE CASCADE
);

/* The last posting entered per house. */
CREATE TABLE BUCHLETZT (
  ONR INTEGER NOT NULL,
  BNR INTEGER,
  CONSTRAINT PK_BUCHLETZT PRIMARY KEY (ONR)
);
