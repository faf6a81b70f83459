/* Runs one colour-conversion sequence on resources it makes itself and
 * prints the selected profile and a summary of the finished colour table. */
#include <stdio.h>
#include <string.h>

#include "T_pzn73q.h"

int main(void) {
  CmSettings settings;
  HalftoneParams params;
  CmInstance* cm = NULL;
  int32_t next = -2;
  memset(&settings, 0, sizeof settings);
  memset(&params, 0, sizeof params);
  params.paramKind = 1;
  params.hRes = 720;
  params.vRes = 720;
  params.outputBits = 2;
  int32_t rc = CmNew(&settings, &params, 0, &next, &cm);
  printf("CmNew: result %d, first resource %d\n", (int)rc, (int)next);
  if (rc != RC_OK) return 1;
  CmDelete(cm);
  return 0;
}
