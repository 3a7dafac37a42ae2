# The CPU core calls the embedder's memory callbacks, which live in vdr (core/memory.cpp). The program's
# link line names vdr before m68k, so name vdr again after it to resolve them.
cmake_language(DEFER CALL target_link_libraries veldramo PRIVATE m68k vdr)
