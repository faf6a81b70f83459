/* T_pzn73q: colour tables and halftoning for inkjet printer drivers.
 *
 * Plain C interface, usable from C and C++. Every function except CmGetLut
 * returns a result code (RC_OK on success). Records are laid out in the
 * field order the driver expects, with natural C alignment.
 */
#ifndef T_PZN73Q_H
#define T_PZN73Q_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define T_PZN73Q_CALL __stdcall
#else
#define T_PZN73Q_CALL
#endif

#if defined(_WIN32)
#if defined(T_PZN73Q_BUILDING) || defined(T_PZN73Q_STATIC)
#define T_PZN73Q_API
#else
#define T_PZN73Q_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define T_PZN73Q_API __attribute__((visibility("default")))
#else
#define T_PZN73Q_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. */
enum {
  RC_OK = 0,
  RC_ALLOC_FAILED = 0x101,
  RC_LOCK_FAILED = 0x102,
  RC_UNLOCK_FAILED = 0x103,
  RC_FREE_FAILED = 0x104,
  RC_UNSUPPORTED = 0x200,
  RC_BAD_ARG1 = 0x201,
  RC_BAD_ARG2 = 0x202,
  RC_BAD_ARG3 = 0x203,
  RC_OUT_OF_RANGE = 0x206,
  RC_BAD_ROW_COUNT = 0x208,
  RC_BAD_BIT_DEPTH = 0x20A,
  RC_RESERVED_ARG = 0x20B,
  RC_BAD_RESOURCE = 0x300,
  RC_BAD_DOT_SPLIT = 0x310
};

/* A handle of the movable-memory layer; never the block's address. */
typedef uintptr_t MemHandle;

/* Keyed list of extra settings: count, then count {key, value address}. */
typedef struct OptionPair {
  int32_t key;
  const void* value;
} OptionPair;

typedef struct OptionList {
  int32_t count;
  OptionPair pairs[1]; /* count entries */
} OptionList;

/* First block of CmNew: fifteen 32-bit fields. */
typedef struct CmSettings {
  int32_t unread0[7];
  int32_t rowKey;
  int32_t nameBIndex;
  int32_t colourVariant;
  int32_t nameCIndex;
  int32_t grayRule;
  int32_t unread48;
  int32_t unread52;
  const OptionList* options;
} CmSettings;

/* Parameter block given to both CmNew and HalftoneNew: thirteen int32. */
typedef struct HalftoneParams {
  int32_t paramKind;
  int32_t reserved1;
  int32_t inputFormat;
  int32_t method;
  int32_t hRes;
  int32_t vRes;
  int32_t outputBits;
  int32_t pixelRepeat;
  int32_t planeMode;
  int32_t rowWidth;
  int32_t modeSelect;
  int32_t extensionTag;
  int32_t reserved2;
} HalftoneParams;

/* Per-entry ink curves of a chunked colour table. */
typedef struct CurveSet {
  int32_t valueBits;
  int32_t entries;
  int32_t channels;
  int32_t chunkValue;
  uint8_t entryLevels[256];
  uint16_t* values;
  MemHandle valuesHandle;
} CurveSet;

/* The finished colour table. */
typedef struct CmLut {
  uint32_t tableKind;
  uint32_t outChannels;
  int32_t keepTableGray;
  int32_t headerWords[4];
  int32_t dutyAt0;
  int32_t dutyAt255;
  uint8_t channelCodes[16];
  int32_t gridPoints[4];
  uint8_t gridNodes[4][64];
  uint8_t grayBlackCurve[256];
  uint8_t* gridData;
  MemHandle gridDataHandle;
  int32_t profileId;
  int32_t halftoneResource;
  int32_t halftoneFinalResource;
  int32_t halftoneExtra;
  uint8_t* auxBlock;
  MemHandle auxBlockHandle;
  MemHandle selfHandle;
  MemHandle curveSetHandle;
  CurveSet* curveSet;
  float dutyC;
  float dutyM;
  float dutyY;
  float dutyK;
  uint8_t reservedTail[20];
} CmLut;

/* The colour tables a halftone instance is made from. */
typedef struct HalftoneLuts {
  const CmLut* primary;
  const CmLut* secondary; /* null when absent */
} HalftoneLuts;

typedef struct CmInstance CmInstance;
typedef struct HalftoneInstance HalftoneInstance;

#if UINTPTR_MAX == 0xFFFFFFFFu
#ifdef __cplusplus
static_assert(sizeof(CmSettings) == 60, "CmSettings is 60 bytes");
static_assert(sizeof(HalftoneParams) == 52, "HalftoneParams is 52 bytes");
static_assert(sizeof(CmLut) == 660, "CmLut is 660 bytes");
#else
_Static_assert(sizeof(CmSettings) == 60, "CmSettings is 60 bytes");
_Static_assert(sizeof(HalftoneParams) == 52, "HalftoneParams is 52 bytes");
_Static_assert(sizeof(CmLut) == 660, "CmLut is 660 bytes");
#endif
#endif

/* Colour conversion. */
T_PZN73Q_API int32_t T_PZN73Q_CALL CmNew(const CmSettings* settings, const HalftoneParams* params,
                                         int32_t reserved, int32_t* nextResource,
                                         CmInstance** instance);
T_PZN73Q_API int32_t T_PZN73Q_CALL CmSetResource(CmInstance* instance, const void* resource,
                                                 int32_t* nextResource);
/* As CmSetResource, but no read goes past resource + size. */
T_PZN73Q_API int32_t T_PZN73Q_CALL CmSetResourceEx(CmInstance* instance, const void* resource,
                                                   uint32_t size, int32_t* nextResource);
T_PZN73Q_API int32_t T_PZN73Q_CALL CmDelete(CmInstance* instance);
T_PZN73Q_API CmLut* T_PZN73Q_CALL CmGetLut(CmInstance* instance);
T_PZN73Q_API int32_t T_PZN73Q_CALL SetCMYKDuty(CmLut* lut, float c, float m, float y, float k);

/* Halftoning. */
T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneNew(const HalftoneParams* params,
                                               const HalftoneLuts* luts, int32_t reserved,
                                               int32_t* firstResource,
                                               HalftoneInstance** instance);
T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneSetResource(HalftoneInstance* instance,
                                                       const void* resource,
                                                       int32_t* nextResource);
/* As HalftoneSetResource, but no read goes past resource + size. */
T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneSetResourceEx(HalftoneInstance* instance,
                                                         const void* resource, uint32_t size,
                                                         int32_t* nextResource);
T_PZN73Q_API int32_t T_PZN73Q_CALL Halftone(HalftoneInstance* instance,
                                            const uint8_t* const* inputRows,
                                            uint8_t* const* outputRows, int32_t planeStride,
                                            int32_t bitOffset, int32_t count, int32_t start,
                                            int32_t rowCount, int32_t rowNumber,
                                            int32_t spareArg, int32_t reservedArg);
T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneDelete(HalftoneInstance* instance);

#ifdef __cplusplus
}
#endif

#endif /* T_PZN73Q_H */
