/* Adds resources until the settings file's map is full, as a hostile game would: first the player's
   'PREF' 128, then, by the scenario in 'PARM' 128 (from the settings file the test lays over the game):
     1  names: 'NAME' 1 to 256 with names of 255 characters, 'NAME' 257 with one of 253, which fills
        the name list to the last offset a name can have; then 'NAME' 258 with a one-character name,
        SetResInfo giving 'PREF' 128 a one-character name, and 'NAME' 259 without a name.
     2  types: 255 types of one resource of one byte each, which with 'PREF' make the 256 types a
        file holds; then one type more, one resource more of a type the file has, and one that
        replaces a resource the file has.
     3  resources: 5,456 'DATA' resources of one byte, which fill the map the same way; then one more.
   It reports how many of the filling resources were taken and the first error, then the ResError of
   each following call. A second run (the settings file holds 'PREF' 128) reports what it finds. */
#include "c_report.h"

#define TYPE_PREF 0x50524546UL
#define TYPE_NAME 0x4E414D45UL
#define TYPE_DATA 0x44415441UL

static unsigned char g_name[256];

static const unsigned char* name_of(int length, char c) {
  g_name[0] = (unsigned char)length;
  memset(g_name + 1, c, (size_t)length);
  return g_name;
}

static short add(ResType type, short id, const unsigned char* name) {
  Handle h = NewHandle(1);
  if (!h) return 1;
  **h = 'x';
  AddResource(h, type, id, name);
  short err = ResError();
  if (err == noErr) DetachResource(h);
  DisposHandle(h);
  return err;
}

/* Adds count resources; reports how many were taken and the first error. */
static void fill(long count, ResType (*type_of)(long), short (*id_of)(long), int name_length) {
  long taken = 0;
  short first = noErr;
  for (long i = 0; i < count; i++) {
    short err = add(type_of(i), id_of(i), name_of(name_length, (char)('a' + i % 26)));
    if (err == noErr) taken++;
    else if (first == noErr) first = err;
  }
  put_text(" taken ");
  put_number(taken);
  put_text(" first ");
  put_number(first);
}

static void result(const char* what, short err) {
  put_text(what);
  put_number(err);
}

static ResType one_type(long i) { return 0x01000000UL + (ResType)i; }
static ResType name_type(long i) { return TYPE_NAME; }
static ResType data_type(long i) { return TYPE_DATA; }
static short id_one(long i) { return 1; }
static short id_from_one(long i) { return (short)(i + 1); }

int main(void) {
  Handle pref = GetResource(TYPE_PREF, 128);
  if (pref) {
    put_text("pref found ");
    put_number(GetHandleSize(pref));
    report();
    return 0;
  }
  Handle parm = GetResource(0x5041524DUL, 128); /* 'PARM' */
  long scenario = parm ? ((long*)*parm)[0] : 0;
  pref = NewHandle(4);
  memcpy(*pref, "pref", 4);
  AddResource(pref, TYPE_PREF, 128, name_of(0, 0));
  put_text("scenario ");
  put_number(scenario);
  result(" pref ", ResError());

  if (scenario == 1) {
    fill(256, name_type, id_from_one, 255);
    result(" at limit ", add(TYPE_NAME, 257, name_of(253, 'z')));
    result(" named ", add(TYPE_NAME, 258, name_of(1, 'y')));
    SetResInfo(pref, 128, name_of(1, 'p'));
    result(" rename ", ResError());
    result(" unnamed ", add(TYPE_NAME, 259, name_of(0, 0)));
  } else if (scenario == 2) {
    fill(255, one_type, id_one, 0);
    result(" type ", add(0x02000000UL, 1, name_of(0, 0)));
    result(" resource ", add(TYPE_PREF, 129, name_of(0, 0)));
    result(" replace ", add(one_type(7), 1, name_of(0, 0)));
  } else if (scenario == 3) {
    fill(5456, data_type, id_from_one, 0);
    result(" resource ", add(TYPE_DATA, 6000, name_of(0, 0)));
  }
  report();
  return 0;
}
