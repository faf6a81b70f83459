// A resource handed in by the caller: its bytes and, for the bounded entry
// points, its size. Readers go through these checks so that the same code
// serves the unbounded calls (no size known) and the bounded ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pzn {

struct ResourceView {
  const uint8_t* data = nullptr;
  size_t size = 0;
  bool bounded = false;

  static ResourceView Unbounded(const void* p) {
    return ResourceView{static_cast<const uint8_t*>(p), 0, false};
  }
  static ResourceView Bounded(const void* p, size_t n) {
    return ResourceView{static_cast<const uint8_t*>(p), n, true};
  }

  // True when bytes [offset, offset + length) may be read.
  bool Has(size_t offset, size_t length) const {
    return !bounded || (offset <= size && length <= size - offset);
  }
  // Bytes known to be readable from offset; SIZE_MAX when unbounded.
  size_t Remaining(size_t offset) const {
    if (!bounded) return SIZE_MAX;
    return offset <= size ? size - offset : 0;
  }
  // A view of the bytes from offset on (keeps the bound).
  ResourceView From(size_t offset) const {
    ResourceView v{data + offset, 0, bounded};
    if (bounded) v.size = offset <= size ? size - offset : 0;
    return v;
  }

  // Checked little-endian reads: false (and *out untouched) past the end.
  bool U8(size_t offset, uint8_t* out) const {
    if (!Has(offset, 1)) return false;
    *out = data[offset];
    return true;
  }
  bool U16(size_t offset, uint16_t* out) const {
    if (!Has(offset, 2)) return false;
    *out = static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
    return true;
  }
  bool I16(size_t offset, int16_t* out) const {
    uint16_t v;
    if (!U16(offset, &v)) return false;
    *out = static_cast<int16_t>(v);
    return true;
  }
  bool U16BE(size_t offset, uint16_t* out) const {
    if (!Has(offset, 2)) return false;
    *out = static_cast<uint16_t>(data[offset] << 8 | data[offset + 1]);
    return true;
  }
  bool U32(size_t offset, uint32_t* out) const {
    if (!Has(offset, 4)) return false;
    *out = static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
           static_cast<uint32_t>(data[offset + 2]) << 16 |
           static_cast<uint32_t>(data[offset + 3]) << 24;
    return true;
  }
  bool I32(size_t offset, int32_t* out) const {
    uint32_t v;
    if (!U32(offset, &v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
  }
};

}  // namespace pzn
