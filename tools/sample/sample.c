/* Runs one colour-conversion sequence on resources it makes itself and
 * prints the selected profile and a summary of the finished colour table. */
#include <stdio.h>
#include <string.h>

#include "T_pzn73q.h"

/* kProfile has to equal the number of a row in kIndexTable, because main supplies the colour table
   only when that number is asked for. */
enum { kNodes = 5, kChannels = 4, kProfile = 2001 };

/* The two profile rows differ in number, halftone resource and resolution. The 720 x 720 at 2 bits
   that main requests fits row 2001, which names halftone resource 300. */
static const char kIndexTable[] =
    "Sample profile index\r\n"
    "//500\r\n"
    "profile opt1 opt2 gamma ink final final0 halftone kind media h v colour key bits\r\n"
    "-\r\n"
    "1001 -1 -1 -1 -1 0 0 100 Plain Photo 360 360 Std 0 2 x x x x x x x x x 0 0\r\n"
    "2001 -1 -1 -1 -1 0 0 300 Plain Photo 720 720 Std 0 2 x x x x x x x x x 0 0\r\n"
    "/\r\n"
    "None Plain Fine\r\n"
    "Photo Matte\r\n"
    "Std Vivid\r\n"
    "CA\r\n"
    "0\r\n";

/* Stores the high byte first, so 100 becomes 0, 100 and 720 would become 2, 208. */
static void PutBigEndian16(unsigned char* at, int value) {
  at[0] = (unsigned char)((value >> 8) & 0xFF);
  at[1] = (unsigned char)(value & 0xFF);
}

/* A three-input table with kNodes evenly spaced nodes per axis: cyan,
 * magenta and yellow are the inverted inputs, black their shared part. */
static size_t BuildColourTable(unsigned char* table) {
  unsigned char nodes[kNodes];
  /* The table is a 76-byte header, three node lists of 5 bytes, 125 grid nodes of 4 bytes and a
     5-byte curve, 596 bytes in all. The array in main is sized by the same sum, so a change to the
     layout has to be made in both places. */
  size_t at = 76;
  memset(table, 0, at);
  table[24] = 3;
  PutBigEndian16(table + 48, 100);
  PutBigEndian16(table + 50, 100);
  table[72] = table[73] = table[74] = kNodes;
  table[75] = kChannels;
  /* Integer division gives the nodes 0, 63, 127, 191 and 255. */
  for (int n = 0; n < kNodes; ++n) nodes[n] = (unsigned char)(n * 255 / (kNodes - 1));
  for (int axis = 0; axis < 3; ++axis) {
    memcpy(table + at, nodes, kNodes);
    at += kNodes;
  }
  /* The first input varies slowest and the third fastest. */
  for (int i = 0; i < kNodes; ++i) {
    for (int j = 0; j < kNodes; ++j) {
      for (int k = 0; k < kNodes; ++k) {
        const int c = 255 - nodes[i], m = 255 - nodes[j], y = 255 - nodes[k];
        /* Inputs 0, 63 and 127 give c = 255, m = 192 and y = 128, so black is 128 and the stored
           bytes are 127, 64, 0, 128. */
        int black = c < m ? c : m;
        if (y < black) black = y;
        table[at++] = (unsigned char)(c - black);
        table[at++] = (unsigned char)(m - black);
        table[at++] = (unsigned char)(y - black);
        table[at++] = (unsigned char)black;
      }
    }
  }
  for (int n = 0; n < kNodes; ++n) table[at++] = (unsigned char)(255 - nodes[n]);
  return at;
}

int main(void) {
  static unsigned char table[76 + 3 * kNodes + kNodes * kNodes * kNodes * kChannels + kNodes];
  CmSettings settings;
  HalftoneParams params;
  CmInstance* cm = NULL;
  /* Starts at a value that is neither -1 nor kProfile, so the checks below cannot succeed on the
     initial value. */
  int32_t next = -2;
  memset(&settings, 0, sizeof settings);
  memset(&params, 0, sizeof params);
  settings.nameBIndex = 0;
  params.paramKind = 1;
  params.inputFormat = 1;
  params.hRes = 720;
  params.vRes = 720;
  params.outputBits = 2;

  int32_t rc = CmNew(&settings, &params, 0, &next, &cm);
  printf("CmNew: result %d, first resource %d\n", (int)rc, (int)next);
  if (rc != RC_OK) return 1;
  /* The length leaves out the string's closing zero byte. */
  rc = CmSetResourceEx(cm, kIndexTable, (uint32_t)(sizeof kIndexTable - 1), &next);
  printf("profile index table: result %d, next resource %d\n", (int)rc, (int)next);
  if (rc == RC_OK && next == kProfile) {
    const size_t size = BuildColourTable(table);
    rc = CmSetResourceEx(cm, table, (uint32_t)size, &next);
    printf("colour table %d: result %d, next resource %d\n", kProfile, (int)rc, (int)next);
  }
  /* A next resource of -1 means that the sequence is complete; the finished table is read only
     then. */
  if (rc == RC_OK && next == -1) {
    const CmLut* lut = CmGetLut(cm);
    printf("selected profile %d, halftone resource %d\n", (int)lut->profileId,
           (int)lut->halftoneResource);
    printf("table kind %u, %u output channels, grid %d x %d x %d x %d\n", lut->tableKind,
           lut->outChannels, (int)lut->gridPoints[0], (int)lut->gridPoints[1],
           (int)lut->gridPoints[2], (int)lut->gridPoints[3]);
    printf("duty %d%% at level 0, %d%% at level 255\n", (int)lut->dutyAt0, (int)lut->dutyAt255);
    printf("gray-to-black curve: 0->%u 64->%u 128->%u 192->%u 255->%u\n", lut->grayBlackCurve[0],
           lut->grayBlackCurve[64], lut->grayBlackCurve[128], lut->grayBlackCurve[192],
           lut->grayBlackCurve[255]);
  }
  /* Runs after a failed step too, since the instance exists once CmNew has succeeded. It comes
     after the last use of lut, which was obtained from that instance. */
  const int32_t deleted = CmDelete(cm);
  printf("CmDelete: result %d\n", (int)deleted);
  return rc == RC_OK && next == -1 && deleted == RC_OK ? 0 : 1;
}
