// The layouts the fuzz targets read their input in, with the writers the
// seed generator uses. Every number is little-endian.
//
// Colour-conversion case:
//   CmSettings without its options pointer (52 bytes), HalftoneParams (52),
//   u8 ink-record length n, n bytes of ink identification records,
//   u8 output-scale flag, i32 output scale, then resources: u32 size, bytes.
// Halftone case:
//   u8 profile-row choice, u8 duty choice (two bits per ink), u16 row width,
//   u8 pixel repeat (value % 8 - 1; -1 comes with its extension tag), u8
//   choice (plane mode value % 3, bit 2 a second table, bit 3 the pixel
//   repeat replaces the row's), u8 resource count n, n resources (u32 size,
//   bytes), then up to 32 bands of kBandBytes each (see BandRecipe); the rest
//   seeds the pixels.
// Band case (targets that set their instances up once):
//   u8 instance choice, then up to 16 bands as above; the rest seeds the
//   pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "T_pzn73q.h"

namespace pzn::fuzz {

using Bytes = std::vector<uint8_t>;

// Sequential reads that yield zeros once the input is used up.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), left_(size) {}

  template <typename T>
  T Take() {
    T value{};
    const size_t n = left_ < sizeof(T) ? left_ : sizeof(T);
    if (n > 0) std::memcpy(&value, data_, n);
    data_ += n;
    left_ -= n;
    return value;
  }

  // Up to size bytes (fewer at the end of the input).
  Bytes TakeBytes(size_t size) {
    const size_t n = left_ < size ? left_ : size;
    Bytes bytes(data_, data_ + n);
    data_ += n;
    left_ -= n;
    return bytes;
  }

  // A resource: its u32 size, then that many bytes.
  Bytes TakeResource() { return TakeBytes(Take<uint32_t>()); }

  bool empty() const { return left_ == 0; }
  const uint8_t* data() const { return data_; }
  size_t left() const { return left_; }

 private:
  const uint8_t* data_;
  size_t left_;
};

class FuzzWriter {
 public:
  template <typename T>
  void Put(T value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  void PutBytes(const Bytes& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void PutResource(const Bytes& resource) {
    Put(static_cast<uint32_t>(resource.size()));
    PutBytes(resource);
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

constexpr size_t kSettingsBytes = offsetof(CmSettings, options);
constexpr size_t kMaxInkRecordBytes = 101;  // four records of twenty inks and the end byte

// One band of a halftone case.
struct BandRecipe {
  uint16_t start;     // modulo the band limit
  uint16_t count;     // modulo the dots left after start, plus one
  uint8_t bitOffset;  // modulo the mode's limit plus one
  uint8_t rowCount;   // modulo 4
  uint8_t missing;    // bit 0: attribute rows absent
  uint8_t rowStep;    // added to the row number of the next band
};
constexpr size_t kBandBytes = 8;

inline BandRecipe TakeBand(FuzzInput& in) {
  BandRecipe band;
  band.start = in.Take<uint16_t>();
  band.count = in.Take<uint16_t>();
  band.bitOffset = in.Take<uint8_t>();
  band.rowCount = in.Take<uint8_t>();
  band.missing = in.Take<uint8_t>();
  band.rowStep = in.Take<uint8_t>();
  return band;
}

inline void PutBand(FuzzWriter& out, const BandRecipe& band) {
  out.Put(band.start);
  out.Put(band.count);
  out.Put(band.bitOffset);
  out.Put(band.rowCount);
  out.Put(band.missing);
  out.Put(band.rowStep);
}

}  // namespace pzn::fuzz
