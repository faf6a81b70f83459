// Builders for the ink-control tests: identification records, option
// lists, curve resources, drop-size tables and a bare sequence record.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "T_pzn73q.h"
#include "api/resource_view.h"
#include "cm/cm_fixtures.h"
#include "cm/cm_instance.h"
#include "cm/ink_control/ink_control_record.h"

namespace pzn::testing {

// "CW:", the key, the numbers and 0xFE per record, then 0xFF.
inline Bytes IdRecords(uint8_t key, const std::vector<Bytes>& records) {
  Bytes list;
  for (const Bytes& numbers : records) {
    list.insert(list.end(), {'C', 'W', ':', key});
    list.insert(list.end(), numbers.begin(), numbers.end());
    list.push_back(0xFE);
  }
  list.push_back(0xFF);
  return list;
}

// An option list with the identification records (key 512) and, when
// asked, an output scale (key 768).
struct InkOptions {
  Bytes ids;
  int32_t scale = 1024;
  alignas(OptionList) uint8_t storage[sizeof(OptionList) + sizeof(OptionPair)];

  const OptionList* List() {
    auto* list = reinterpret_cast<OptionList*>(storage);
    list->count = 2;
    list->pairs[0] = {512, ids.data()};
    OptionPair* second = list->pairs + 1;
    *second = {768, &scale};
    return list;
  }
};

// count curves of 256 bytes; curve c maps level v to entry(c, v).
inline Bytes CurveResource(int count, const std::function<uint8_t(int c, int v)>& entry) {
  Bytes curves;
  for (int c = 0; c < count; ++c)
    for (int v = 0; v < 256; ++v) curves.push_back(entry(c, v));
  return curves;
}

// Every entry of curve c is c, so a corrected byte tells the curve chosen.
inline Bytes NumberedCurves(int count) {
  return CurveResource(count, [](int c, int) { return static_cast<uint8_t>(c); });
}

struct DropSizeRecipe {
  uint32_t kind = 0;  // 0: one-byte samples, 3: two-byte samples
  uint16_t entries = 256;
  int16_t weight = 3;
  uint16_t drops = 3;
  uint16_t sampleBits = 16;
  int16_t shift = 0;
  int32_t totalSizeDelta = 0;  // added to the size field only
  // Sample t of entry e.
  std::function<uint16_t(int e, int t)> sample = [](int e, int t) {
    return static_cast<uint16_t>(t == 0 ? 255 - e % 256 : (t == 1 ? e % 256 : 0));
  };
};

inline Bytes DropSizeTable(const DropSizeRecipe& recipe) {
  const uint32_t sampleSize = recipe.kind == 3 ? 2 : 1;
  Bytes b(32, 0);
  b[4] = 0xFB;
  b[5] = 0x69;
  b[6] = 0xF7;
  b[7] = 0xDC;
  PutLittleEndian32(b, 8, recipe.kind);
  b[16] = static_cast<uint8_t>(recipe.drops);
  b[17] = static_cast<uint8_t>(recipe.drops >> 8);
  b[18] = static_cast<uint8_t>(recipe.entries);
  b[19] = static_cast<uint8_t>(recipe.entries >> 8);
  b[20] = static_cast<uint8_t>(recipe.sampleBits);
  b[21] = static_cast<uint8_t>(recipe.sampleBits >> 8);
  b[22] = static_cast<uint8_t>(recipe.shift);
  b[23] = static_cast<uint8_t>(static_cast<uint16_t>(recipe.shift) >> 8);
  for (int e = 0; e < recipe.entries; ++e)
    for (int t = 0; t < 3; ++t) {
      const uint16_t s = recipe.sample(e, t);
      b.push_back(static_cast<uint8_t>(s));
      if (sampleSize == 2) b.push_back(static_cast<uint8_t>(s >> 8));
    }
  b.push_back(static_cast<uint8_t>(recipe.weight));
  b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(recipe.weight) >> 8));
  const uint32_t total = 3 * (recipe.entries * sampleSize + 14);
  if (b.size() < total) b.resize(total, 0);
  PutLittleEndian32(b, 0, total + recipe.totalSizeDelta);
  return b;
}

// A sequence record over a zeroed instance and table, as StartInkControl
// leaves it for the caller's identification records.
struct BareInkControl {
  CmInstance instance{};
  CmLut lut{};
  InkControl record{};
  uint8_t curveBuffer[kMaxInks * kCurveLength] = {};

  explicit BareInkControl(const std::vector<Bytes>& printerRecords, uint8_t key = 7) {
    instance.lut = &lut;
    instance.params = DefaultParams();
    record.instance = &instance;
    record.lut = &lut;
    record.curveBuffer = curveBuffer;
    record.key = key;
    record.correctionMode = kSingleMode;
    for (int i = 0; i < kMaxInks; ++i) record.channelMap[i] = static_cast<uint8_t>(i);
    record.printerIdRecords = static_cast<int32_t>(printerRecords.size());
    record.printerIdLength = static_cast<int32_t>(printerRecords.front().size());
    for (size_t r = 0; r < printerRecords.size(); ++r) {
      std::memcpy(record.printerIdTable[r], printerRecords[r].data(), printerRecords[r].size());
    }
  }
};

// A copy of data on the heap with nothing after it, so that a read past
// its end is caught by the address sanitizer.
struct ExactBytes {
  std::vector<uint8_t> storage;
  explicit ExactBytes(const Bytes& data, size_t size)
      : storage(data.begin(), data.begin() + size) {}
  ResourceView View() const { return ResourceView::Bounded(storage.data(), storage.size()); }
};

}  // namespace pzn::testing
