/**
 * @file T_pzn73q.h
 * @brief Colour tables and halftoning for inkjet printer drivers.
 *
 * Plain C interface, usable from C and C++. Every function except CmGetLut()
 * returns a result code (#RC_OK on success). Records are laid out in the
 * field order the driver expects, with natural C alignment; on a 32-bit
 * target CmSettings is 60 bytes, HalftoneParams 52 and CmLut 660.
 *
 * Two kinds of instance do the work:
 *
 * - A colour-conversion instance (CmNew(), CmSetResource(), CmGetLut(),
 *   CmDelete()) selects a profile for the print settings from the driver's
 *   profile index table, reads the colour table and its companions,
 *   post-processes it and, when the driver identifies its inks, corrects it
 *   for the inks installed. The result is a CmLut record.
 * - A halftone instance (HalftoneNew(), HalftoneSetResource(), Halftone(),
 *   HalftoneDelete()) is made from one or two CmLut records and a
 *   HalftoneParams block, chooses one of six modes and turns bands of
 *   pixel rows into dot data.
 *
 * The library reads no files. An instance asks for its resources one at a
 * time by number: every call that hands one in writes the number of the
 * next resource wanted, or -1 once the instance is complete. Resources are
 * read during the call only; no pointer into them is kept.
 *
 * Threads: the library takes no locks. Calls on one instance must not
 * overlap; separate instances share nothing and may be used on separate
 * threads at once. The only state outside the instances is the random
 * generator of modes 7 and 8, kept per thread (see Halftone()).
 *
 * After a failed CmSetResource() or HalftoneSetResource() the instance can
 * only be deleted. The guide docs/integration.md walks through a whole job;
 * docs/resources.md describes every resource format.
 */
#ifndef T_PZN73Q_H
#define T_PZN73Q_H

#include <stdint.h>

/**
 * @brief Calling convention of every exported function.
 *
 * On 32-bit Windows the standard convention of the Windows interface
 * (`__stdcall`: arguments 32 bits wide, pushed right to left, removed by the
 * callee); empty, so the platform's default, everywhere else.
 */
#if defined(_WIN32) && !defined(_WIN64)
#define T_PZN73Q_CALL __stdcall
#else
#define T_PZN73Q_CALL
#endif

/**
 * @brief Export or import marker of the exported functions.
 *
 * On Windows `__declspec(dllimport)` for programs using the DLL, and empty
 * when building the library (`T_PZN73Q_BUILDING`) or linking it statically
 * (define `T_PZN73Q_STATIC`). With GCC and clang elsewhere it gives the
 * functions default visibility.
 */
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

/**
 * @brief Result codes, returned as a signed 32-bit value.
 *
 * Three groups: 0x101 to 0x104 memory, 0x200 to 0x20B unusable arguments or
 * combinations the library has no path for, 0x300 and 0x310 resource data.
 * In the second group #RC_BAD_ARG1, #RC_BAD_ARG2 and #RC_BAD_ARG3 name the
 * position of the argument at fault; in a resource step the first argument
 * stands for the instance with the parameters and tables copied into it,
 * the second for the resource handed in. No other values are returned
 * (0x204, 0x205, 0x207 and 0x209 are unused). Nothing is thrown and
 * nothing is logged.
 */
enum {
  /** The call succeeded. */
  RC_OK = 0,
  /** A memory allocation returned no handle (any call that allocates). */
  RC_ALLOC_FAILED = 0x101,
  /** Locking a freshly allocated block returned no address; the block was
   *  freed again. */
  RC_LOCK_FAILED = 0x102,
  /** Unlocking a block left it locked (deletion, and the steps that release
   *  a temporary block). Deletion stops there. */
  RC_UNLOCK_FAILED = 0x103,
  /** Freeing a block failed (same places as #RC_UNLOCK_FAILED). */
  RC_FREE_FAILED = 0x104,
  /** The request has no engine or path: HalftoneNew()'s mode choice or
   *  extension-tag check; a halftone resource step for parameters its engine
   *  does not serve (an `outputBits`, `method`, `pixelRepeat` or resolution
   *  pair it lacks); a band the engine cannot run (row count of modes 7 and
   *  8 other than 1 or 2, a resolution pair without a kernel, an odd dot
   *  count when a pixel covers two or four dots, a band on an instance whose
   *  resource sequence has not completed); a null output pointer of
   *  CmNew(), HalftoneNew() or the `...Ex` calls, counted from the fourth
   *  argument on. */
  RC_UNSUPPORTED = 0x200,
  /** The first argument is unusable: a null instance or record; HalftoneNew()
   *  with `paramKind` not 1, a `method` other than 0, 4, 5 or 6,
   *  `inputFormat` 0 with a non-zero `method` or the reverse, or `method` 4
   *  or 6 with a primary CmLut whose `outChannels` is not 8; in a halftone
   *  resource step, the instance's copy: a resolution pair the engine's
   *  tables do not cover, or a CmLut without grid data. */
  RC_BAD_ARG1 = 0x201,
  /** The second argument is unusable: CmNew() without `params`; a null
   *  resource pointer; HalftoneNew() without its table pair or primary
   *  CmLut; a resource of the wrong shape (a grid node list whose count is
   *  not 32); Halftone() without its input row array or a row it needs. */
  RC_BAD_ARG2 = 0x202,
  /** The third argument is unusable: a null `nextResource` of
   *  CmSetResource() or HalftoneSetResource(); HalftoneNew() with
   *  `reserved` not 0; Halftone() without its output row array or a row it
   *  needs. */
  RC_BAD_ARG3 = 0x203,
  /** Halftone(): `start` plus `count` exceeds the band limit (`rowWidth` +
   *  1), `start`, `count` or `bitOffset` is negative, `bitOffset` lies
   *  beyond the engine's limit; in modes 7 and 8 also an odd `count` that
   *  ends at the band limit (the odd dot runs paired with the dot after
   *  it), or a single-row call that would reach past the instance's
   *  discard row. No output is written. */
  RC_OUT_OF_RANGE = 0x206,
  /** Halftone(): the row count does not suit the engine's kernel. */
  RC_BAD_ROW_COUNT = 0x208,
  /** Halftone(): the instance's `outputBits` does not suit the engine's
   *  kernel. */
  RC_BAD_BIT_DEPTH = 0x20A,
  /** Halftone() in mode 11: `reservedArg` is not 0. */
  RC_RESERVED_ARG = 0x20B,
  /** A resource is malformed, of the wrong kind, too short for its own
   *  structure (the `...Ex` calls) or lacks an expected part; no row of the
   *  profile index table matches the settings; a resource handed in after
   *  the sequence has ended; HalftoneNew() with an auxiliary header it
   *  refuses. */
  RC_BAD_RESOURCE = 0x300,
  /** A dot-split table entry of mode 10 whose three dot amounts add up to
   *  more than 255. */
  RC_BAD_DOT_SPLIT = 0x310
};

/**
 * @brief Handle of a block of the library's movable-memory layer.
 *
 * Written by the library into the records it hands out, next to the block's
 * locked address; never the address itself. 0 marks a field that views
 * memory owned elsewhere (or no block). The caller never frees or unlocks
 * one: deletion of the owning instance does.
 */
typedef uintptr_t MemHandle;

/**
 * @brief One entry of an OptionList: a key and the address of its value.
 */
typedef struct OptionPair {
  /** The key. Keys read by the library:
   *  - 272 (0x110), one byte: non-zero asks for the profile's first
   *    optional table;
   *  - 288 (0x120), one byte: which of the three offsets of the index
   *    table's last line is added to the first optional table's number (2
   *    the second, 3 the third, any other value the first); must be present
   *    when key 272 is non-zero;
   *  - 512 (0x200), byte string: ink identification records, which start
   *    the ink-control correction (format in docs/resources.md);
   *  - 768 (0x300), signed 32-bit: output scale in 1/1024 units, 1024
   *    leaving the table unchanged.
   *  Other keys are ignored. */
  int32_t key;
  /** Address of the value, read during CmSetResource() calls. */
  const void* value;
} OptionPair;

/**
 * @brief The caller's keyed list of extra colour-conversion settings.
 *
 * A count followed by that many pairs, allocated by the caller as large as
 * it needs. A lookup takes the first pair whose key matches; a missing list
 * or key counts as absent. The list and every value it points to are read
 * during CmSetResource() calls (CmNew() copies only the list's address), so
 * they must stay valid until the sequence has written -1.
 */
typedef struct OptionList {
  /** Number of pairs that follow (0 or more). */
  int32_t count;
  /** The pairs; the record is declared with one, the caller allocates
   *  `count`. */
  OptionPair pairs[1];
} OptionList;

/**
 * @brief Print settings, the first block of CmNew(): fifteen 32-bit fields.
 *
 * Filled by the caller and copied whole by CmNew(); the fields below choose
 * the row of the profile index table (docs/resources.md) and how the table
 * is finished.
 */
typedef struct CmSettings {
  /** Bytes 0 to 27: not read. */
  int32_t unread0[7];
  /** Byte 28: must equal the key column of the index row to select. */
  int32_t rowKey;
  /** Byte 32: must equal the row's list-B position plus the list's base
   *  (with the demo profile: the medium). */
  int32_t nameBIndex;
  /** Byte 36: 1 makes the list-C selector 4 and keeps the table's gray axis
   *  as stored; 4 makes the selector and `nameCIndex` 0; other values have
   *  no effect of their own. */
  int32_t colourVariant;
  /** Byte 40: the list-C position of the row to select (its low 16 bits;
   *  the value 2 selects position 4). Used only when `inputFormat` is not 0:
   *  with 0 the index table's default line chooses. CmNew() replaces it by
   *  2 when `paramKind` is 0. */
  int32_t nameCIndex;
  /** Byte 44: with `inputFormat` not 0, the value 50 lets the gray axis be
   *  rebuilt from the table's black curve; any other value keeps it. */
  int32_t grayRule;
  /** Byte 48: not read. */
  int32_t unread48;
  /** Byte 52: not read. */
  int32_t unread52;
  /** Byte 56: the caller's OptionList, or null for none. */
  const OptionList* options;
} CmSettings;

/**
 * @brief Parameter block given to both CmNew() and HalftoneNew(): thirteen
 * signed 32-bit fields.
 *
 * Filled by the caller; each call copies it. The halftone mode follows from
 * `outputBits`, `method`, `pixelRepeat`, `modeSelect` and `extensionTag`:
 *
 * | Mode | outputBits | method | other fields |
 * |---|---|---|---|
 * | 3  | 2 | 0 | `pixelRepeat` -1, `extensionTag` 196808, `modeSelect` 1 |
 * | 6  | 2 | 0 | `pixelRepeat` not -1, or -1 with `extensionTag` 196808 and `modeSelect` 0 |
 * | 7  | 2 | 4 or 6 | |
 * | 10 | 2 | 5 | |
 * | 8  | not 2 | 4, 5 or 6 | |
 * | 11 | not 2 | 0 | |
 */
typedef struct HalftoneParams {
  /** Byte 0. Colour conversion: must equal the list-A position of the index
   *  row to select; 0 is taken as 3 (and `nameCIndex` as 2). Halftoning:
   *  must be 1, else #RC_BAD_ARG1. */
  int32_t paramKind;
  /** Byte 4. Colour conversion: a value below 2 is one of the conditions of
   *  the grid's duty correction (with `paramKind` 3 and a halftone resource
   *  number from 300 to 399). Not read by halftoning. */
  int32_t reserved1;
  /** Byte 8: format of the input pixels. 0: one byte per pixel, the ink
   *  amount (single-ink modes 3, 6, 11); any other value: four bytes per
   *  pixel (modes 7, 8, 10), where 6 and 8 also make mode 7 read its
   *  dot-split table without decoding its ink levels. Halftoning
   *  requires 0 exactly when `method` is 0 (#RC_BAD_ARG1 otherwise). Colour
   *  conversion: 0 selects the list-C position of the index table's default
   *  line and rebuilds the gray axis; it also picks which of the row's two
   *  final halftone resource columns is used. */
  int32_t inputFormat;
  /** Byte 12: the halftone method: 0 single-ink error diffusion (modes 3, 6,
   *  11), 4 or 6 seven-ink block diffusion (mode 7, or 8 with one bit), 5
   *  four-ink dither and diffusion (mode 10, or 8 with one bit). Other
   *  values give #RC_BAD_ARG1. Colour conversion: non-zero enables the black
   *  duty correction of the gray axis. */
  int32_t method;
  /** Byte 16: horizontal resolution in dots per inch (360, 720, 1440 or
   *  2880). Must equal the index row's column; the engines choose their
   *  pattern matrix and kernel by the pair. */
  int32_t hRes;
  /** Byte 20: vertical resolution in dots per inch (360, 720 or 1440). */
  int32_t vRes;
  /** Byte 24: bits per output dot: 2 selects the two-bit modes (3, 6, 7,
   *  10: no dot, small, medium, large), any other value the one-bit modes
   *  (8, 11). Compared with the index row's bits column from table version
   *  300 on. */
  int32_t outputBits;
  /** Byte 28: how many dots an input pixel covers. n >= 0: each covers n + 1
   *  dots (modes 3 and 6 accept any n; modes 7 and 8 accept 0, 1, 3 and 7,
   *  other values giving #RC_UNSUPPORTED in their first resource step;
   *  modes 10 and 11 read it as given). -1: two input values per dot, in
   *  modes 7 and 8 and in the three-size engine at a vertical resolution
   *  twice the horizontal one; it requires `extensionTag` 196808 (mode 11
   *  then reads the row's first pixel for every dot, mode 10 one pixel per
   *  dot). */
  int32_t pixelRepeat;
  /** Byte 32: read by modes 7 and 8 only. 1: one pixel row serves both rows
   *  of a pair and the second input pointer of a Halftone() call is the
   *  attribute row of both; 0: the usual four input pointers. */
  int32_t planeMode;
  /** Byte 36: row width in dots. A band may cover dots 0 to `rowWidth`
   *  (band limit `rowWidth` + 1); the engines size their error rows by it. */
  int32_t rowWidth;
  /** Byte 40: read only when `pixelRepeat` is -1: 1 selects mode 3, 0 mode
   *  6, other values give #RC_UNSUPPORTED. */
  int32_t modeSelect;
  /** Byte 44: read only when `pixelRepeat` is -1: must be 196808
   *  (0x000300C8), else #RC_UNSUPPORTED. */
  int32_t extensionTag;
  /** Byte 48: not read. */
  int32_t reserved2;
} HalftoneParams;

/**
 * @brief Per-level ink curves of a chunked colour table (its "egry"
 * chunk).
 *
 * Written by the library while it reads the colour table; the seven-ink
 * engines (modes 7 and 8) read it during their resource steps to rebuild
 * the gray axis. CmLut::curveSet is null when the table has none.
 */
typedef struct CurveSet {
  /** Bits of each value: v stands for the level v / 2^(valueBits - 8). */
  int32_t valueBits;
  /** Number of entries (levels). */
  int32_t entries;
  /** Ink amounts per entry. */
  int32_t channels;
  /** A 16-bit value of the chunk that nothing reads. */
  int32_t chunkValue;
  /** Input level (0 to 255) of each entry, ascending. */
  uint8_t entryLevels[256];
  /** `entries` x `channels` unsigned 16-bit ink amounts, entry by entry. The
   *  output scale and the ink-control correction change them. */
  uint16_t* values;
  /** Handle of `values`; 0 when there are none. */
  MemHandle valuesHandle;
} CurveSet;

/**
 * @brief The finished colour table of a colour-conversion instance.
 *
 * Owned and written by the library: CmGetLut() hands out its address, valid
 * until CmDelete(); it is complete once the resource sequence has written
 * -1. The caller reads it and passes it to HalftoneNew(), which copies the
 * record; only the four duty factors are for the caller to change, through
 * SetCMYKDuty(). The copies keep pointing to `gridData`, `curveSet` and
 * `auxBlock`, so the colour-conversion instance must outlive the resource
 * sequence of every halftone instance made from it.
 *
 * The grid is row-major: node (i, j, k) of a three-input table starts at
 * byte ((i x N2 + j) x N3 + k) x `outChannels` of `gridData`, where N1 to
 * N4 are `gridPoints`; a four-input table adds its fourth axis as the
 * fastest.
 */
typedef struct CmLut {
  /** Kind of the colour table, from its resource (the value 2 is stored as
   *  1). Kind 1 scales the grid through a level curve under an output scale;
   *  kind 0 refuses an output scale. */
  uint32_t tableKind;
  /** Output bytes per grid node (ink channels); at most 16. The seven-ink
   *  methods 4 and 6 need 8. */
  uint32_t outChannels;
  /** 1: the table's gray axis is used as stored; 0: it was rebuilt from the
   *  resource's black curve. */
  int32_t keepTableGray;
  /** Four 16-bit header values of a standard table; not read by the
   *  library. */
  int32_t headerWords[4];
  /** Duty percentage at ink level 0, from the resource. */
  int32_t dutyAt0;
  /** Duty percentage at ink level 255, from the resource. */
  int32_t dutyAt255;
  /** Ink code of each output channel (chunked tables), 255 where there is
   *  none. */
  uint8_t channelCodes[16];
  /** Node counts of input axes 1 to 4; axis 4 is 1 for three-input
   *  tables. */
  int32_t gridPoints[4];
  /** Input level (0 to 255) of each node, per axis, ascending from 0 to
   *  255. */
  uint8_t gridNodes[4][64];
  /** Black output for each gray level 0 to 255, taken from the table's
   *  interpolation. */
  uint8_t grayBlackCurve[256];
  /** The grid: `outChannels` bytes per node, the last axis varying
   *  fastest. */
  uint8_t* gridData;
  /** Handle of `gridData`. */
  MemHandle gridDataHandle;
  /** Number of the colour-table resource, from the selected index row. */
  int32_t profileId;
  /** Number of the halftone resource list of the row: HalftoneNew() writes
   *  it as the first halftone resource wanted. -1 when the row gives 0. */
  int32_t halftoneResource;
  /** Number of the final halftone resource (the dot-split table) when
   *  greater than 0: set from the index row by a chunked table, -1 with an
   *  index table older than version 500, otherwise 0 (the auxiliary header
   *  names it). */
  int32_t halftoneFinalResource;
  /** A value of the index row kept for the driver; not read by the
   *  library. */
  int32_t halftoneExtra;
  /** Copy of a standard table's auxiliary block, or null. Its header names
   *  the final halftone resource when `halftoneFinalResource` is not
   *  greater than 0. */
  uint8_t* auxBlock;
  /** Handle of `auxBlock`; 0 when there is none. */
  MemHandle auxBlockHandle;
  /** Handle of this record. */
  MemHandle selfHandle;
  /** Handle of the CurveSet record; 0 once it has been dropped. */
  MemHandle curveSetHandle;
  /** The table's CurveSet, or null when the table has none. */
  CurveSet* curveSet;
  /** Cyan duty factor; 1.0 at creation, set by SetCMYKDuty(). Modes 7 and
   *  8 scale the cyan input axis by it when they resample the grid. */
  float dutyC;
  /** Magenta duty factor, as `dutyC` for the magenta axis. */
  float dutyM;
  /** Yellow duty factor, as `dutyC` for the yellow axis. */
  float dutyY;
  /** Black duty factor, as `dutyC` for the black axis; modes 3, 6 and 11
   *  also scale their black levels by it (held to 0 to 255). */
  float dutyK;
  /** Padding to the record's size; zero. */
  uint8_t reservedTail[20];
} CmLut;

/**
 * @brief The colour tables a halftone instance is made from, the second
 * argument of HalftoneNew().
 */
typedef struct HalftoneLuts {
  /** The table every pixel uses unless its attribute byte chooses the
   *  secondary one; required (#RC_BAD_ARG2 when null). */
  const CmLut* primary;
  /** A second table for modes 7, 8 and 10, chosen by attribute bytes other
   *  than 0x55; null when absent (the attribute rows are then not read in
   *  modes 7 and 8). */
  const CmLut* secondary;
} HalftoneLuts;

/** @brief Opaque colour-conversion instance, created by CmNew(), released by
 *  CmDelete(). */
typedef struct CmInstance CmInstance;
/** @brief Opaque halftone instance, created by HalftoneNew(), released by
 *  HalftoneDelete(). */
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

/**
 * @brief Creates a colour-conversion instance.
 *
 * Copies both blocks (the OptionList is read later, through the copied
 * address), allocates the instance and its CmLut and asks for resource 0,
 * the profile index table. Continue with CmSetResource().
 *
 * @param settings     print settings, read during the call.
 * @param params       parameter block, read during the call; `paramKind` 0
 *                     is taken as 3.
 * @param reserved     not read.
 * @param nextResource receives 0, the number of the first resource wanted;
 *                     written first, even when the call then fails.
 * @param instance     receives the instance handle on success.
 * @return #RC_OK; #RC_BAD_ARG1 when `settings` is null, #RC_BAD_ARG2 when
 *         `params` is null, #RC_UNSUPPORTED when `nextResource` or
 *         `instance` is null; #RC_ALLOC_FAILED or #RC_LOCK_FAILED when
 *         memory runs out, with nothing left allocated.
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL CmNew(const CmSettings* settings, const HalftoneParams* params,
                                         int32_t reserved, int32_t* nextResource,
                                         CmInstance** instance);
/**
 * @brief Hands a colour-conversion instance the resource it asked for and
 * runs one step of its sequence.
 *
 * The sequence: the profile index table (resource 0); the optional tables
 * and the gamma resource its selected row names (each only when the row
 * gives a number other than -1; the first only when option key 272 is
 * set); the colour table (the row's first column); then, when option key
 * 512 carries ink identification records, the ink-control resources 980 and
 * 990, an ink index table or a drop-size table, and the correction curves.
 * The resource carries no length: the library relies on its structure, so
 * use CmSetResourceEx() whenever the bytes come from outside the driver.
 *
 * @param instance     from CmNew().
 * @param resource     the bytes of the resource whose number was written
 *                     last; read during the call only.
 * @param nextResource receives the number of the next resource wanted, or
 *                     -1 when the CmLut is complete.
 * @return #RC_OK; #RC_BAD_ARG1, #RC_BAD_ARG2 or #RC_BAD_ARG3 for a null
 *         argument; #RC_BAD_RESOURCE for a malformed resource, an index
 *         table without a row matching the settings (the next number is
 *         still written), an output scale on a table of kind 0, a refused
 *         reference-number or drop-size resource, or a call after -1 was
 *         written; #RC_ALLOC_FAILED, #RC_LOCK_FAILED, #RC_UNLOCK_FAILED or
 *         #RC_FREE_FAILED from the memory layer. After any failure the
 *         instance can only be deleted: every later call gets
 *         #RC_BAD_RESOURCE.
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL CmSetResource(CmInstance* instance, const void* resource,
                                                 int32_t* nextResource);
/**
 * @brief As CmSetResource(), but no read goes past `resource` + `size`.
 *
 * A resource too short for its own structure is refused with
 * #RC_BAD_RESOURCE. Exported from the Windows DLL as ordinal 19.
 *
 * @param instance     from CmNew().
 * @param resource     the resource's bytes; may be null only when `size` is
 *                     0.
 * @param size         number of bytes at `resource`.
 * @param nextResource receives the next resource number, or -1.
 * @return as CmSetResource(), except that a null `resource` with a non-zero
 *         `size` gives #RC_BAD_ARG2 and a null `nextResource`
 *         #RC_UNSUPPORTED.
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL CmSetResourceEx(CmInstance* instance, const void* resource,
                                                   uint32_t size, int32_t* nextResource);
/**
 * @brief Releases a colour-conversion instance, its CmLut and every buffer
 * they own.
 *
 * Any CmLut address from CmGetLut() is invalid afterwards, and halftone
 * instances made from it must have finished their resource sequences.
 * Allowed at any point, including after a failed step.
 *
 * @param instance from CmNew(); not to be used again.
 * @return #RC_OK; #RC_BAD_ARG1 when `instance` is null; #RC_UNLOCK_FAILED
 *         or #RC_FREE_FAILED when the memory layer refuses a release (the
 *         release stops there).
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL CmDelete(CmInstance* instance);
/**
 * @brief The instance's colour table.
 *
 * The record is complete once the resource sequence has written -1; before
 * that its table fields are zero or partly filled (its duty factors are
 * 1.0 from creation). It stays valid until CmDelete().
 *
 * @param instance from CmNew().
 * @return the CmLut address, or null when `instance` is null. This function
 *         has no result code.
 */
T_PZN73Q_API CmLut* T_PZN73Q_CALL CmGetLut(CmInstance* instance);
/**
 * @brief Stores the four ink duty factors of a colour table.
 *
 * Nothing is checked or recomputed: the values are stored as given, 0 and
 * negative ones included. They reach the halftone instances created from
 * the record afterwards, since HalftoneNew() copies it; modes 7 and 8 then
 * refuse a negative factor, or one that takes a level beyond their range,
 * with #RC_BAD_ARG1 in their resampling step. Mode 10 does not read them. Must not run while
 * HalftoneNew() copies the same record on another thread.
 *
 * @param lut a CmLut from CmGetLut() (not the CmInstance).
 * @param c   cyan factor, into CmLut::dutyC.
 * @param m   magenta factor, into CmLut::dutyM.
 * @param y   yellow factor, into CmLut::dutyY.
 * @param k   black factor, into CmLut::dutyK.
 * @return #RC_OK; #RC_BAD_ARG1 when `lut` is null.
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL SetCMYKDuty(CmLut* lut, float c, float m, float y, float k);

/**
 * @brief Creates a halftone instance.
 *
 * Checks the arguments, copies `params` and the CmLut records, chooses the
 * mode (see HalftoneParams) and asks for the primary table's
 * CmLut::halftoneResource, the engine's resource list. Continue with
 * HalftoneSetResource(). The checks run in this order: `reserved`, `params`,
 * `luts`, `paramKind`, `method`, the primary's `outChannels`; then, after
 * the record is allocated, `inputFormat` against `method`, `pixelRepeat` -1
 * against `extensionTag`, the mode choice and the auxiliary header.
 *
 * @param params        parameter block, read during the call; the instance
 *                      keeps `rowWidth` + 1 as its band limit.
 * @param luts          primary and optional secondary CmLut, copied during
 *                      the call; the grids they point to are read during
 *                      the resource sequence.
 * @param reserved      must be 0.
 * @param firstResource receives the number of the first resource wanted.
 * @param instance      receives the instance handle; set to null by a failure
 *                      after the record was allocated, left as it was by the
 *                      argument checks before.
 * @return #RC_OK; #RC_BAD_ARG3 when `reserved` is not 0; #RC_BAD_ARG1 when
 *         `params` is null, `paramKind` is not 1, `method` is not 0, 4, 5
 *         or 6, methods 4 and 6 get a primary table whose `outChannels` is
 *         not 8, or `inputFormat` is 0 with a non-zero `method` or the
 *         reverse; #RC_BAD_ARG2 when `luts` or its primary is null;
 *         #RC_UNSUPPORTED when `firstResource` or `instance` is null,
 *         `pixelRepeat` is -1 without `extensionTag` 196808, or
 *         `modeSelect` is neither 0 nor 1 then; #RC_BAD_RESOURCE when the
 *         primary's auxiliary header is refused; #RC_ALLOC_FAILED or
 *         #RC_LOCK_FAILED, with nothing left allocated.
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneNew(const HalftoneParams* params,
                                               const HalftoneLuts* luts, int32_t reserved,
                                               int32_t* firstResource, HalftoneInstance** instance);
/**
 * @brief Hands a halftone instance the resource it asked for and runs one
 * step of its engine's sequence.
 *
 * The first resource is the engine's resource list; the engine then asks
 * for the pattern matrix of its resolution and its own tables. Modes 8 and
 * 11 end with the pattern matrix; modes 3, 6, 7 and 10 end with the
 * dot-split table the primary CmLut names. Modes 7 and 8 resample the
 * colour grid to 32^4 nodes in their sequence (tens of milliseconds). Like
 * CmSetResource(), the resource carries no length; prefer
 * HalftoneSetResourceEx().
 *
 * @param instance     from HalftoneNew().
 * @param resource     the bytes of the resource whose number was written
 *                     last; read during the call only.
 * @param nextResource receives the next resource number, or -1 when the
 *                     instance is ready for Halftone().
 * @return #RC_OK; #RC_BAD_ARG1, #RC_BAD_ARG2 or #RC_BAD_ARG3 for a null
 *         argument; #RC_BAD_RESOURCE for a malformed resource, a resource
 *         list without a terminator among its first 15 numbers or without
 *         an entry for the resolution, or a call after -1 was written;
 *         #RC_BAD_DOT_SPLIT for a mode-10 dot-split entry above 255;
 *         #RC_BAD_ARG1 when the engine's tables do not cover the resolution
 *         pair or the CmLut copy has no grid; #RC_BAD_ARG2 for a grid node
 *         list whose count is not 32; #RC_UNSUPPORTED for parameters the
 *         engine does not serve; #RC_ALLOC_FAILED or #RC_LOCK_FAILED. After
 *         any failure the instance can only be deleted: later steps get
 *         #RC_BAD_RESOURCE and bands #RC_UNSUPPORTED.
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneSetResource(HalftoneInstance* instance,
                                                       const void* resource, int32_t* nextResource);
/**
 * @brief As HalftoneSetResource(), but no read goes past `resource` +
 * `size`.
 *
 * A resource too short for its own structure is refused with
 * #RC_BAD_RESOURCE. Exported from the Windows DLL as ordinal 20.
 *
 * @param instance     from HalftoneNew().
 * @param resource     the resource's bytes; may be null only when `size` is
 *                     0.
 * @param size         number of bytes at `resource`.
 * @param nextResource receives the next resource number, or -1.
 * @return as HalftoneSetResource(), except that a null `resource` with a
 *         non-zero `size` gives #RC_BAD_ARG2 and a null `nextResource`
 *         #RC_UNSUPPORTED.
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneSetResourceEx(HalftoneInstance* instance,
                                                         const void* resource, uint32_t size,
                                                         int32_t* nextResource);
/**
 * @brief Halftones one band: `rowCount` rows of `count` dots from dot
 * `start`.
 *
 * Only after the resource sequence has written -1. Input pixels are 4
 * bytes in modes 7, 8 and 10 (three or four colour components) and 1 byte
 * in modes 3, 6 and 11, each covering `pixelRepeat` + 1 dots; the first pixel of a row belongs to
 * dot `start`. Output is packed from the most significant bit of each byte: two bits per dot in
 * modes 3, 6, 7 and 10 (3 large, 2 medium, 1 small, 0 none), one bit in
 * modes 8 and 11. Row arrays by mode:
 *
 * | Mode | `inputRows` | `outputRows` | Planes per output row |
 * |---|---|---|---|
 * | 3, 6, 11 | one pixel row per band row | one per band row | 1 |
 * | 7, 8 | pixels 1, pixels 2, attributes 1, attributes 2 | rows 1, 2 | 7 |
 * | 10 | pixels 1, pixels 2, attributes 1, attributes 2 | rows 1, 2 | 4 |
 *
 * (Pixels 1 is the pixel row of the band's first row, attributes 2 the
 * attribute row of its second, and so on; planes lie `planeStride` bytes
 * apart.)
 *
 * Attribute rows hold one byte per pixel: 0x55 selects the primary table,
 * any other value the secondary one. The engines carry their diffusion
 * error from band to band; `rowNumber` tells them where the band lies, so
 * bands must come down the page in order with `rowNumber` counting the
 * page's rows from 0 (a new page starts again at 0). Modes 7 and 8 draw from
 * a random generator whose state belongs to the calling thread and starts
 * at 1 on a new thread: to repeat a page bit for bit, halftone it on a
 * fresh thread. The call allocates nothing.
 *
 * @param instance    from HalftoneNew(), sequence complete.
 * @param inputRows   array of input row pointers (above).
 * @param outputRows  array of output row pointers (above).
 * @param planeStride bytes from one plane to the next within an output row
 *                    (modes 7, 8 and 10).
 * @param bitOffset   position of the band's first dot within the first
 *                    output byte, in dots: 0 to 3 in modes 3, 6 and 10, 0 to
 *                    7 in mode 11, 0 to 15 in mode 7, 0 to 31 in mode 8
 *                    (these two build their planes in 32-bit words). The
 *                    bits of the dots before it are kept, except in modes 3
 *                    and 6, which write whole bytes.
 * @param count       dots per row; a multiple of the dots a pixel covers.
 * @param start       index of the band's first dot in the page row.
 * @param rowCount    rows in the band: 1 or 2 in modes 7 and 8 (a single row
 *                    is diffused with a blank partner), 2 for a pair in
 *                    mode 10 (any other value does one row), any number in
 *                    modes 3, 6 and 11.
 * @param rowNumber   page row of the band's first row.
 * @param spareArg    not read.
 * @param reservedArg must be 0 in mode 11; not read by the other modes.
 * @return #RC_OK; #RC_BAD_ARG1 when `instance` is null; #RC_BAD_ARG2 or
 *         #RC_BAD_ARG3 when a row array or a row the band needs is null;
 *         #RC_OUT_OF_RANGE (see there); #RC_RESERVED_ARG; #RC_UNSUPPORTED
 *         before the sequence has completed or after it failed, for a row
 *         count other than 1
 *         or 2 in modes 7 and 8, a resolution pair without a kernel, or an
 *         odd `count` when a pixel covers two or four dots in modes 7 and 8
 *         (returned after the even part was written). A band refused by
 *         its checks writes no output, except that in modes 3, 6 and 11
 *         the rows before a missing row stay written; the instance stays
 *         usable.
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL Halftone(HalftoneInstance* instance,
                                            const uint8_t* const* inputRows,
                                            uint8_t* const* outputRows, int32_t planeStride,
                                            int32_t bitOffset, int32_t count, int32_t start,
                                            int32_t rowCount, int32_t rowNumber, int32_t spareArg,
                                            int32_t reservedArg);
/**
 * @brief Releases a halftone instance and every buffer it owns.
 *
 * Allowed at any point after HalftoneNew() succeeded, including after a
 * failed step.
 *
 * @param instance from HalftoneNew(); not to be used again after #RC_OK.
 * @return #RC_OK; #RC_BAD_ARG1 when `instance` is null; #RC_UNLOCK_FAILED
 *         or #RC_FREE_FAILED when the memory layer refuses a release. The
 *         record then stays allocated with the blocks it still holds, and
 *         a second call may finish the work.
 */
T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneDelete(HalftoneInstance* instance);

#ifdef __cplusplus
}
#endif

#endif /* T_PZN73Q_H */
