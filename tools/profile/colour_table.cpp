/*
 * Serialises ink grids into two binary layouts: a flat table with a fixed 72-byte header, and a
 * directory of tagged chunks that each carry their own size. The table writers that take a grid
 * from the caller run CheckGrid first, since the helpers below them index and narrow values
 * without checks. The chunked writers build each chunk's content separately and leave all offsets
 * to Directory.
 */
#include "profile/colour_table.h"

#include <stdexcept>

namespace pzn::profile {

size_t ColourGrid::NodeCount() const {
  // The product of the axis lengths: three axes of 17 nodes give 4913. Unused axes are left out,
  // as an empty one would make it 0.
  size_t n = 1;
  for (int a = 0; a < inputs; ++a) n *= nodes[a].size();
  return n;
}

namespace {

// Keeps the rules the writers rely on: node and channel counts that fit in one byte, and data
// holding one byte per channel for each node.
void CheckGrid(const ColourGrid& g) {
  if (g.inputs != 3 && g.inputs != 4) throw std::invalid_argument("a grid has 3 or 4 inputs");
  for (int a = 0; a < g.inputs; ++a) {
    const auto& n = g.nodes[a];
    if (n.size() < 2 || n.size() > 64 || n.front() != 0 || n.back() != 255) {
      throw std::invalid_argument("node lists run from 0 to 255 with 2 to 64 nodes");
    }
    for (size_t i = 1; i < n.size(); ++i) {
      if (n[i] <= n[i - 1]) throw std::invalid_argument("node levels must rise strictly");
    }
  }
  if (g.outChannels < 1 || g.outChannels > 16) throw std::invalid_argument("1 to 16 channels");
  if (g.data.size() != g.NodeCount() * g.outChannels) {
    throw std::invalid_argument("grid data size does not match its nodes");
  }
}

// A chunk: its own size in bytes 0 to 3, then the content.
Bytes Chunk(const Bytes& content) {
  Bytes c;
  // The size field counts itself, so 10 content bytes are stored as 14.
  PutU32(c, static_cast<uint32_t>(content.size() + 4));
  PutBytes(c, content);
  return c;
}

// A resource of tagged chunks behind a directory at byte 20.
Bytes Directory(uint8_t formatByte, const std::vector<std::pair<std::string, Bytes>>& chunks) {
  Bytes out(20, 0);
  out[15] = formatByte;
  PutU32(out, static_cast<uint32_t>(chunks.size()));
  // Each directory entry takes 8 bytes, a four-character tag and an offset. The size already
  // includes the count field, so with two chunks the first one starts at 24 + 16 = 40. Offsets
  // count from the start of the resource, and the chunks must follow in directory order.
  size_t offset = out.size() + 8 * chunks.size();
  for (const auto& [tag, chunk] : chunks) {
    PutText(out, tag);
    PutU32(out, static_cast<uint32_t>(offset));
    offset += chunk.size();
  }
  for (const auto& [tag, chunk] : chunks) PutBytes(out, chunk);
  return out;
}

Bytes ClutChunk(const ColourGrid& g) {
  Bytes c;
  PutU8(c, g.inputs == 3 ? 3 : 4);
  PutU8(c, g.outChannels);
  PutU8(c, g.tableKind);
  for (int a = 0; a < 3; ++a) PutU8(c, g.nodes[a].size());
  if (g.inputs == 4) PutU8(c, g.nodes[3].size());
  for (int ch = 0; ch < g.outChannels; ++ch) {
    // Channels without an ink code get 255, so a short or empty code list still yields one byte
    // per channel.
    PutU8(c, ch < static_cast<int>(g.inkCodes.size()) ? g.inkCodes[ch] : 255);
  }
  for (int a = 0; a < g.inputs; ++a) PutBytes(c, g.nodes[a]);
  PutBytes(c, g.data);
  return Chunk(c);
}

}  // namespace

Bytes StandardTable(const ColourGrid& g, const Bytes& auxBlock) {
  CheckGrid(g);
  const size_t n1 = g.nodes[0].size();
  for (int a = 1; a < g.inputs; ++a) {
    if (g.nodes[a].size() != n1) throw std::invalid_argument("standard tables have equal axes");
  }
  Bytes out(72, 0);
  out[15] = g.inputs == 4 ? 0x80 : 0x00;
  out[24] = static_cast<uint8_t>(g.tableKind);
  out[48] = static_cast<uint8_t>(g.dutyAt0 >> 8);
  out[49] = static_cast<uint8_t>(g.dutyAt0);
  out[50] = static_cast<uint8_t>(g.dutyAt255 >> 8);
  out[51] = static_cast<uint8_t>(g.dutyAt255);
  PutU8(out, n1);
  PutU8(out, n1);
  PutU8(out, n1);
  if (g.inputs == 4) PutU8(out, n1);
  PutU8(out, g.outChannels);
  for (int a = 0; a < 3; ++a) PutBytes(out, g.nodes[a]);
  if (g.inputs == 4) PutBytes(out, g.nodes[3]);
  PutBytes(out, g.data);
  if (g.inputs == 3) {
    // Only three-input tables carry the black curve here; a four-input grid's curve is not
    // written.
    if (g.blackCurve.size() != n1) throw std::invalid_argument("one black entry per node");
    PutBytes(out, g.blackCurve);
  }
  if (!auxBlock.empty()) {
    // The offset must be taken before the block is appended, while the size still equals its
    // start. Without a block both fields stay 0.
    SetU32(out, 16, static_cast<uint32_t>(out.size()));
    SetU32(out, 20, static_cast<uint32_t>(auxBlock.size()));
    PutBytes(out, auxBlock);
  }
  return out;
}

Bytes ChunkedTable(const ColourGrid& g, const GrayCurves* curves) {
  CheckGrid(g);
  std::vector<std::pair<std::string, Bytes>> chunks;
  chunks.emplace_back("clut", ClutChunk(g));
  Bytes duty;
  PutU16(duty, static_cast<uint32_t>(g.dutyAt0));
  PutU16(duty, static_cast<uint32_t>(g.dutyAt255));
  chunks.emplace_back("cdbg", Chunk(duty));
  if (!g.blackCurve.empty()) {
    // Four-input grids have a black axis of their own, so the curve follows its nodes instead of
    // those of the first axis.
    const size_t expected = g.inputs == 3 ? g.nodes[0].size() : g.nodes[3].size();
    if (g.blackCurve.size() != expected) throw std::invalid_argument("black curve length");
    Bytes mlut = {0, 0, 0, 0};  // byte 7 (after the size): no bytes before the curve
    PutBytes(mlut, g.blackCurve);
    chunks.emplace_back("mlut", Chunk(mlut));
  }
  if (curves != nullptr) {
    const size_t entries = curves->entryLevels.size();
    // The entry count is stored in one byte, hence the limit of 255.
    if (entries == 0 || entries > 255 ||
        curves->values.size() != entries * static_cast<size_t>(curves->channels)) {
      throw std::invalid_argument("curve values do not match entries x channels");
    }
    Bytes egry = {0, static_cast<uint8_t>(curves->channels), 0, static_cast<uint8_t>(entries)};
    PutU16(egry, 0);
    PutU8(egry, curves->valueBits);
    PutU8(egry, 0);
    PutU16(egry, 0);
    // One zero byte per channel precedes the entry levels, so their position shifts with the
    // channel count.
    for (int c = 0; c < curves->channels; ++c) PutU8(egry, 0);
    PutBytes(egry, curves->entryLevels);
    for (uint16_t v : curves->values) PutU16(egry, v);
    chunks.emplace_back("egry", Chunk(egry));
  }
  return Directory('5', chunks);
}

Bytes OptionalTable(const ColourGrid& g) {
  CheckGrid(g);
  if (g.inputs != 3) throw std::invalid_argument("optional tables have three inputs");
  return Directory(0, {{"clut", ClutChunk(g)}});
}

Bytes GammaResource() {
  ColourGrid g;
  g.inputs = 3;
  for (auto& n : g.nodes) n = {0, 255};
  g.outChannels = 1;
  g.data.assign(8, 0);
  // With the last axis fastest, odd nodes are those where the third input is 255, so the single
  // channel simply repeats that input.
  for (size_t i = 0; i < 8; ++i) g.data[i] = (i & 1) ? 255 : 0;
  Bytes gama = {0, 0, 0, 0};
  // An identity curve: level i maps to i.
  for (int i = 0; i < 256; ++i) PutU8(gama, i);
  return Directory(0, {{"clut", ClutChunk(g)}, {"gama", Chunk(gama)}});
}

}  // namespace pzn::profile
