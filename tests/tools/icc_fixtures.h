// ICC profiles the tool tests write for themselves.
#pragma once

#include <lcms2.h>

#include <string>

namespace pzn::tools_test {

// A CMYK output profile whose conversion puts all of a colour's darkness
// into black ink.
inline void WriteBlackOnlyProfile(const std::string& path) {
  // The calls build both directions of the profile in memory. Nothing reaches the disk until
  // cmsSaveProfileToFile, so each tag has to be written before that call.
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline* toDevice = cmsPipelineAlloc(nullptr, 3, 4);
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 9, 3, 4, nullptr);
  cmsStageSampleCLut16bit(
      clut,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        out[0] = out[1] = out[2] = 0;
        // Lightness in becomes black ink out: the lightest input, 65535, gives no ink and 0 gives
        // full black. The other two inputs are ignored.
        out[3] = static_cast<cmsUInt16Number>(65535 - in[0]);
        return 1;
      },
      nullptr, 0);
  // The pipeline owns the stage once it is inserted, so the stage is not freed on its own.
  cmsPipelineInsertStage(toDevice, cmsAT_END, clut);
  cmsWriteTag(profile, cmsSigBToA0Tag, toDevice);
  cmsPipeline* toPcs = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* back = cmsStageAllocCLut16bit(nullptr, 3, 4, 3, nullptr);
  cmsStageSampleCLut16bit(
      back,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        out[0] = static_cast<cmsUInt16Number>(65535 - in[3]);
        // Both colour channels stay near the middle of their range, so only the black ink changes
        // the result.
        out[1] = out[2] = 0x8080;
        return 1;
      },
      nullptr, 0);
  cmsPipelineInsertStage(toPcs, cmsAT_END, back);
  cmsWriteTag(profile, cmsSigAToB0Tag, toPcs);
  cmsSaveProfileToFile(profile, path.c_str());
  // Little CMS stores its own copy when a tag is written, so the pipelines are still ours to free.
  cmsPipelineFree(toDevice);
  cmsPipelineFree(toPcs);
  cmsCloseProfile(profile);
}

}  // namespace pzn::tools_test
