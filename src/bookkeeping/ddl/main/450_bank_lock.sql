/* One row per asset account (BANKEN.NR) through which a user is paying open items. The key makes
   two workstations that claim the same bank at the same moment fail on the second insert.
   VERBINDUNG is the attachment (CURRENT_CONNECTION) that holds the row: a row whose attachment is
   gone is a leftover of a program that ended without releasing it. */

CREATE TABLE KOVALOCK (
  SATZ INTEGER NOT NULL,
  VERBINDUNG BIGINT,
  CONSTRAINT PK_KOVALOCK PRIMARY KEY (SATZ)
);
