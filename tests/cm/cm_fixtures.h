// Builders of small, valid colour-conversion resources and a helper that
// runs a whole colour-conversion sequence. Header-only, so that the test
// programs of every directory can use them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "T_pzn73q.h"
#include "support/halftone_records.h"

namespace pzn::testing {

using Bytes = std::vector<uint8_t>;

// ---- Profile index table ----

struct IndexRowRecipe {
  int32_t profileId = 1000;
  int32_t optionalTable1 = -1;
  int32_t optionalTable2 = -1;
  int32_t gammaResource = -1;
  int32_t inkTableOffset = -1;
  int32_t halftoneFinal[2] = {0, 0};  // inputFormat not 0, inputFormat 0
  int32_t halftoneResource = 100;
  std::string nameA = "KA1";
  std::string nameB = "PB0";
  int32_t hRes = 720;
  int32_t vRes = 720;
  std::string nameC = "NC0";
  int32_t key = 0;
  int32_t bits = 2;
  int32_t halftoneExtra[2] = {0, 0};
};

struct IndexTableRecipe {
  int32_t version = 500;
  std::vector<IndexRowRecipe> rows = {IndexRowRecipe{}};
  std::vector<std::string> listA = {"KA0", "KA1", "KA2", "KA3"};
  std::string listBPrefix;  // e.g. "10 " for a base of 10
  std::vector<std::string> listB = {"PB0", "PB1"};
  std::vector<std::string> listC = {"NC0", "NC1", "NC2", "NC3", "NC4"};
  std::string defaultLine = "CA";
  std::string offsetsLine = "1 5";
};

inline std::string JoinNames(const std::vector<std::string>& names) {
  std::string line;
  for (const std::string& name : names) line += (line.empty() ? "" : " ") + name;
  return line;
}

inline std::string IndexRowText(const IndexRowRecipe& r, int32_t version) {
  auto n = [](int32_t v) { return std::to_string(v); };
  if (version < 500) {
    return n(r.profileId) + " " + n(r.halftoneResource) + " " + r.nameA + " " + r.nameB + " " +
           n(r.hRes) + " " + n(r.vRes) + " " + r.nameC + " " + n(r.key) + " " + n(r.bits);
  }
  std::string line = n(r.profileId) + " " + n(r.optionalTable1) + " " + n(r.optionalTable2) + " " +
                     n(r.gammaResource) + " " + n(r.inkTableOffset) + " " + n(r.halftoneFinal[0]) +
                     " " + n(r.halftoneFinal[1]) + " " + n(r.halftoneResource) + " " + r.nameA +
                     " " + r.nameB + " " + n(r.hRes) + " " + n(r.vRes) + " " + r.nameC + " " +
                     n(r.key) + " " + n(r.bits);
  for (int i = 0; i < 9; ++i) line += " x";
  return line + " " + n(r.halftoneExtra[0]) + " " + n(r.halftoneExtra[1]);
}

// A complete index table; the text ends with its last needed line (the
// offsets line from version 401 on, else the default line), unterminated.
inline std::string IndexTableText(const IndexTableRecipe& recipe) {
  std::string text = "Profile index\r\n//" + std::to_string(recipe.version) + " table\r\n";
  text += recipe.version >= 500 ? "header one\r\nheader two\r\n" : "header\r\n";
  for (const IndexRowRecipe& row : recipe.rows) text += IndexRowText(row, recipe.version) + "\r\n";
  text += "/end of rows\r\n";
  text += JoinNames(recipe.listA) + "\r\n";
  text += recipe.listBPrefix + JoinNames(recipe.listB) + "\r\n";
  text += JoinNames(recipe.listC) + "\r\n";
  text += recipe.defaultLine;
  if (recipe.version > 400) text += "\r\n" + recipe.offsetsLine;
  return text;
}

// ---- Colour tables ----

// Evenly spaced node positions from 0 to 255.
inline Bytes EvenNodes(int count) {
  Bytes nodes(count);
  for (int i = 0; i < count; ++i) nodes[i] = static_cast<uint8_t>(i * 255 / (count - 1));
  return nodes;
}

// Value of one channel at a node, given the node's input levels.
using GridFill = std::function<uint8_t(const uint8_t* levels, int channel)>;

// Channel ch: the mean of the input levels plus 16 x ch (wrapping).
inline uint8_t DefaultFill(const uint8_t* levels, int channel) {
  return static_cast<uint8_t>((levels[0] + levels[1] + levels[2]) / 3 + 16 * channel);
}

// Grid bytes, axis 1 slowest, for node lists of equal length per axis.
inline Bytes MakeGrid(const std::vector<Bytes>& axes, int outChannels, const GridFill& fill) {
  Bytes grid;
  const size_t n4 = axes.size() == 4 ? axes[3].size() : 1;
  for (size_t i = 0; i < axes[0].size(); ++i)
    for (size_t j = 0; j < axes[1].size(); ++j)
      for (size_t k = 0; k < axes[2].size(); ++k)
        for (size_t l = 0; l < n4; ++l) {
          const uint8_t levels[4] = {axes[0][i], axes[1][j], axes[2][k],
                                     static_cast<uint8_t>(n4 > 1 ? axes[3][l] : 0)};
          for (int ch = 0; ch < outChannels; ++ch) grid.push_back(fill(levels, ch));
        }
  return grid;
}

struct StandardTableRecipe {
  bool fourInput = false;
  uint8_t tableKind = 3;
  int16_t dutyAt0 = 100;
  int16_t dutyAt255 = 100;
  int16_t headerWords[4] = {1, -2, 3, -4};
  Bytes nodes = EvenNodes(3);  // every axis
  uint8_t outChannels = 4;
  GridFill fill = DefaultFill;
  Bytes blackCurve;  // three inputs: one per node; empty gives 10 x node index
  Bytes aux;
};

inline void PutBigEndian16(Bytes& b, size_t at, int16_t v) {
  b[at] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
inline void PutLittleEndian32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline Bytes StandardTable(const StandardTableRecipe& recipe) {
  const uint8_t n = static_cast<uint8_t>(recipe.nodes.size());
  Bytes b(recipe.fourInput ? 77 : 76, 0);
  b[15] = recipe.fourInput ? 0x80 : 0x11;
  b[24] = recipe.tableKind;
  PutBigEndian16(b, 48, recipe.dutyAt0);
  PutBigEndian16(b, 50, recipe.dutyAt255);
  for (int w = 0; w < 4; ++w) PutBigEndian16(b, 64 + 2 * w, recipe.headerWords[w]);
  b[72] = b[73] = b[74] = n;
  if (recipe.fourInput) {
    b[75] = n;
    b[76] = recipe.outChannels;
  } else {
    b[75] = recipe.outChannels;
  }
  // Axis lists; a four-input table adds the list shared by inputs 3 and 4.
  for (int a = 0; a < (recipe.fourInput ? 4 : 3); ++a) {
    b.insert(b.end(), recipe.nodes.begin(), recipe.nodes.end());
  }
  std::vector<Bytes> axes(recipe.fourInput ? 4 : 3, recipe.nodes);
  const Bytes grid = MakeGrid(axes, recipe.outChannels, recipe.fill);
  b.insert(b.end(), grid.begin(), grid.end());
  if (!recipe.fourInput) {
    Bytes curve = recipe.blackCurve;
    for (size_t j = curve.size(); j < n; ++j) curve.push_back(static_cast<uint8_t>(10 * j));
    b.insert(b.end(), curve.begin(), curve.begin() + n);
  }
  if (!recipe.aux.empty()) {
    PutLittleEndian32(b, 16, static_cast<uint32_t>(b.size()));
    PutLittleEndian32(b, 20, static_cast<uint32_t>(recipe.aux.size()));
    b.insert(b.end(), recipe.aux.begin(), recipe.aux.end());
  }
  return b;
}

struct Chunk {
  std::string tag;
  Bytes body;  // from byte 0 of the chunk
};

// A chunked resource: format byte '5', directory at byte 20.
inline Bytes ChunkedResource(const std::vector<Chunk>& chunks) {
  Bytes b(24 + 8 * chunks.size(), 0);
  b[15] = '5';
  PutLittleEndian32(b, 20, static_cast<uint32_t>(chunks.size()));
  for (size_t c = 0; c < chunks.size(); ++c) {
    std::memcpy(&b[24 + 8 * c], chunks[c].tag.data(), 4);
    PutLittleEndian32(b, 28 + 8 * c, static_cast<uint32_t>(b.size()));
    b.insert(b.end(), chunks[c].body.begin(), chunks[c].body.end());
  }
  return b;
}

struct ClutRecipe {
  bool fourInput = false;
  uint8_t tableKind = 3;
  Bytes inkCodes = {1, 2, 3, 0};  // one per output channel
  std::vector<Bytes> axes = {EvenNodes(3), EvenNodes(3), EvenNodes(3)};
  GridFill fill = DefaultFill;
};

inline Chunk ClutChunk(const ClutRecipe& recipe) {
  const int channels = static_cast<int>(recipe.inkCodes.size());
  Bytes body = {0,
                0,
                0,
                0,
                static_cast<uint8_t>(recipe.fourInput ? 4 : 3),
                static_cast<uint8_t>(channels),
                recipe.tableKind};
  for (int a = 0; a < 3; ++a) body.push_back(static_cast<uint8_t>(recipe.axes[a].size()));
  if (recipe.fourInput) body.push_back(static_cast<uint8_t>(recipe.axes[3].size()));
  body.insert(body.end(), recipe.inkCodes.begin(), recipe.inkCodes.end());
  for (const Bytes& axis : recipe.axes) body.insert(body.end(), axis.begin(), axis.end());
  const Bytes grid = MakeGrid(recipe.axes, channels, recipe.fill);
  body.insert(body.end(), grid.begin(), grid.end());
  return {"clut", body};
}

// Duty percentages, little-endian here.
inline Chunk DutyChunk(int16_t dutyAt0, int16_t dutyAt255, const char* tag = "mdbg") {
  const auto u0 = static_cast<uint16_t>(dutyAt0);
  const auto u255 = static_cast<uint16_t>(dutyAt255);
  return {tag,
          {0, 0, 0, 0, static_cast<uint8_t>(u0), static_cast<uint8_t>(u0 >> 8),
           static_cast<uint8_t>(u255), static_cast<uint8_t>(u255 >> 8)}};
}

// The black curve, after `skip` unread bytes.
inline Chunk BlackCurveChunk(const Bytes& curve, uint8_t skip = 2) {
  Bytes body = {0, 0, 0, 0, 0, 0, 0, skip};
  body.insert(body.end(), skip, 0xEE);
  body.insert(body.end(), curve.begin(), curve.end());
  return {"mlut", body};
}

struct EgryRecipe {
  uint8_t valueBits = 12;
  uint16_t chunkValue = 0x1234;
  Bytes entryLevels = {0, 128, 255};
  uint8_t channels = 2;
  std::vector<uint16_t> values = {0, 100, 2000, 3000, 4095, 4000};  // entries x channels
};

inline Chunk EgryChunk(const EgryRecipe& recipe) {
  Bytes body = {0,
                0,
                0,
                0,
                0,
                recipe.channels,
                0,
                static_cast<uint8_t>(recipe.entryLevels.size()),
                static_cast<uint8_t>(recipe.chunkValue),
                static_cast<uint8_t>(recipe.chunkValue >> 8),
                recipe.valueBits,
                0,
                0,
                0};
  body.reserve(body.size() + recipe.channels + recipe.entryLevels.size() +
               2 * recipe.values.size());
  body.insert(body.end(), recipe.channels, 0xCC);
  body.insert(body.end(), recipe.entryLevels.begin(), recipe.entryLevels.end());
  for (const uint16_t v : recipe.values) {
    body.push_back(static_cast<uint8_t>(v));
    body.push_back(static_cast<uint8_t>(v >> 8));
  }
  return {"egry", body};
}

// ---- Caller blocks and whole sequences ----

// Settings and parameters that select the default index row.
inline CmSettings DefaultSettings() {
  CmSettings settings;
  std::memset(&settings, 0, sizeof settings);
  settings.grayRule = 0;
  return settings;
}

inline HalftoneParams DefaultParams() {
  return pzn::testing::ParamsBuilder().InputFormat(1).Resolution(720, 720).OutputBits(2);
}

// The bytes of a text resource, ended by a NUL as the plain calls need.
inline Bytes TextBytes(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

struct SimpleLutRecipe {
  CmSettings settings = DefaultSettings();
  HalftoneParams params = DefaultParams();
  IndexTableRecipe index;  // its first row must match settings and params
  Bytes colourTable = StandardTable(StandardTableRecipe{});
};

// Runs CmNew, the index table and the colour table through the bounded
// calls. Returns the instance (its CmLut complete), or null after
// recording a test failure.
inline CmInstance* MakeSimpleCmLut(const SimpleLutRecipe& recipe = SimpleLutRecipe{}) {
  CmInstance* instance = nullptr;
  int32_t next = -2;
  if (CmNew(&recipe.settings, &recipe.params, 0, &next, &instance) != RC_OK) {
    ADD_FAILURE() << "CmNew failed";
    return nullptr;
  }
  const Bytes index = TextBytes(IndexTableText(recipe.index));
  int32_t rc = CmSetResourceEx(instance, index.data(), static_cast<uint32_t>(index.size()), &next);
  if (rc == RC_OK && next == recipe.index.rows.front().profileId) {
    rc = CmSetResourceEx(instance, recipe.colourTable.data(),
                         static_cast<uint32_t>(recipe.colourTable.size()), &next);
  } else if (rc == RC_OK) {
    rc = RC_BAD_RESOURCE;
  }
  if (rc != RC_OK || next != -1) {
    ADD_FAILURE() << "colour-conversion sequence failed: result " << rc << ", next " << next;
    CmDelete(instance);
    return nullptr;
  }
  return instance;
}

}  // namespace pzn::testing
