// The File Manager's information calls: file information (GetFileInfo, SetFileInfo and their catalog
// forms), the one volume "VDR" (vRefNum -1) and the working-directory selectors. Every answer describes
// the save folder as it is at the moment of the call; only its listing is kept between calls, and only
// while the folder is unchanged.
#include "os/file_info.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/memory.h"
#include "core/resource_fork.h"
#include "host/folder_listing.h"
#include "host/platform_files.h"
#include "os/file_manager.h"
#include "os/param_block.h"

namespace {

constexpr uint32_t MAC_EPOCH_OFFSET = 2082844800u;  // seconds from 1904 to 1970
constexpr uint32_t FINFO_SIZE = 16;
constexpr int16_t VOLUME_REFNUM = -1;
constexpr uint32_t HFS_BIT = 0x0200;

// FileParam fields beyond the common ones.
constexpr uint32_t IO_FREFNUM = IO_REFNUM;
constexpr uint32_t IO_FDIRINDEX = 28;
constexpr uint32_t IO_FLFNDRINFO = 32;
constexpr uint32_t IO_FLNUM = 48;
constexpr uint32_t IO_FLLGLEN = 54;
constexpr uint32_t IO_FLPYLEN = 58;
constexpr uint32_t IO_FLRLGLEN = 64;
constexpr uint32_t IO_FLRPYLEN = 68;
constexpr uint32_t IO_FLCRDAT = 72;
constexpr uint32_t IO_FLMDDAT = 76;
constexpr uint32_t FILE_FIELDS_FROM = 30, FILE_FIELDS_TO = 80;  // cleared before a get fills them

// GetVolInfo's fields after the name and vRefNum, as (offset, width, value); the HFS part only for
// HGetVInfo. ioVCrDate and ioVNmFls are filled separately.
struct VolumeField {
  uint32_t offset;
  uint32_t width;
  uint32_t value;
};
constexpr VolumeField VOLUME_FIELDS[] = {
    {34, 4, 0},      {38, 2, 0},      {42, 2, 0},     {44, 2, 0},     {46, 2, 0xFFFF},
    {48, 4, 16384},  {52, 4, 16384},  {56, 2, 0},     {58, 4, 100},   {62, 2, 0x8000},
};
constexpr VolumeField HFS_VOLUME_FIELDS[] = {
    {64, 2, 0}, {66, 2, 0}, {68, 2, 1}, {70, 2, 0}, {72, 4, 0x0000FFFF}, {76, 2, 2}, {78, 4, 0},
};
constexpr uint32_t IO_VCRDATE = 30;
constexpr uint32_t IO_VNMFLS = 40;
constexpr int VOLUME_FILES_MAX = 0xFFFF;

// WDParam fields of GetWDInfo.
constexpr uint32_t IO_WDPROCID = 28;
constexpr uint32_t IO_WDVREFNUM = 32;
constexpr uint32_t IO_WDDIRID = 48;
constexpr uint32_t ROOT_DIR_ID = 2;

void put_field(uint32_t pb, const VolumeField& f) {
  if (f.width == 2)
    ww(pb + f.offset, f.value);
  else
    wl(pb + f.offset, f.value);
}

// Writes s as a Pascal string of at most 255 characters at the address in ioNamePtr, when there is one.
void put_name(uint32_t pb, const std::string& s) {
  uint32_t at = rl(pb + IO_NAME) & ADDR_MASK;
  if (!at) return;
  uint32_t n = s.size() < 255 ? uint32_t(s.size()) : 255;
  wb(at, n);
  for (uint32_t i = 0; i < n; i++) wb(at + 1 + i, uint8_t(s[i]));
}

// A fork longer than the File Manager addresses reports the longest length it does: a length field is
// never negative to the game, and the physical length is never below the logical one.
uint32_t logical_length(int64_t size) { return uint32_t(size < FS_MAX_LENGTH ? size : FS_MAX_LENGTH); }
uint32_t physical_length(int64_t size) { return logical_length((size + 511) & ~int64_t(511)); }

// The host name the call describes: by index for a get with ioFDirIndex above 0 (the name is then
// handed back), by ioNamePtr otherwise.
int16_t described_name(uint32_t pb, int set, std::string* name) {
  int16_t index = int16_t(rw(pb + IO_FDIRINDEX));
  if (set || index <= 0) return fs_checked_name(rl(pb + IO_NAME) & ADDR_MASK, name);
  char host[512];
  if (!plat_nth_file(fs_save_dir(), index, host, sizeof host)) return fs_err::fnfErr;
  *name = host;
  put_name(pb, *name);
  return fs_err::noErr;
}

// The Finder information is written beside the old one and renamed over it, so a failed write keeps
// the old bytes and the game learns of the failure.
int16_t set_finder_info(uint32_t pb, const std::string& name) {
  uint8_t finfo[FINFO_SIZE];
  ram_read(finfo, pb + IO_FLFNDRINFO, FINFO_SIZE);
  errno = 0;
  if (fork_save(fs_side_path(FS_FINF_DIR, name).c_str(), finfo, FINFO_SIZE) == 0) return fs_err::noErr;
  return errno == ENOSPC || errno == EDQUOT ? fs_err::dskFulErr : fs_err::ioErr;
}

void get_file_info(uint32_t pb, const std::string& name) {
  for (uint32_t i = FILE_FIELDS_FROM; i < FILE_FIELDS_TO; i++) wb(pb + i, 0);
  if (FILE* f = plat_open_regular(fs_side_path(FS_FINF_DIR, name).c_str())) {
    uint8_t finfo[FINFO_SIZE] = {};
    size_t got = fread(finfo, 1, FINFO_SIZE, f);
    fclose(f);
    ram_write(pb + IO_FLFNDRINFO, finfo, uint32_t(got));
  }
  int64_t size = 0, ctime = 0, mtime = 0;
  plat_stat(fs_data_path(name).c_str(), &size, &ctime, &mtime);
  wl(pb + IO_FLNUM, 1);
  wl(pb + IO_FLLGLEN, logical_length(size));
  wl(pb + IO_FLPYLEN, physical_length(size));
  int64_t rsize = 0;
  if (plat_stat(fs_side_path(FS_RSRC_DIR, name).c_str(), &rsize, nullptr, nullptr) == 0) {
    wl(pb + IO_FLRLGLEN, logical_length(rsize));
    wl(pb + IO_FLRPYLEN, physical_length(rsize));
  }
  wl(pb + IO_FLCRDAT, uint32_t(ctime) + MAC_EPOCH_OFFSET);
  wl(pb + IO_FLMDDAT, uint32_t(mtime) + MAC_EPOCH_OFFSET);
  ww(pb + IO_FREFNUM, 0);
}

int16_t file_info(uint32_t pb, int set) {
  std::string name;
  if (int16_t err = described_name(pb, set, &name)) return err;
  if (!fs_is_file(fs_data_path(name))) return fs_err::fnfErr;
  if (set) return set_finder_info(pb, name);
  get_file_info(pb, name);
  return fs_err::noErr;
}

int16_t get_vol_info(uint32_t trap, uint32_t pb) {
  put_name(pb, "VDR");
  ww(pb + IO_VREFNUM, uint16_t(VOLUME_REFNUM));
  wl(pb + IO_VCRDATE, uint32_t(time(nullptr)) + MAC_EPOCH_OFFSET);
  // The files indexed GetFileInfo lists; a count beyond what the 16-bit field holds shows as its largest.
  int files = plat_file_count(fs_save_dir());
  ww(pb + IO_VNMFLS, uint32_t(files < VOLUME_FILES_MAX ? files : VOLUME_FILES_MAX));
  for (const VolumeField& f : VOLUME_FIELDS) put_field(pb, f);
  if (trap & HFS_BIT)
    for (const VolumeField& f : HFS_VOLUME_FIELDS) put_field(pb, f);
  return fs_err::noErr;
}

int16_t get_vol(uint32_t pb) {
  put_name(pb, "VDR");
  ww(pb + IO_VREFNUM, uint16_t(VOLUME_REFNUM));
  return fs_err::noErr;
}

int16_t get_wd_info(uint32_t pb) {
  put_name(pb, "VDR");
  wl(pb + IO_WDPROCID, 0);
  ww(pb + IO_WDVREFNUM, uint16_t(VOLUME_REFNUM));
  wl(pb + IO_WDDIRID, ROOT_DIR_ID);
  return fs_err::noErr;
}

}  // namespace

int16_t fs_info_trap(uint32_t trap, uint32_t pb) {
  switch (trap & 0xFF) {
    case 0x07: return get_vol_info(trap, pb);  // GetVolInfo, HGetVInfo
    case 0x0C: return file_info(pb, 0);        // GetFileInfo
    case 0x0D: return file_info(pb, 1);        // SetFileInfo
    case 0x14: return get_vol(pb);             // GetVol
    default: return fs_err::paramErr;
  }
}

int16_t fs_info_hfs(uint32_t selector, uint32_t pb) {
  switch (selector) {
    case 1:  // OpenWD: the working directory is the volume
      ww(pb + IO_VREFNUM, uint16_t(VOLUME_REFNUM));
      return fs_err::noErr;
    case 2: return fs_err::noErr;  // CloseWD
    case 7: return get_wd_info(pb);
    case 9: return file_info(pb, 0);   // GetCatInfo
    case 10: return file_info(pb, 1);  // SetCatInfo
    default: return fs_err::paramErr;
  }
}
