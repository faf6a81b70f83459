// The exported functions. Null pointers the callee would dereference are
// refused here with the code of the argument's position (RC_UNSUPPORTED
// from the fourth argument on); everything else is the callee's work.
#include "T_pzn73q.h"
#include "api/resource_view.h"
#include "cm/cm_api.h"
#include "halftone/halftone_api.h"

using pzn::ResourceView;

extern "C" {

// The reserved third argument is ignored. A null in the fourth or fifth position gives the same
// RC_UNSUPPORTED, so the caller can't tell from the code which one was missing.
T_PZN73Q_API int32_t T_PZN73Q_CALL CmNew(const CmSettings* settings, const HalftoneParams* params,
                                         int32_t /*reserved*/, int32_t* nextResource,
                                         CmInstance** instance) {
  // Cleared before any argument is judged, so a caller that gave a valid pointer reads 0 even when
  // settings or params is refused.
  if (nextResource != nullptr) *nextResource = 0;
  // The checks run in argument order and the first null decides: with settings and params both
  // null the answer is RC_BAD_ARG1.
  if (settings == nullptr) return RC_BAD_ARG1;
  if (params == nullptr) return RC_BAD_ARG2;
  if (nextResource == nullptr || instance == nullptr) return RC_UNSUPPORTED;
  return pzn::CmNewImpl(settings, params, nextResource, instance);
}

// No size is passed, so the view is unbounded and its Has check accepts any offset. The caller
// must supply a complete resource, since a truncated one can't be detected by the bounds checks.
T_PZN73Q_API int32_t T_PZN73Q_CALL CmSetResource(CmInstance* instance, const void* resource,
                                                 int32_t* nextResource) {
  if (instance == nullptr) return RC_BAD_ARG1;
  if (resource == nullptr) return RC_BAD_ARG2;
  if (nextResource == nullptr) return RC_BAD_ARG3;
  return pzn::CmSetResourceImpl(instance, ResourceView::Unbounded(resource), nextResource);
}

T_PZN73Q_API int32_t T_PZN73Q_CALL CmSetResourceEx(CmInstance* instance, const void* resource,
                                                   uint32_t size, int32_t* nextResource) {
  if (instance == nullptr) return RC_BAD_ARG1;
  // A null resource is refused only when it claims to have bytes. Null with size 0 is an empty
  // resource and goes on to the callee, where the step in progress decides the result.
  if (resource == nullptr && size != 0) return RC_BAD_ARG2;
  if (nextResource == nullptr) return RC_UNSUPPORTED;
  // Stands in for a null address so that the view's data pointer is never null. With size 0 the
  // view refuses any read of one byte or more, so this byte is not read through the checked
  // readers.
  static const uint8_t kEmpty = 0;
  return pzn::CmSetResourceImpl(
      instance, ResourceView::Bounded(resource != nullptr ? resource : &kEmpty, size),
      nextResource);
}

T_PZN73Q_API int32_t T_PZN73Q_CALL CmDelete(CmInstance* instance) {
  if (instance == nullptr) return RC_BAD_ARG1;
  return pzn::CmDeleteImpl(instance);
}

// The record stays the property of the instance: CmDelete frees it with the other blocks, so the
// returned pointer must not be used after that. Null is the only error signal here, as there is no
// return code.
T_PZN73Q_API CmLut* T_PZN73Q_CALL CmGetLut(CmInstance* instance) {
  if (instance == nullptr) return nullptr;
  return pzn::CmGetLutImpl(instance);
}

// Writes straight into the record obtained from CmGetLut, replacing the 1.0 that CmNew puts in
// each duty. The values are stored as given, with no range check.
T_PZN73Q_API int32_t T_PZN73Q_CALL SetCMYKDuty(CmLut* lut, float c, float m, float y, float k) {
  if (lut == nullptr) return RC_BAD_ARG1;
  lut->dutyC = c;
  lut->dutyM = m;
  lut->dutyY = y;
  lut->dutyK = k;
  return RC_OK;
}

T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneNew(const HalftoneParams* params,
                                               const HalftoneLuts* luts, int32_t reserved,
                                               int32_t* firstResource,
                                               HalftoneInstance** instance) {
  // The output pointers are judged only when the earlier arguments are acceptable. With reserved =
  // 1 and a null instance, for example, the call still reaches HalftoneNewImpl, which then chooses
  // the code; testing the outputs first would change which error the caller sees.
  if (reserved == 0 && params != nullptr && luts != nullptr && luts->primary != nullptr &&
      (firstResource == nullptr || instance == nullptr)) {
    return RC_UNSUPPORTED;
  }
  return pzn::HalftoneNewImpl(params, luts, reserved, firstResource, instance);
}

T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneSetResource(HalftoneInstance* instance,
                                                       const void* resource,
                                                       int32_t* nextResource) {
  if (instance == nullptr) return RC_BAD_ARG1;
  if (resource == nullptr) return RC_BAD_ARG2;
  if (nextResource == nullptr) return RC_BAD_ARG3;
  return pzn::HalftoneSetResourceImpl(instance, ResourceView::Unbounded(resource), nextResource);
}

// Follows the same rules as CmSetResourceEx: null with size 0 becomes an empty bounded view, and a
// null nextResource gives RC_UNSUPPORTED because it is the fourth argument here, not RC_BAD_ARG3
// as in HalftoneSetResource.
T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneSetResourceEx(HalftoneInstance* instance,
                                                         const void* resource, uint32_t size,
                                                         int32_t* nextResource) {
  if (instance == nullptr) return RC_BAD_ARG1;
  if (resource == nullptr && size != 0) return RC_BAD_ARG2;
  if (nextResource == nullptr) return RC_UNSUPPORTED;
  static const uint8_t kEmpty = 0;
  return pzn::HalftoneSetResourceImpl(
      instance, ResourceView::Bounded(resource != nullptr ? resource : &kEmpty, size),
      nextResource);
}

T_PZN73Q_API int32_t T_PZN73Q_CALL Halftone(HalftoneInstance* instance,
                                            const uint8_t* const* inputRows,
                                            uint8_t* const* outputRows, int32_t planeStride,
                                            int32_t bitOffset, int32_t count, int32_t start,
                                            int32_t rowCount, int32_t rowNumber, int32_t spareArg,
                                            int32_t reservedArg) {
  // Only the instance and the two row arrays are tested. The row pointers inside the arrays and
  // all the numeric arguments are passed on unexamined.
  if (instance == nullptr) return RC_BAD_ARG1;
  if (inputRows == nullptr) return RC_BAD_ARG2;
  if (outputRows == nullptr) return RC_BAD_ARG3;
  // The initialiser is positional, so its order must match the field order of BandArgs. Most of
  // the values are int32_t, and swapping two of them would still compile.
  const pzn::BandArgs band{inputRows, outputRows, planeStride, bitOffset, count,
                           start,     rowCount,   rowNumber,   spareArg,  reservedArg};
  return pzn::HalftoneBandImpl(instance, band);
}

T_PZN73Q_API int32_t T_PZN73Q_CALL HalftoneDelete(HalftoneInstance* instance) {
  if (instance == nullptr) return RC_BAD_ARG1;
  return pzn::HalftoneDeleteImpl(instance);
}

}  // extern "C"
