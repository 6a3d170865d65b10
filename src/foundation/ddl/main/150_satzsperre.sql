/* The records windows hold while they edit them (db::Zeilensperre). A holder inserts the record's
   row in a transaction of its own that it never commits: the key refuses the same record to every
   other transaction, of another workstation or of another window, until the holder lets go (its
   transaction is rolled back) or its program ends (the engine rolls it back with the attachment).
   So no row is ever committed, and the shared transaction's commits leave the lock alone. */
CREATE TABLE SATZSPERRE (
  TABELLE    VARCHAR(31) NOT NULL,
  SCHLUESSEL VARCHAR(60) NOT NULL,
  CONSTRAINT PK_SATZSPERRE PRIMARY KEY (TABELLE, SCHLUESSEL)
);
