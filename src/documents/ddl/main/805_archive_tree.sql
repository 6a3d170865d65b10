/* The folders of the archive: main groups are multiples of 10000, their folders the numbers above
   them. A new database starts with one group and the folder records land in by default. */
CREATE TABLE ARCHIV_TREE (
  NR   INTEGER NOT NULL,
  BEZ  VARCHAR(80),
  ICON SMALLINT,
  CONSTRAINT PK_ARCHIV_TREE PRIMARY KEY (NR)
);

INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (10000, 'Ordner', 0);
INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (10001, 'Allgemein', 1);
