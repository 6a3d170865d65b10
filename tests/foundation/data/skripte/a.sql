/* A service script: counts its runs. */
UPDATE STATUS SET MAHNTAGE1 = COALESCE(MAHNTAGE1, 0) + 1;
