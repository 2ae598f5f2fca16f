// Heap used while reading hostile files: counts, lengths and sizes read from a
// file must not decide how much memory a read takes; only the bytes present
// and what has actually been parsed from them may.
//
// The program replaces the global operator new and delete with a counting
// allocator that tracks the bytes live and their peak. Each case builds a
// file of a few megabytes in memory and reads it; the peak of the heap during
// the read, together with the input when it sits on the heap, must stay within
// three times the input's size plus 1 MiB.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "formats/jws.h"
#include "formats/jww.h"
#include "support/jws_writer.h"
#include "support/jww_fixtures.h"
#include "support/scratchdir.h"

// The sanitizers bring their own allocator; replacing operator new there
// would bypass their checks, so under them the counting is left out: the
// reads still run and their results are checked, the peaks are not.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TENZU_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define TENZU_SANITIZED_HEAP 1
#endif
#endif

namespace {

std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

}  // namespace

#ifndef TENZU_SANITIZED_HEAP

namespace {

// Every block carries its size just before the address handed out, in a
// header of max(align, 16) bytes.
constexpr size_t kHeader = alignof(std::max_align_t);

size_t HeaderFor(size_t align) { return align > kHeader ? align : kHeader; }

void* CountedAlloc(size_t n, size_t align) {
  if (n == 0) n = 1;
  const size_t head = HeaderFor(align);
  void* base = nullptr;
  if (align > kHeader) {
    const size_t total = (head + n + align - 1) / align * align;
    base = std::aligned_alloc(align, total);
  } else {
    base = std::malloc(head + n);
  }
  if (!base) return nullptr;
  char* p = static_cast<char*>(base) + head;
  std::memcpy(p - sizeof n, &n, sizeof n);
  const size_t now = gLive.fetch_add(n, std::memory_order_relaxed) + n;
  size_t peak = gPeak.load(std::memory_order_relaxed);
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return p;
}

void CountedFree(void* p, size_t align) noexcept {
  if (!p) return;
  size_t n = 0;
  std::memcpy(&n, static_cast<char*>(p) - sizeof n, sizeof n);
  gLive.fetch_sub(n, std::memory_order_relaxed);
  std::free(static_cast<char*>(p) - HeaderFor(align));
}

void* CountedAllocOrThrow(size_t n, size_t align) {
  void* p = CountedAlloc(n, align);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t n) { return CountedAllocOrThrow(n, 0); }
void* operator new[](size_t n) { return CountedAllocOrThrow(n, 0); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n, 0); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return CountedAllocOrThrow(n, static_cast<size_t>(a)); }
void* operator new[](size_t n, std::align_val_t a) { return CountedAllocOrThrow(n, static_cast<size_t>(a)); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAlloc(n, static_cast<size_t>(a));
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAlloc(n, static_cast<size_t>(a));
}
void operator delete(void* p) noexcept { CountedFree(p, 0); }
void operator delete[](void* p) noexcept { CountedFree(p, 0); }
void operator delete(void* p, size_t) noexcept { CountedFree(p, 0); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p, 0); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p, 0); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p, 0); }
void operator delete(void* p, std::align_val_t a) noexcept { CountedFree(p, static_cast<size_t>(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { CountedFree(p, static_cast<size_t>(a)); }
void operator delete(void* p, size_t, std::align_val_t a) noexcept { CountedFree(p, static_cast<size_t>(a)); }
void operator delete[](void* p, size_t, std::align_val_t a) noexcept { CountedFree(p, static_cast<size_t>(a)); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
  CountedFree(p, static_cast<size_t>(a));
}
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
  CountedFree(p, static_cast<size_t>(a));
}

#endif  // TENZU_SANITIZED_HEAP

namespace tenzu {
namespace {

using testing::JwsWriter;
using testing::ScratchDir;

constexpr size_t kMiB = size_t{1} << 20;
// Size of every hostile input; one not a power of two, so that buffers grown
// by doubling or quadrupling overshoot it.
constexpr size_t kInputSize = 5 * kMiB + 12345;
[[maybe_unused]] constexpr size_t kAllowance = kMiB;  // unused under the sanitizers
constexpr uint8_t kJunk = 0xAB;                       // as a class tag, 0xABAB names no class

// Smallest records on disk (narrow attribute block): a point and an empty
// block definition. A count of (input size - 1 KiB) / these passes the
// readers' check of counts against the bytes left, so it is taken at its word
// until the records themselves are read.
constexpr size_t kPointBytes = 2 + 13 + 20;
constexpr size_t kEmptyDefBytes = 2 + 13 + 12 + 1 + 2;

// Heap bytes live now, and the peak since the last Restart.
struct HeapWatch {
  size_t start = 0;
  void Restart() {
    start = gLive.load();
    gPeak.store(start);
  }
  size_t PeakAbove() const { return gPeak.load() - start; }
};

JwsDocument Header(int32_t version) {
  JwsDocument d;
  d.Signature = "JwsData";
  d.Version = version;
  d.LayerGroups.resize(16);
  return d;
}

void PadWithJunk(std::vector<uint8_t>& bytes, size_t size) {
  if (bytes.size() < size) bytes.resize(size, kJunk);
}

void AppendU8(std::vector<uint8_t>& b, uint8_t v) { b.push_back(v); }
void AppendU16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void AppendU32(std::vector<uint8_t>& b, uint32_t v) {
  AppendU16(b, static_cast<uint16_t>(v));
  AppendU16(b, static_cast<uint16_t>(v >> 16));
}

// A document of one text entity whose Text is left for the caller: the bytes
// end just before the Text's archive string.
std::vector<uint8_t> TextUpToItsString(int32_t version) {
  JwsWriter w(version);
  w.Header(Header(version));
  w.Count(1);
  Text m;
  m.SizeX = m.SizeY = 3.5;
  w.Entity(kKindText, m);  // empty FontName and Text: the last byte is Text's length 0
  std::vector<uint8_t> bytes = w.Bytes();
  bytes.pop_back();
  return bytes;
}

// A long narrow string's length: FF, FFFF, then the u32.
void AppendLongLength(std::vector<uint8_t>& b, uint32_t n) {
  AppendU8(b, 0xFF);
  AppendU16(b, 0xFFFF);
  AppendU32(b, n);
}

// A wide string's head: FF FE FF, then its length in characters in the long form.
void AppendWideHead(std::vector<uint8_t>& b, uint32_t chars) {
  AppendU8(b, 0xFF);
  AppendU16(b, 0xFFFE);
  AppendLongLength(b, chars);
}

// The start of a JWW file: signature, version and the memo's archive string
// head; the memo's bytes follow.
std::vector<uint8_t> JwwUpToMemo(uint32_t memoLength) {
  std::vector<uint8_t> b;
  for (char c : std::string("JwwData.")) b.push_back(static_cast<uint8_t>(c));
  AppendU32(b, 600);
  AppendLongLength(b, memoLength);
  return b;
}

// A JWW header of the version with empty names, then the body's first bytes.
// Counts that follow are sized to the bytes left after the header, so that
// they pass the readers' check against the bytes left.
std::vector<uint8_t> JwwHeaderThen(int32_t version, std::initializer_list<uint8_t> body) {
  std::vector<uint8_t> b = testing::HeaderBytes(testing::EmptyJwwDrawing(version), version);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

enum class Reader { Jws, JwwHeader, JwwFile, JwwDrawing };

struct Case {
  const char* what;
  Reader reader;
  bool parses;
  std::function<std::vector<uint8_t>(size_t size)> build;
};

const Case kCases[] = {
    {"block definition count sized to the data, then junk", Reader::Jws, false,
     [](size_t size) {
       JwsWriter w(600);
       w.Header(Header(600));
       w.Count(0);
       w.Count(static_cast<uint32_t>((size - 1024) / kEmptyDefBytes));
       auto b = w.Bytes();
       PadWithJunk(b, size);
       return b;
     }},
    {"block definition count sized to the data, a thousand definitions, then junk", Reader::Jws, false,
     [](size_t size) {
       JwsWriter w(600);
       w.Header(Header(600));
       w.Count(0);
       w.Count(static_cast<uint32_t>((size - 1024) / kEmptyDefBytes));
       for (int k = 0; k < 1000; ++k) w.BlockDef(BlockDefinition{});
       auto b = w.Bytes();
       PadWithJunk(b, size);
       return b;
     }},
    {"entity count sized to the data, then junk", Reader::Jws, false,
     [](size_t size) {
       JwsWriter w(300);
       w.Header(Header(300));
       w.Count(static_cast<uint32_t>((size - 1024) / kPointBytes));
       auto b = w.Bytes();
       PadWithJunk(b, size);
       return b;
     }},
    {"entity count sized to the data, lines over half of it, then junk", Reader::Jws, false,
     [](size_t size) {
       JwsWriter w(600);
       w.Header(Header(600));
       w.Count(static_cast<uint32_t>((size - 1024) / kPointBytes));
       Line line;
       line.EndX = 1;
       while (w.Out().Written() < size / 2) w.Entity(kKindLine, line);
       auto b = w.Bytes();
       PadWithJunk(b, size);
       return b;
     }},
    {"block definition's entity count sized to the data, then junk", Reader::Jws, false,
     [](size_t size) {
       JwsWriter w(600);
       w.Header(Header(600));
       w.Count(0);
       w.Count(1);
       BlockDefinition def;
       def.Name = "hostile";
       w.BlockDefHead(def, static_cast<uint32_t>((size - 1024) / kPointBytes));
       auto b = w.Bytes();
       PadWithJunk(b, size);
       return b;
     }},
    {"text length beyond the data", Reader::Jws, false,
     [](size_t size) {
       auto b = TextUpToItsString(600);
       AppendLongLength(b, 0xFFFFFFF0u);
       PadWithJunk(b, size);
       return b;
     }},
    {"wide text length beyond the data", Reader::Jws, false,
     [](size_t size) {
       auto b = TextUpToItsString(600);
       AppendWideHead(b, 0x7FFFFFF0u);
       PadWithJunk(b, size);
       return b;
     }},
    {"wide text filling the data", Reader::Jws, true,
     [](size_t size) {
       auto b = TextUpToItsString(600);
       const size_t chars = (size - b.size() - 16) / 2;
       AppendWideHead(b, static_cast<uint32_t>(chars));
       for (size_t i = 0; i < chars; ++i) AppendU16(b, 0x4E00);  // two bytes in CP932
       AppendU16(b, 0);                                          // no block definitions
       return b;
     }},
    {"JWW memo length beyond the data", Reader::JwwHeader, false,
     [](size_t size) {
       auto b = JwwUpToMemo(0xFFFFFFF0u);
       PadWithJunk(b, size);
       return b;
     }},
    {"JWW memo filling the data", Reader::JwwHeader, false,
     [](size_t size) {
       auto b = JwwUpToMemo(static_cast<uint32_t>(size - 32));
       PadWithJunk(b, size);
       return b;
     }},
    {"JWW file whose memo fills it, read from disk", Reader::JwwFile, false,
     [](size_t size) {
       auto b = JwwUpToMemo(static_cast<uint32_t>(size - 32));
       PadWithJunk(b, size);
       return b;
     }},
    {"JWW drawing: entity count sized to the data, then junk", Reader::JwwDrawing, false,
     [](size_t size) {
       auto b = JwwHeaderThen(600, {0xFF, 0xFF});
       AppendU32(b, static_cast<uint32_t>((size - b.size() - 1024) / kPointBytes));
       PadWithJunk(b, size);
       return b;
     }},
    {"JWW drawing: block definition count sized to the data, then junk", Reader::JwwDrawing, false,
     [](size_t size) {
       auto b = JwwHeaderThen(600, {0, 0, 0xFF, 0xFF});
       AppendU32(b, static_cast<uint32_t>((size - b.size() - 1024) / kEmptyDefBytes));
       PadWithJunk(b, size);
       return b;
     }},
    {"JWW drawing: image count sized to the data, then junk", Reader::JwwDrawing, false,
     [](size_t size) {
       auto b = JwwHeaderThen(700, {0, 0, 0, 0});
       AppendU32(b, static_cast<uint32_t>((size - b.size() - 1024) / 5));
       PadWithJunk(b, size);
       return b;
     }},
    {"JWW drawing: image count sized to the data, small images over half of it, then junk", Reader::JwwDrawing, false,
     [](size_t size) {
       auto b = JwwHeaderThen(700, {0, 0, 0, 0});
       AppendU32(b, static_cast<uint32_t>((size - b.size() - 1024) / 5));
       while (b.size() < size / 2) {
         AppendU8(b, 0);  // empty file name
         AppendU32(b, 64);
         b.resize(b.size() + 64, 0x11);
       }
       PadWithJunk(b, size);
       return b;
     }},
};

TEST(ParseMemory, PeakHeapStaysWithinThreeTimesTheInput) {
  ScratchDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = c.build(kInputSize);
    ASSERT_LE(bytes.size(), kInputSize);
    ASSERT_GE(bytes.size(), kInputSize - 64);
    bool parsed = false;
    size_t held = 0;  // input bytes on the heap during the read
    HeapWatch heap;
    switch (c.reader) {
      case Reader::Jws: {
        JwsDocument jws;
        std::string error;
        held = bytes.size();
        heap.Restart();
        parsed = ParseJws(bytes, jws, &error);
        EXPECT_EQ(error.empty(), parsed) << error;
        break;
      }
      case Reader::JwwHeader: {
        JwwDocument jww;
        held = bytes.size();
        heap.Restart();
        parsed = ParseJwwHeader(bytes, jww);
        break;
      }
      case Reader::JwwDrawing: {
        JwwDocument jww;
        std::string error;
        held = bytes.size();
        heap.Restart();
        parsed = ParseJwwFile(bytes, jww, &error);
        EXPECT_EQ(error.empty(), parsed) << error;
        break;
      }
      case Reader::JwwFile: {
        const std::string path = dir.Write("hostile.jww", bytes);
        JwwDocument jww;
        heap.Restart();
        parsed = ReadJwwHeaderFile(path, jww);
        break;
      }
    }
    EXPECT_EQ(parsed, c.parses);
#ifndef TENZU_SANITIZED_HEAP
    const size_t peak = held + heap.PeakAbove();
    EXPECT_LE(peak, 3 * bytes.size() + kAllowance) << "peak " << peak << " bytes for an input of " << bytes.size();
#else
    (void)held;
#endif
  }
#ifdef TENZU_SANITIZED_HEAP
  GTEST_SKIP() << "the reads ran, but the sanitizer's allocator replaces the counting one";
#endif
}

// The counting itself: a block allocated during the watch shows in the peak
// at its full size, and freeing it does not lower the peak.
TEST(ParseMemory, CountingAllocatorSeesAllocations) {
#ifdef TENZU_SANITIZED_HEAP
  GTEST_SKIP() << "the sanitizer's allocator replaces the counting one";
#else
  HeapWatch heap;
  heap.Restart();
  auto* block = new std::vector<uint8_t>(3 * kMiB);
  EXPECT_GE(heap.PeakAbove(), 3 * kMiB);
  delete block;
  EXPECT_GE(heap.PeakAbove(), 3 * kMiB);
  EXPECT_EQ(gLive.load(), heap.start);
#endif
}

}  // namespace
}  // namespace tenzu
