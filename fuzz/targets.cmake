# Every fuzz target of this folder: NAME_fuzz.cpp with its corpus in corpus/NAME. Add a new one here.
set(VDR_FUZZ_TARGETS fork_reader macbinary appledouble font pict snd item_list menu trap)
