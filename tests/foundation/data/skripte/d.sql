/* Fails at its second statement; the first stays done. */
UPDATE STATUS SET MAHNTAGE3 = 99;
INSERT INTO GIBT_ES_NICHT VALUES (1);
