/* Loads the DLL the way a driver does and checks its export table: every
 * name, decorated alias and ordinal resolves, each alias and ordinal is the
 * same entry as its plain name, and calls through an alias behave as calls
 * through the plain name. Prints "N passed, M failed". */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "T_pzn73q.h"

static int passed;
static int failed;

static void check(int ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

struct Export {
  const char* name;
  const char* alias; /* NULL when the entry has none */
  int ordinal;
  int aliasOrdinal;
};

static const struct Export kExports[] = {
    {"CmNew", "_A_CmNew@20", 1, 12},
    {"CmSetResource", "_A_CmSetResource@12", 2, 13},
    {"CmDelete", "_A_CmDelete@4", 3, 10},
    {"CmGetLut", "_A_CmGetLut@4", 4, 11},
    {"HalftoneNew", "_A_HalftoneNew@20", 5, 16},
    {"HalftoneSetResource", "_A_HalftoneSetResource@12", 6, 17},
    {"Halftone", "_A_Halftone@44", 7, 14},
    {"HalftoneDelete", "_A_HalftoneDelete@4", 8, 15},
    {"SetCMYKDuty", "_A_SetCMYKDuty@20", 9, 18},
    {"CmSetResourceEx", NULL, 19, 0},
    {"HalftoneSetResourceEx", NULL, 20, 0},
};

typedef int32_t(T_PZN73Q_CALL* SetDutyFn)(CmLut*, float, float, float, float);
typedef int32_t(T_PZN73Q_CALL* HalftoneNewFn)(const HalftoneParams*, const HalftoneLuts*, int32_t,
                                              int32_t*, HalftoneInstance**);

int main(void) {
  char what[160];
  HMODULE dll = LoadLibraryA("T_pzn73q.dll");
  check(dll != NULL, "LoadLibrary T_pzn73q.dll");
  if (dll == NULL) {
    printf("%d passed, %d failed\n", passed, failed);
    return 1;
  }
  for (size_t i = 0; i < sizeof kExports / sizeof kExports[0]; ++i) {
    const struct Export* e = &kExports[i];
    FARPROC byName = GetProcAddress(dll, e->name);
    FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(e->ordinal));
    snprintf(what, sizeof what, "%s resolves by name", e->name);
    check(byName != NULL, what);
    snprintf(what, sizeof what, "ordinal %d is %s", e->ordinal, e->name);
    check(byOrdinal != NULL && byOrdinal == byName, what);
    if (e->alias != NULL) {
      FARPROC byAlias = GetProcAddress(dll, e->alias);
      FARPROC byAliasOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(e->aliasOrdinal));
      snprintf(what, sizeof what, "%s is %s", e->alias, e->name);
      check(byAlias != NULL && byAlias == byName, what);
      snprintf(what, sizeof what, "ordinal %d is %s", e->aliasOrdinal, e->alias);
      check(byAliasOrdinal != NULL && byAliasOrdinal == byName, what);
    }
  }
  check(GetProcAddress(dll, MAKEINTRESOURCEA(21)) == NULL, "no ordinal beyond 20");

  /* A call through an alias: the callee pops its arguments, so a wrong
   * convention would corrupt the stack across these calls. */
  {
    CmLut lut;
    SetDutyFn viaAlias = (SetDutyFn)(void*)GetProcAddress(dll, "_A_SetCMYKDuty@20");
    SetDutyFn viaName = (SetDutyFn)(void*)GetProcAddress(dll, "SetCMYKDuty");
    memset(&lut, 0, sizeof lut);
    if (viaAlias != NULL && viaName != NULL) {
      check(viaAlias(&lut, 0.5f, -1.0f, 0.0f, 2.0f) == RC_OK,
            "SetCMYKDuty via alias returns RC_OK");
      check(lut.dutyC == 0.5f && lut.dutyM == -1.0f && lut.dutyY == 0.0f && lut.dutyK == 2.0f,
            "SetCMYKDuty via alias stores the factors");
      check(viaName(&lut, 1.0f, 1.0f, 1.0f, 1.0f) == RC_OK && lut.dutyK == 1.0f,
            "SetCMYKDuty via name");
    }
  }
  {
    HalftoneNewFn viaAlias = (HalftoneNewFn)(void*)GetProcAddress(dll, "_A_HalftoneNew@20");
    HalftoneNewFn viaName = (HalftoneNewFn)(void*)GetProcAddress(dll, "HalftoneNew");
    if (viaAlias != NULL && viaName != NULL) {
      int32_t first = 0;
      HalftoneInstance* ht = NULL;
      check(viaAlias(NULL, NULL, 5, &first, &ht) == viaName(NULL, NULL, 5, &first, &ht) &&
                viaName(NULL, NULL, 5, &first, &ht) == RC_BAD_ARG3,
            "HalftoneNew via alias and name: reserved checked first");
    }
  }
  check(sizeof(CmSettings) == 60 && sizeof(HalftoneParams) == 52 && sizeof(CmLut) == 660,
        "record sizes 60, 52, 660");
  FreeLibrary(dll);
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
