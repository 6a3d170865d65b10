/* The archive list reads the records of one folder in a period, or of every folder in a period:
   an index per way in. */

CREATE INDEX NACHWEIS_ORDNER_DATUM ON NACHWEIS (ARCHIV_TREE_NR, DATUM);
CREATE INDEX NACHWEIS_DATUM ON NACHWEIS (DATUM);
