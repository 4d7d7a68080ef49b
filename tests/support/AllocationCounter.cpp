// The test programs' one copy of the heap hooks.
#include "support/AllocationHooks.h"
