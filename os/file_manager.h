// The File Manager: one volume, the save folder. A Mac file named N is the host file N in the save
// folder (data fork), N in its ".rsrc" subfolder (resource fork) and N in its ".finf" subfolder (the
// 16-byte Finder information).
#pragma once

#include <cstdint>
#include <string>

// Sets the save folder and makes it and its two sidecar folders. The game folder is not used.
void fs_init(const char* save_dir, const char* game_dir);
const char* fs_save_dir();

// The longest fork the File Manager addresses: lengths and positions are signed 32-bit numbers. A
// longer host file is seen as this long: its lengths are reported as this, and reads, writes and
// positions stop here.
constexpr int64_t FS_MAX_LENGTH = 0x7FFFFFFF;

// The two sidecar folders inside the save folder.
constexpr const char* FS_RSRC_DIR = ".rsrc";
constexpr const char* FS_FINF_DIR = ".finf";
// The files the program itself keeps in the save folder (the game sees them as ordinary files).
constexpr const char* FS_SETTINGS_NAME = "VDR Settings.rsrc";
constexpr const char* FS_MANUAL_NAME = "Veldramo Manual.txt";
// 1 when a host name in the save folder is one the program keeps for itself: the settings file and
// the damaged ones set aside beside it, the manual, and every name starting with '.' (the sidecar
// folders and the temporary files of saves). Nothing from outside is ever copied over such a file.
int fs_program_file(const std::string& host_name);
std::string fs_data_path(const std::string& host_name);                   // the data fork
std::string fs_side_path(const char* sub, const std::string& host_name);  // a sidecar file
int fs_is_file(const std::string& path);  // 1 for a regular file (or a link to one): a file of the volume

// The host path of a Mac file's resource fork in the ".rsrc" folder. create 0: 0 when the fork file is
// there, else fnfErr. create 1: makes an empty data file when the Mac file has none; 0. An empty name
// gives fnfErr, a name that would reach the folder structure (".", "..", a sidecar folder) bdNamErr.
int fs_rsrc_path(uint32_t name_ptr, int16_t vrefnum, std::string* out, int create);

// Every File Manager OS trap (and the Device Manager calls on the .Sound driver): A0 = the parameter
// block, D0 = the selector of HFSDispatch; the result goes to ioResult and D0.
void fs_os_trap(uint32_t trap);

// The host name of the Mac name at name_ptr (a Pascal string): its last ':'-part, with control
// characters and / \ * ? " < > | turned into '_'. Empty for a null pointer or an empty name.
std::string name_of(uint32_t name_ptr);
std::string fs_host_name(std::string mac_name);  // the same mapping of a name already in host memory
// 1 when a host name may stand for a file in the save folder: not empty, not "." or "..", and not the
// name of one of the sidecar folders, so no Mac name ever reaches the folder structure itself.
int fs_name_ok(const std::string& host_name);
// The host name of the Mac name at name_ptr: 0 (noErr), fnfErr for an empty name, bdNamErr for a name
// that fs_name_ok refuses.
int16_t fs_checked_name(uint32_t name_ptr, std::string* name);

// The host rename Rename uses, replaceable by tests to inject a failing disk.
extern int (*g_fs_rename)(const char* from, const char* to);

// Closes every open file and forgets the table (tests start each case from a clean table).
void fs_reset();

// Result codes of the File Manager.
namespace fs_err {
constexpr int16_t noErr = 0;
constexpr int16_t controlErr = -17;
constexpr int16_t dskFulErr = -34;
constexpr int16_t ioErr = -36;
constexpr int16_t bdNamErr = -37;
constexpr int16_t eofErr = -39;
constexpr int16_t posErr = -40;
constexpr int16_t tmfoErr = -42;
constexpr int16_t fnfErr = -43;
constexpr int16_t dupFNErr = -48;
constexpr int16_t paramErr = -50;
constexpr int16_t rfNumErr = -51;
constexpr int16_t permErr = -54;
}  // namespace fs_err
