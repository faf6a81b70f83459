// Readers of the colour-table resources: the colour table in its standard
// and chunked formats, the optional tables and the gamma resource.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "cm/cm_instance.h"

namespace pzn {

int32_t ReadStandardTable(CmInstance* instance, const ResourceView& resource);
int32_t ReadChunkedTable(CmInstance* instance, const ResourceView& resource);
int32_t ReadOptionalTable(const ResourceView& resource, ExtraTable* table);
int32_t CheckGammaResource(const ResourceView& resource);

// Shared by both colour-table formats.
bool KeepsTableGray(const CmInstance& instance);
// Drops the CurveSet record of a table that carries no curves.
int32_t ReleaseCurveSet(CmLut* lut);

}  // namespace pzn
