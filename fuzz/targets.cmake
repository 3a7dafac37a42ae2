# Every fuzz target of this folder: NAME_fuzz.cpp with its corpus in corpus/NAME.
set(VDR_FUZZ_TARGETS fork_reader macbinary appledouble font pict trap)
