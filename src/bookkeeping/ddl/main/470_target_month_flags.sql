/* The months the automatic target posting has processed, per house and year: character m of
   SMONAT is '1' when month m of JAHR was run. The year-end removes the closed years. */

CREATE TABLE SOLLGEST (
  ONR    SMALLINT NOT NULL,
  JAHR   SMALLINT NOT NULL,
  SMONAT VARCHAR(12),
  CONSTRAINT PK_SOLLGEST PRIMARY KEY (ONR, JAHR),
  CONSTRAINT FK_SOLLGEST FOREIGN KEY (ONR) REFERENCES OBJEKTE (ONR) ON DELETE CASCADE
);
