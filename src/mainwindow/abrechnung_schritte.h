#pragma once

// The settlement steps' rules and call sites live in the statements core.
#include "statements/abrechnung_schritte.h"
