// The Memory Manager: one heap in emulated memory, pointers and handles, nothing purged or compacted.
#pragma once

#include <cstdint>

void mm_init();
uint32_t mm_newptr(uint32_t size, int clear);
void mm_disposptr(uint32_t ptr);
uint32_t mm_ptrsize(uint32_t ptr);
int mm_is_handle(uint32_t value);
uint32_t mm_newhandle(uint32_t size, int clear);
uint32_t mm_newhandle_from(const void* src, uint32_t len);
void mm_disposhandle(uint32_t handle);
uint32_t mm_handlesize(uint32_t handle);
int mm_sethandlesize(uint32_t handle, uint32_t size);  // noErr, memFullErr (-108) or nilHandleErr (-109)
uint32_t mm_recover(uint32_t ptr);
uint32_t mm_freemem();
