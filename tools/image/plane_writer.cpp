/*
 * Picks one ink plane out of dot rows that hold several, writes it to up to two files and counts
 * its dots. The constructor opens the files and writes the viewable header; AddRows then finds the
 * plane in each row, stores its bytes unchanged in the packed file, converts them for the viewable
 * one and adds to the counts. Finish closes the files and reports errors that show only then,
 * while the destructor just closes what is still open. Tables built at compile time handle two-bit
 * dots four at a time.
 */
#include "image/plane_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "image/image.h"

namespace pzn::image {
namespace {

constexpr size_t kFileBuffer = size_t{1} << 18;

// Per byte of two-bit dots: how many of its four dots have code 1, 2 and
// 3, in fields of 21 bits, so that a row of up to 2^20 dots sums without
// carrying from one field into the next.
struct TwoBitCounts {
  // Byte 0x1B holds the codes 0, 1, 2, 3 and so maps to 1 + 2^21 + 2^42, one dot in each field.
  uint64_t byByte[256];
  constexpr TwoBitCounts() : byByte{} {
    for (int byte = 0; byte < 256; ++byte) {
      uint64_t sum = 0;
      for (int dot = 0; dot < 4; ++dot) {
        const int code = (byte >> (6 - 2 * dot)) & 3;
        // Code 0 has no field; Count finds the blanks by subtracting the marked dots from the
        // width.
        if (code != 0) sum += uint64_t{1} << (21 * (code - 1));
      }
      byByte[byte] = sum;
    }
  }
};
constexpr TwoBitCounts kTwoBitCounts;

// Per byte of two-bit dots: the four gray samples 3 - code.
struct TwoBitGrays {
  std::array<uint8_t, 4> byByte[256];
  constexpr TwoBitGrays() : byByte{} {
    for (int byte = 0; byte < 256; ++byte) {
      for (int dot = 0; dot < 4; ++dot) {
        byByte[byte][dot] = static_cast<uint8_t>(3 - ((byte >> (6 - 2 * dot)) & 3));
      }
    }
  }
};
constexpr TwoBitGrays kTwoBitGrays;

// Null stands for a file that is not wanted, so callers test for it before they write or close.
std::FILE* OpenForWriting(const std::string& path) {
  if (path.empty()) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw ImageError(path + ": cannot write");
  // The buffer has to be set before the first write to the stream.
  std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
  return file;
}

void Put(std::FILE* file, const void* bytes, size_t size, const std::string& path) {
  if (std::fwrite(bytes, 1, size, file) != size) throw ImageError(path + ": cannot write");
}

}  // namespace

// The mask keeps the dot bits of a row's last byte, or all eight when the row ends on a byte
// boundary. Ten one-bit dots leave a remainder of 2: 0xFF00 >> 2 is 0x3FC0, cut to 0xC0, the top
// two bits.
PlaneWriter::PlaneWriter(const PlaneLayout& layout, int plane, int dotsHigh,
                         const std::string& packedPath, const std::string& viewablePath)
    : layout_(layout),
      plane_(plane),
      packedPath_(packedPath),
      viewablePath_(viewablePath),
      lastByteMask_(static_cast<uint8_t>(
          0xFF00 >> (layout.width * layout.bits % 8 == 0 ? 8 : layout.width * layout.bits % 8))) {
  try {
    packed_ = OpenForWriting(packedPath_);
    viewable_ = OpenForWriting(viewablePath_);
    if (viewable_ != nullptr) {
      const std::string size = std::to_string(layout.width) + ' ' + std::to_string(dotsHigh);
      const std::string header = layout.bits == 1 ? "P4\n" + size + "\n" : "P5\n" + size + "\n3\n";
      Put(viewable_, header.data(), header.size(), viewablePath_);
    }
  } catch (...) {
    // The destructor does not run when the constructor throws, so files opened so far are closed
    // here.
    if (packed_ != nullptr) std::fclose(packed_);
    if (viewable_ != nullptr) std::fclose(viewable_);
    throw;
  }
  if (viewable_ == nullptr) return;
  // Room for the whole last byte's four gray samples.
  viewableRow_.resize(layout.bits == 1 ? layout.DotBytes() : layout.DotBytes() * size_t{4});
}

PlaneWriter::~PlaneWriter() {
  if (packed_ != nullptr) std::fclose(packed_);
  if (viewable_ != nullptr) std::fclose(viewable_);
}

void PlaneWriter::AddRows(const uint8_t* rows, int count) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* dots = rows + static_cast<size_t>(i) * layout_.RowBytes() +
                          static_cast<size_t>(plane_) * layout_.planeStride;
    if (packed_ != nullptr) Put(packed_, dots, layout_.planeStride, packedPath_);
    if (viewable_ != nullptr) WriteViewable(dots);
    Count(dots);
  }
}

// The last byte is counted apart, under the mask, so that bits past the width are not taken for
// dots. One-bit rows add only to codes 0 and 1.
void PlaneWriter::Count(const uint8_t* dots) {
  const int full = layout_.DotBytes() - 1;
  const uint8_t last = static_cast<uint8_t>(dots[full] & lastByteMask_);
  int64_t marked[3] = {};
  if (layout_.bits == 1) {
    int64_t set = std::popcount(last);
    int i = 0;
    for (; i + 8 <= full; i += 8) {
      uint64_t word;
      // Copying avoids an unaligned read, and the byte order does not matter to a bit count.
      std::memcpy(&word, dots + i, 8);
      set += std::popcount(word);
    }
    for (; i < full; ++i) set += std::popcount(dots[i]);
    marked[0] = set;
  } else {
    uint64_t sum = kTwoBitCounts.byByte[last];
    for (int i = 0; i < full; ++i) sum += kTwoBitCounts.byByte[dots[i]];
    for (int code = 0; code < 3; ++code) {
      marked[code] = static_cast<int64_t>((sum >> (21 * code)) & ((uint64_t{1} << 21) - 1));
    }
  }
  int64_t blank = layout_.width;
  for (int code = 0; code < 3; ++code) {
    counts_[code + 1] += marked[code];
    blank -= marked[code];
  }
  counts_[0] += blank;
}

// One-bit rows go out with the bits past the width cleared. Two-bit rows are expanded by whole
// bytes but cut to the width on writing: five dots in two bytes make eight samples, of which five
// are written.
void PlaneWriter::WriteViewable(const uint8_t* dots) {
  const int full = layout_.DotBytes() - 1;
  if (layout_.bits == 1) {
    std::memcpy(viewableRow_.data(), dots, full);
    viewableRow_[full] = static_cast<uint8_t>(dots[full] & lastByteMask_);
    Put(viewable_, viewableRow_.data(), viewableRow_.size(), viewablePath_);
    return;
  }
  uint8_t* out = viewableRow_.data();
  for (int i = 0; i <= full; ++i)
    std::memcpy(out + size_t{4} * i, kTwoBitGrays.byByte[dots[i]].data(), 4);
  Put(viewable_, out, static_cast<size_t>(layout_.width), viewablePath_);
}

void PlaneWriter::Finish() {
  // Emptying the members first keeps the destructor from closing a file twice. Both files are
  // closed before either error is thrown, and a failed fclose matters because it flushes the last
  // buffered rows.
  std::FILE* packed = std::exchange(packed_, nullptr);
  std::FILE* viewable = std::exchange(viewable_, nullptr);
  const bool packedFailed = packed != nullptr && std::fclose(packed) != 0;
  const bool viewableFailed = viewable != nullptr && std::fclose(viewable) != 0;
  if (packedFailed) throw ImageError(packedPath_ + ": cannot write");
  if (viewableFailed) throw ImageError(viewablePath_ + ": cannot write");
}

}  // namespace pzn::image
