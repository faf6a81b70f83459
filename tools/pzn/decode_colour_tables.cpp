/*
 * Decodes four kinds of binary colour table into JSON. A standard table has a fixed header
 * followed by node levels and grid; the chunked, optional and gamma kinds share a directory of
 * tagged chunks, which DecodeChunks walks in directory order. DecodeClut leaves the grid's shape
 * in a Clut that a later mlut chunk needs, and the tag counts let each public function insist on
 * the chunks it requires. Reads are bounded through ByteReader, so a truncated resource ends in
 * DecodeError.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "pzn/byte_reader.h"
#include "pzn/decoders.h"
#include "pzn/node_list_check.h"

namespace pzn::cli {
namespace {

using json = nlohmann::ordered_json;

constexpr int kMaxNodes = 64;
constexpr int kMaxChannels = 16;

// Per output channel: smallest, largest and mean ink amount of a grid.
json GridSummary(const ByteReader& r, size_t start, size_t nodes, int channels) {
  // One check covers the whole grid, since the loop below indexes all() directly.
  r.Need(start, nodes * channels,
         "the grid of " + std::to_string(nodes) + " nodes x " + std::to_string(channels) +
             " channels");
  json out = json::array();
  for (int c = 0; c < channels; ++c) {
    int lo = 255;
    int hi = 0;
    double sum = 0;
    for (size_t n = 0; n < nodes; ++n) {
      // Channels are interleaved: with 8 channels, channel 5 of node 2 lies 21 bytes after the
      // grid's start.
      const int v = r.all()[start + n * channels + c];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
    }
    out.push_back(
        {{"channel", c}, {"min", lo}, {"max", hi}, {"mean", std::round(sum / nodes * 10) / 10}});
  }
  return out;
}

// With at most 64 nodes on each of four axes, the node product stays at 16,777,216 or less.
void CheckCount(int count, size_t at, const std::string& what) {
  if (count < 2 || count > kMaxNodes) {
    throw DecodeError(what + " (byte " + std::to_string(at) + ") is " + std::to_string(count) +
                      "; 2 to " + std::to_string(kMaxNodes) + " nodes are readable");
  }
}

// A tag as text, bytes outside printable ASCII as \xNN.
std::string Printable(const Bytes& tag) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t c : tag) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return out;
}

struct Entry {
  std::string tag;
  uint32_t offset;
};

// Entries are 8 bytes each from byte 24, a 4-byte tag and a 4-byte offset, so entry 2 starts at
// byte 40. Offsets count from the start of the resource.
std::vector<Entry> ReadDirectory(const ByteReader& r) {
  const uint32_t count = r.U32(20, "directory count");
  if (count == 0 || count > 256)
    throw DecodeError("directory count (byte 20) is " + std::to_string(count));
  std::vector<Entry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 24 + 8 * static_cast<size_t>(i);
    const Bytes tag = r.Bytes(at, 4, "tag of directory entry " + std::to_string(i));
    const uint32_t offset = r.U32(at + 4, "offset of directory entry " + std::to_string(i));
    const std::string name = Printable(tag);
    // These four bytes are the size field that DecodeChunks reads later, so a bad offset is
    // rejected before any chunk is decoded.
    r.Need(offset, 4, "chunk \"" + name + "\" (directory entry " + std::to_string(i) + ")");
    entries.push_back({name, offset});
  }
  return entries;
}

// Shape of the last clut chunk decoded, kept because the length of an mlut chunk's curve is taken
// from it. Only the first `inputs` counts are meaningful.
struct Clut {
  int inputs = 3;
  int channels = 0;
  int counts[4] = {1, 1, 1, 1};
};

// A "clut" chunk at o; checkNodes for the tables the library interpolates.
json DecodeClut(const ByteReader& r, size_t o, bool checkNodes, Clut* clut) {
  const std::string where = "clut chunk at byte " + std::to_string(o);
  clut->inputs = r.U8(o + 4, where + ": input code") == 3 ? 3 : 4;
  clut->channels = r.U8(o + 5, where + ": channel count");
  if (clut->channels < 1 || clut->channels > kMaxChannels) {
    throw DecodeError(where + ": " + std::to_string(clut->channels) + " output channels (byte " +
                      std::to_string(o + 5) + "); 1 to 16 are readable");
  }
  const int kind = r.U8(o + 6, where + ": table kind");
  for (int a = 0; a < clut->inputs; ++a) {
    clut->counts[a] = r.U8(o + 7 + a, where + ": node count");
    CheckCount(clut->counts[a], o + 7 + a, where + ": node count of axis " + std::to_string(a + 1));
  }
  // The fields from here on have no stored offsets, so each read must move `at` by exactly its
  // length. With 3 inputs, 8 channels and 9 nodes per axis, the codes lie at o + 10, the levels at
  // o + 18 and the grid of 729 x 8 bytes at o + 45.
  size_t at = o + 7 + clut->inputs;
  const Bytes codes = r.Bytes(at, clut->channels, where + ": ink codes");
  at += clut->channels;
  json axes = json::array();
  size_t nodes = 1;
  for (int a = 0; a < clut->inputs; ++a) {
    const Bytes levels =
        r.Bytes(at, clut->counts[a], where + ": node levels of axis " + std::to_string(a + 1));
    if (checkNodes)
      CheckNodeList(levels, at, where + ": node list of axis " + std::to_string(a + 1));
    axes.push_back(levels);
    at += clut->counts[a];
    nodes *= clut->counts[a];
  }
  return {{"inputs", clut->inputs},
          {"out_channels", clut->channels},
          {"table_kind", kind == 2 ? 1 : kind},
          {"node_counts", std::vector<int>(clut->counts, clut->counts + clut->inputs)},
          {"ink_codes", codes},
          {"node_levels", axes},
          {"grid_nodes", nodes},
          {"grid", GridSummary(r, at, nodes, clut->channels)}};
}

// Adds one to `tags` per chunk met, so repeated tags are counted and not rejected. Unknown tags
// are noted in the output, not treated as errors.
json DecodeChunks(const ByteReader& r, bool checkNodes, std::map<std::string, int>* tags) {
  const std::vector<Entry> entries = ReadDirectory(r);
  json chunks = json::array();
  Clut clut;
  bool haveClut = false;
  for (const Entry& e : entries) {
    ++(*tags)[e.tag];
    const size_t o = e.offset;
    const std::string where = e.tag + " chunk at byte " + std::to_string(o);
    const uint32_t declared = r.U32(o, where + ": size");
    r.Need(o, declared, where + ": its declared " + std::to_string(declared) + " bytes");
    json c = {{"tag", e.tag}, {"offset", o}, {"declared_size", declared}};
    if (e.tag == "clut") {
      c["table"] = DecodeClut(r, o, checkNodes, &clut);
      haveClut = true;
    } else if (e.tag == "cdbg" || e.tag == "mdbg") {
      c["duty_at_0"] = r.I16(o + 4, where + ": duty at 0");
      c["duty_at_255"] = r.I16(o + 6, where + ": duty at 255");
    } else if (e.tag == "mlut") {
      // A clut chunk must precede this one in the directory; its byte position in the resource
      // does not matter.
      if (!haveClut)
        throw DecodeError(where + ": comes before any clut chunk, so its length is unknown");
      const int skip = r.U8(o + 7, where + ": count");
      // One byte per node: along axis 1 for three inputs, along axis 4 for four.
      const int length = clut.inputs == 3 ? clut.counts[0] : clut.counts[3];
      c["black_curve"] = r.Bytes(o + 8 + skip, length, where + ": black curve");
    } else if (e.tag == "egry") {
      const int channels = r.U8(o + 5, where + ": channels");
      const int count = r.U8(o + 7, where + ": entries");
      const int valueBits = r.U8(o + 10, where + ": value bits");
      const size_t levelsAt = o + 14 + channels;
      const Bytes levels = r.Bytes(levelsAt, count, where + ": entry levels");
      json values = json::array();
      for (int n = 0; n < count; ++n) {
        std::vector<uint16_t> entry;
        for (int ch = 0; ch < channels; ++ch) {
          // Values are 16 bits wide and grouped by entry: with 5 entries of 3 channels, entry 2,
          // channel 1 lies 5 + 2 x 7 = 19 bytes after levelsAt.
          entry.push_back(r.U16(levelsAt + count + 2 * (static_cast<size_t>(n) * channels + ch),
                                where + ": values"));
        }
        values.push_back(entry);
      }
      c["curves"] = {
          {"channels", channels},    {"entries", count},
          {"value_bits", valueBits}, {"chunk_value", r.U16(o + 8, where + ": chunk value")},
          {"entry_levels", levels},  {"values", values}};
    } else if (e.tag == "gama") {
      // Takes up to 16 bytes but stops at the end of the resource; a size field that ends the
      // resource gives an empty list.
      c["gamma_curve_start"] =
          r.Bytes(o + 4, std::min<size_t>(16, r.size() - std::min(r.size(), o + 4)), where);
    } else {
      static const char* kNoEffect[] = {"dncn", "hucn", "chcn", "cgry", "gmcn", "cspc", "csin"};
      const bool known =
          std::find(std::begin(kNoEffect), std::end(kNoEffect), e.tag) != std::end(kNoEffect);
      c["note"] = known ? "recognised; no effect on the table" : "unknown tag; skipped";
    }
    chunks.push_back(c);
  }
  return chunks;
}

}  // namespace

// Byte order is mixed: the auxiliary offset and length are low byte first, the duties and header
// words high byte first.
json DecodeStandardTable(const Bytes& bytes) {
  const ByteReader r(bytes);
  const uint8_t format = r.U8(15, "format byte");
  // A fourth axis adds one count byte, which moves the channel count from byte 75 to 76 and the
  // levels from 76 to 77.
  const bool four = format == 0x80;
  const uint32_t auxOffset = r.U32(16, "auxiliary block offset");
  const uint32_t auxLength = r.U32(20, "auxiliary block length");
  const int kind = r.U8(24, "table kind");
  std::vector<int> words;
  for (int i = 0; i < 4; ++i) words.push_back(r.I16BE(64 + 2 * i, "header word"));
  const int n1 = r.U8(72, "node count of axis 1");
  CheckCount(n1, 72, "node count of axis 1");
  std::vector<int> counts = {n1, r.U8(73, "node count of axis 2"),
                             r.U8(74, "node count of axis 3")};
  if (four) counts.push_back(r.U8(75, "node count of axis 4"));
  // Comparing with n1 also extends its range of 2 to 64 to the other axes, and lets the level loop
  // read n1 bytes for each.
  for (size_t a = 1; a < counts.size(); ++a) {
    if (counts[a] != n1) {
      throw DecodeError("axis " + std::to_string(a + 1) + " has " + std::to_string(counts[a]) +
                        " nodes and axis 1 " + std::to_string(n1) + " (byte " +
                        std::to_string(72 + a) + "): a standard table needs equal axes");
    }
  }
  const int channels = r.U8(four ? 76 : 75, "output channel count");
  if (channels < 1 || channels > kMaxChannels) {
    throw DecodeError(std::to_string(channels) + " output channels (byte " +
                      std::to_string(four ? 76 : 75) + "); 1 to 16 are readable");
  }
  // With 3 axes of 9 nodes and 8 channels, the levels fill bytes 76 to 102, the grid starts at 103
  // and the black curve at 103 + 5832 = 5935.
  size_t at = four ? 77 : 76;
  json axes = json::array();
  for (int a = 0; a < (four ? 4 : 3); ++a) {
    const Bytes levels = r.Bytes(at, n1, "node levels of axis " + std::to_string(a + 1));
    CheckNodeList(levels, at, "node list of axis " + std::to_string(a + 1));
    axes.push_back(levels);
    at += n1;
  }
  size_t nodes = 1;
  for (int c : counts) nodes *= c;
  json out = {{"inputs", four ? 4 : 3},
              {"format_byte", format},
              {"table_kind", kind == 2 ? 1 : kind},
              {"duty_at_0", r.I16BE(48, "duty at 0")},
              {"duty_at_255", r.I16BE(50, "duty at 255")},
              {"header_words", words},
              {"node_counts", counts},
              {"out_channels", channels},
              {"node_levels", axes},
              {"grid_nodes", nodes},
              {"grid", GridSummary(r, at, nodes, channels)}};
  at += nodes * channels;
  if (!four) out["black_curve"] = r.Bytes(at, n1, "black curve");
  if (auxLength != 0) {
    const Bytes aux = r.Bytes(auxOffset, auxLength, "auxiliary block");
    try {
      out["aux_block"] = DecodeAuxBlock(aux);
    } catch (const DecodeError& e) {
      // The block is decoded from its own copy, which carries no trace of its place in the table,
      // so the prefix adds it.
      throw DecodeError("auxiliary block at byte " + std::to_string(auxOffset) + ": " + e.what());
    }
    out["aux_block"]["offset"] = auxOffset;
    out["aux_block"]["length"] = auxLength;
  }
  return out;
}

json DecodeChunkedTable(const Bytes& bytes) {
  const ByteReader r(bytes);
  if (r.U8(15, "format byte") != '5') throw DecodeError("byte 15 is not '5', the chunked format");
  std::map<std::string, int> tags;
  json out = {{"chunks", DecodeChunks(r, true, &tags)}};
  if (tags["clut"] == 0) throw DecodeError("no clut chunk: the table has no grid");
  return out;
}

// Differs from DecodeChunkedTable in testing no format byte and in leaving the node lists
// unchecked.
json DecodeOptionalTable(const Bytes& bytes) {
  const ByteReader r(bytes);
  std::map<std::string, int> tags;
  json out = {{"chunks", DecodeChunks(r, false, &tags)}};
  if (tags["clut"] == 0) throw DecodeError("no clut chunk, which an optional table must hold");
  return out;
}

json DecodeGammaResource(const Bytes& bytes) {
  const ByteReader r(bytes);
  std::map<std::string, int> tags;
  json out = {{"chunks", DecodeChunks(r, false, &tags)}};
  // Both tags are counted over the whole directory, so their order does not matter.
  if (tags["clut"] == 0 || tags["gama"] == 0)
    throw DecodeError("a gamma resource must hold both a clut and a gama chunk");
  return out;
}

}  // namespace pzn::cli
