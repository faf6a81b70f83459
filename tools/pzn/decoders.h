// Decoders of every resource kind of a printer profile, for `pzn inspect`
// and for checking resources before `pzn print` hands them over. Each
// returns a JSON description and throws DecodeError naming what is wrong
// and at which byte (or line, for the text resources).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pzn/decode_error.h"

namespace pzn::cli {

using Bytes = std::vector<uint8_t>;

enum class ResourceKind {
  kUnknown,
  kIndexTable,
  kStandardTable,
  kChunkedTable,
  kOptionalTable,
  kGammaResource,
  kResourceIdList,
  kPatternMatrix,
  kDotSplitTable,
  kGridNodeList,
  kAuxBlock,
  kChannelMap,
  kReferenceNumbers,
  kCorrectionCurves,
};

const char* KindName(ResourceKind kind);
// The kind from a name as the profile manifest writes it ("pattern matrix").
ResourceKind KindFromManifest(const std::string& name);
// The kind that the bytes look like, kUnknown when none fits.
ResourceKind Recognise(const Bytes& bytes);

nlohmann::ordered_json Decode(ResourceKind kind, const Bytes& bytes);

nlohmann::ordered_json DecodeIndexTable(const Bytes& bytes);
nlohmann::ordered_json DecodeStandardTable(const Bytes& bytes);
nlohmann::ordered_json DecodeChunkedTable(const Bytes& bytes);
nlohmann::ordered_json DecodeOptionalTable(const Bytes& bytes);
nlohmann::ordered_json DecodeGammaResource(const Bytes& bytes);
nlohmann::ordered_json DecodeResourceIdList(const Bytes& bytes);
nlohmann::ordered_json DecodePatternMatrix(const Bytes& bytes);
nlohmann::ordered_json DecodeDotSplitTable(const Bytes& bytes);
nlohmann::ordered_json DecodeGridNodeList(const Bytes& bytes);
nlohmann::ordered_json DecodeAuxBlock(const Bytes& bytes);
nlohmann::ordered_json DecodeChannelMap(const Bytes& bytes);
nlohmann::ordered_json DecodeReferenceNumbers(const Bytes& bytes);
nlohmann::ordered_json DecodeCorrectionCurves(const Bytes& bytes);

}  // namespace pzn::cli
