/* Results of the last statement run of a house: one master row per recipient account (NKMASTER)
   and its cost lines (NKDETAIL). Only the keys and the columns added to older databases are laid
   down here; the statement run brings the columns it writes. */

CREATE TABLE NKMASTER (
  ONR                       INTEGER NOT NULL,
  KNR                       INTEGER NOT NULL,
  HGNEUVZ                   NUMERIC(15,2),
  WEG_ZUF_GES_IST           NUMERIC(15,2),
  WEG_ZUF_GES_SOLL          NUMERIC(15,2),
  WEG_ZUF_ANTEIL_FEHLBETRAG NUMERIC(15,2),
  ENTRL_ANTEIL              NUMERIC(15,2),
  ENTRL_ANTEIL_UST          NUMERIC(15,2),
  CONSTRAINT PK_NKMASTER PRIMARY KEY (ONR, KNR)
);

CREATE TABLE NKDETAIL (
  NR  INTEGER NOT NULL,
  EAR SMALLINT,
  CONSTRAINT PK_NKDETAIL PRIMARY KEY (NR)
);
