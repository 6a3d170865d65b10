/* What the program's structure routine has done to this database: the row STRUKTUR holds the digest
   of the DDL it was last brought to (STAND), every other row a named data migration and when it ran. */
CREATE TABLE STRUKTURSTAND (
  NAME        VARCHAR(80) NOT NULL,
  STAND       VARCHAR(64),
  AUSGEFUEHRT TIMESTAMP,
  CONSTRAINT PK_STRUKTURSTAND PRIMARY KEY (NAME)
);
