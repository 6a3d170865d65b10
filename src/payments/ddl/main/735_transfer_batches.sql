/* The collective number (UEBDTA.LBNR) of each batch of a DTAUS transfer file: drawn from its own
   generator, so that two workstations writing batches at once never share a number. */
CREATE GENERATOR UEBDTA_LBNR_GEN;
