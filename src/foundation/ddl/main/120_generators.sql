/* Run ids shared by every subsystem (a run marks the rows it wrote with one of them). */
CREATE GENERATOR KOVA;
CREATE GENERATOR KOVA_GEN;
