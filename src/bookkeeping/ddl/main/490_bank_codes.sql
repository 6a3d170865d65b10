/* The German bank codes with the short name of each bank, filled from the Bundesbank's file when an
   installation is made; the sort-code fields of the program look the bank's name up here. */
CREATE TABLE ONLBBLZ (
  BLZ  INTEGER NOT NULL,
  BANK VARCHAR(27),
  CONSTRAINT PK_ONLBBLZ PRIMARY KEY (BLZ)
);
