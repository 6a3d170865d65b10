/* One row per asset account (BANKEN.NR) through which a user is paying open items. The key makes
   two workstations that claim the same bank at the same moment fail on the second insert. */

CREATE TABLE KOVALOCK (
  SATZ INTEGER NOT NULL,
  CONSTRAINT PK_KOVALOCK PRIMARY KEY (SATZ)
);
