/* Calls the installed library; exits 0 when it answers as documented. */
#include <T_pzn73q.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  CmLut lut;
  memset(&lut, 0, sizeof lut);
  if (SetCMYKDuty(&lut, 0.5f, 1.0f, 1.0f, 0.25f) != RC_OK || lut.dutyC != 0.5f ||
      lut.dutyK != 0.25f) {
    fprintf(stderr, "unexpected answer from the library\n");
    return 1;
  }
  printf("consumer: library linked and answering\n");
  return 0;
}
