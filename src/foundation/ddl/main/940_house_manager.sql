/* Every house belongs to a manager: a manager who still has houses cannot be deleted. */
ALTER TABLE OBJEKTE ADD CONSTRAINT FK_OBJEKTE_VERWNR FOREIGN KEY (VERWNR) REFERENCES VERWALTER (NR);
