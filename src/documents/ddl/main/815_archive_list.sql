/* The archive list reads the records of one folder in a period, or of every folder in a period:
   an index per way in. It shows them in pages in the order of date, time and number, which the
   last index gives as it stands, so that a page far down the list is read without sorting every
   record before it. */

CREATE INDEX NACHWEIS_ORDNER_DATUM ON NACHWEIS (ARCHIV_TREE_NR, DATUM);
CREATE INDEX NACHWEIS_DATUM ON NACHWEIS (DATUM);
CREATE INDEX NACHWEIS_DATUM_ZEIT ON NACHWEIS (DATUM, ZEIT, NR);
