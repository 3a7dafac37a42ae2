// The Printing Manager's glue trap PrGlue ($A8FD): every print job is cancelled at once.
#pragma once

#include "core/trap_dispatch.h"

void print_glue(TrapCall* tc);
