/* Changes to resources that make the settings file larger or smaller after they were added, as a
   hostile game makes them. 'PARM' 128 (from the settings file the test lays over the game) holds the
   scenario and one size:
     1  'DATA' 1 added at 4 MB, shrunk to 16 bytes and marked changed; then 4 MB resources ('BIGD' 1000
        on) are added until one is refused.
     2  'PREF' 128 added at 1 KB, grown to the size and marked changed; then three 4 MB resources.
     3  three 4 MB resources, then the game's 'PREF' 128 changed to "mine", marked changed and grown to
        the size; then 'FILL' 1 as large as the file still takes (found by halving: a refused
        AddResource keeps nothing, an accepted one is removed again before the next try).
     4  the same with the size 0 (no growth), then SetResInfo gives 'PREF' 128 the ID 300 and a name
        of 255 characters on the file that is now exactly full.
   Each reports what it was told. A second run (the settings file holds 'BIGD' 1000) reports the
   resources it finds instead. */
#include "c_report.h"

#define TYPE_BIGD 0x42494744UL
#define TYPE_DATA 0x44415441UL
#define TYPE_FILL 0x46494C4CUL
#define TYPE_PREF 0x50524546UL
#define FOUR_MB (4L * 1024 * 1024)

static const unsigned char no_name[1] = {0};

/* Adds a resource of that size from a handle of its own, which goes back to the heap afterwards: the
   resource's bytes stay in the file. The ResError of the AddResource. */
static short add_sized(ResType type, short id, long size) {
  Handle h = NewHandle(size);
  if (!h) return 1;
  AddResource(h, type, id, no_name);
  short err = ResError();
  if (err == noErr) DetachResource(h);
  DisposHandle(h);
  return err;
}

static void report_result(const char* what, long n) {
  put_text(what);
  put_number(n);
}

/* Adds 4 MB resources from 'BIGD' 1000 on, at most `tries`; reports how many were taken and the error
   that stopped them. */
static void add_big(int tries) {
  long added = 0;
  short err = noErr;
  for (int i = 0; i < tries && err == noErr; i++) {
    err = add_sized(TYPE_BIGD, (short)(1000 + i), FOUR_MB);
    if (err == noErr) added++;
  }
  report_result(" big ", added);
  report_result(" then ", err);
}

/* The largest 'FILL' 1 the file takes: a size is tried, and taken back when it was accepted. */
static long fill(void) {
  long lo = 0, hi = FOUR_MB;
  Handle h = NewHandle(hi);
  if (!h) return -1;
  while (hi - lo > 1) {
    long mid = lo + (hi - lo) / 2;
    SetHandleSize(h, mid);
    AddResource(h, TYPE_FILL, 1, no_name);
    if (ResError() == noErr) {
      lo = mid;
      RmveResource(h);
    } else {
      hi = mid;
    }
  }
  SetHandleSize(h, lo);
  AddResource(h, TYPE_FILL, 1, no_name);
  if (ResError() != noErr) lo = -1;
  DetachResource(h);
  DisposHandle(h);
  return lo;
}

static void again(void) {
  static const ResType types[] = {TYPE_DATA, TYPE_BIGD, TYPE_BIGD, TYPE_BIGD, TYPE_PREF, TYPE_FILL};
  static const short ids[] = {1, 1000, 1001, 1002, 128, 1};
  put_text("again");
  for (int i = 0; i < 6; i++) {
    Handle h = GetResource(types[i], ids[i]);
    put_text(" ");
    put_number(h ? GetHandleSize(h) : ResError());
    if (h && types[i] == TYPE_PREF && GetHandleSize(h) == 4) {
      char c[6] = {':', (*h)[0], (*h)[1], (*h)[2], (*h)[3], 0};
      put_text(c);
    }
    if (h) ReleaseResource(h); /* the heap holds one large resource at a time */
  }
  report();
}

int main(void) {
  Handle parm = GetResource(0x5041524DUL, 128); /* 'PARM' */
  long scenario = parm ? ((long*)*parm)[0] : 0;
  long size = parm ? ((long*)*parm)[1] : 0;
  if (GetResource(TYPE_BIGD, 1000)) {
    again();
    return 0;
  }
  put_text("scenario ");
  put_number(scenario);

  if (scenario == 1) {
    Handle h = NewHandle(FOUR_MB);
    AddResource(h, TYPE_DATA, 1, no_name);
    SetHandleSize(h, 16);
    ChangedResource(h);
    report_result(" changed ", ResError());
    add_big(5);
  } else if (scenario == 2) {
    Handle h = NewHandle(1024);
    AddResource(h, TYPE_PREF, 128, no_name);
    SetHandleSize(h, size);
    ChangedResource(h);
    report_result(" changed ", ResError());
    add_big(3);
  } else if (scenario == 3 || scenario == 4) {
    add_big(3);
    Handle pref = GetResource(TYPE_PREF, 128);
    memcpy(*pref, "mine", 4);
    ChangedResource(pref);
    report_result(" changed ", ResError());
    if (size) SetHandleSize(pref, size);
    report_result(" fill ", fill());
    report_result(" over ", add_sized(TYPE_FILL, 2, 1));
    if (scenario == 4) {
      static unsigned char long_name[256];
      long_name[0] = 255;
      memset(long_name + 1, 'n', 255);
      GetResource(TYPE_PREF, 128); /* ResError noErr, so the rename's own answer is seen */
      SetResInfo(pref, 300, long_name);
      report_result(" rename ", ResError());
      short id = 0;
      ResType type = 0;
      static unsigned char name[256];
      GetResInfo(pref, &id, &type, name);
      report_result(" id ", id);
      report_result(" name ", name[0]);
    }
  }
  report();
  return 0;
}
