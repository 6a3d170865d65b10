// The widget library of Kovaro; the windows of each subsystem live in its ui/ folder.
