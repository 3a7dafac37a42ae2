// The File Manager's information calls: file and volume information, GetVol and the working-directory
// selectors of HFSDispatch. fs_os_trap routes them here and ends the call with the result.
#pragma once

#include <cstdint>

int16_t fs_info_trap(uint32_t trap, uint32_t pb);       // GetVolInfo, GetFileInfo, SetFileInfo, GetVol
int16_t fs_info_hfs(uint32_t selector, uint32_t pb);    // HFSDispatch 1, 2, 7, 9 and 10
