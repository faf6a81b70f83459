// Appending little- and big-endian fields to a resource being built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pzn::profile {

using Bytes = std::vector<uint8_t>;

inline void PutU8(Bytes& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
inline void PutU16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU16BE(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Byte by byte: GCC 12 misreads the bounds of a range insert here.
inline void PutBytes(Bytes& b, const Bytes& more) {
  b.reserve(b.size() + more.size());
  for (uint8_t v : more) b.push_back(v);
}
inline void PutText(Bytes& b, const std::string& s) {
  for (char c : s) b.push_back(static_cast<uint8_t>(c));
}
inline void SetU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The tag that marks split tables and auxiliary headers.
inline void PutSplitTag(Bytes& b) {
  for (uint8_t t : {0xFB, 0x69, 0xF7, 0xDC}) b.push_back(t);
}

}  // namespace pzn::profile
