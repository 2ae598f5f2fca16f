#include "formats/jwwunit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "formats/jww_layout.h"
#include "util/func.h"

namespace tenzu {
namespace {

// ---------------------------------------------------------------------------
// Attribute blocks

// Line types of Jw_cad 4.20 and later that older versions do not know, mapped
// to the nearest older type (lines and arcs only).
uint8_t OldPenStyle(uint8_t s) {
  switch (s) {
    case 31: return 1;
    case 32: return 4;
    case 33: return 3;
    case 34: case 40: case 41: return 6;
    case 35: case 36: case 42: case 43: return 8;
    case 37: return 2;
    case 38: return 5;
    case 39: return 7;
    case 44: case 45: return 17;
    default: return (s >= 46 && s <= 62) ? 1 : s;
  }
}

// Extended colours (100 + n is ColorExNos entry n) mapped to the nearest of
// the nine basic colours for versions before 4.20.
uint16_t OldPenColor(uint16_t c) {
  switch (c) {
    case 101: case 108: case 115: case 116: return 2;
    case 102: case 110: return 8;
    case 103: case 112: return 3;
    case 104: case 113: return 6;
    case 105: case 111: return 4;
    case 106: case 109: case 114: return 5;
    case 107: return 1;
    default: return (c >= 117 && c <= 356) ? 2 : c;
  }
}

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

TEntBase RewriteEntBase(int32_t version, int kind, const TEntBase& src) {
  TEntBase b = src;
  if (version < kJwwExtVersion) {
    if (kind == ekSen || kind == ekEnko) b.PenStyle = OldPenStyle(b.PenStyle);
    if (In(kind, ekSen, ekSolid)) b.PenColor = OldPenColor(b.PenColor);
  }
  const int s = b.PenStyle;
  switch (kind) {
    case ekSen:
    case ekEnko:
      if (!(In(s, 1, 9) || In(s, 11, 19) || In(s, 31, 62))) b.PenStyle = 1;
      break;
    case ekTen:
      if (s != 1 && s != kPointWithCodeStyle) b.PenStyle = 1;
      break;
    case ekMoji:
      if (!In(s, 1, 9)) b.PenStyle = 1;
      break;
    default: break;
  }
  const int c = b.PenColor;
  if (In(kind, ekSen, ekSunpo)) {
    if (!(In(c, 1, 9) || In(c, 101, 356))) b.PenColor = 2;
  } else if (kind == ekSolid) {
    if (!(In(c, 1, 10) || In(c, 101, 356))) b.PenColor = 2;
  }
  if (b.Layer > 15) b.Layer = 0;
  if (b.LayerGroup > 15) b.LayerGroup = 0;
  if (b.PenWidth > 30000) b.PenWidth = 0;
  return b;
}

// The rewriting above as lookup tables, one set for versions before 4.20 and
// one for later ones: the writer looks up two values per attribute block
// instead of walking the rules. Colours above the last extended colour are
// not in the tables.
constexpr int kLastColor = 356;
struct RewriteTables {
  uint8_t style[2][kBlockDefKind + 1][256];
  uint16_t color[2][kBlockDefKind + 1][kLastColor + 1];
  RewriteTables() {
    for (int old = 0; old < 2; ++old) {
      const int32_t version = old ? kJwwExtVersion - 1 : kJwwExtVersion;
      for (int kind = 1; kind <= kBlockDefKind; ++kind) {
        TEntBase b;
        for (int v = 0; v < 256; ++v) {
          b.PenStyle = static_cast<uint8_t>(v);
          style[old][kind][v] = RewriteEntBase(version, kind, b).PenStyle;
        }
        for (int v = 0; v <= kLastColor; ++v) {
          b.PenColor = static_cast<uint16_t>(v);
          color[old][kind][v] = RewriteEntBase(version, kind, b).PenColor;
        }
      }
    }
  }
};

const RewriteTables& Tables() {
  static const RewriteTables tables;
  return tables;
}

TEntBase RewriteEntBaseFast(int32_t version, int kind, const TEntBase& src) {
  if (kind < 1 || kind > kBlockDefKind) return RewriteEntBase(version, kind, src);
  const RewriteTables& t = Tables();
  const int old = version < kJwwExtVersion ? 1 : 0;
  TEntBase b = src;
  b.PenStyle = t.style[old][kind][b.PenStyle];
  if (b.PenColor <= kLastColor) {
    b.PenColor = t.color[old][kind][b.PenColor];
  } else if (kind <= ekSolid) {
    b.PenColor = 2;
  }
  if (b.Layer > 15) b.Layer = 0;
  if (b.LayerGroup > 15) b.LayerGroup = 0;
  if (b.PenWidth > 30000) b.PenWidth = 0;
  return b;
}

// Objects are gathered here and handed to the output in blocks of 64 KiB,
// so the output sees a few large appends instead of one per field.
class Packer {
 public:
  explicit Packer(ByteWriter& out) : out_(out), buf_(new uint8_t[kSize]) {}
  ~Packer() { Flush(); }
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;

  template <class V>
  void Put(V v) {
    if (n_ + sizeof v > kSize) Flush();
    std::memcpy(buf_.get() + n_, &v, sizeof v);
    n_ += sizeof v;
  }
  // A short archive string goes into the block; a long one is written by
  // the archive primitive after the block.
  void ShortOrLongString(std::string_view s) {
    if (s.size() < 0xFF) {
      if (n_ + 1 + s.size() > kSize) Flush();
      buf_[n_++] = static_cast<uint8_t>(s.size());
      std::memcpy(buf_.get() + n_, s.data(), s.size());
      n_ += s.size();
    } else {
      WriteArchiveString(Out(), s);
    }
  }
  void Flush() {
    if (n_) out_.Raw(buf_.get(), n_);
    n_ = 0;
  }
  ByteWriter& Out() {
    Flush();
    return out_;
  }

 private:
  static constexpr size_t kSize = 64 * 1024;
  ByteWriter& out_;
  std::unique_ptr<uint8_t[]> buf_;
  size_t n_ = 0;
};

#pragma pack(push, 1)
struct DiskEntBase {
  uint32_t Group;
  uint8_t PenStyle;
  uint16_t PenColor;
  uint16_t PenWidth;
  uint16_t Layer, LayerGroup, Flag;
};
#pragma pack(pop)
static_assert(sizeof(DiskEntBase) == 15);

void PutEntBase(Packer& p, int32_t version, int kind, const TEntBase& src) {
  const TEntBase b = RewriteEntBaseFast(version, kind, src);
  if (version >= kJwwPenWidthVersion) {
    const DiskEntBase d{b.Group, b.PenStyle, b.PenColor, b.PenWidth, b.Layer, b.LayerGroup, b.Flag};
    p.Put(d);
    return;
  }
  p.Put(b.Group);
  p.Put(b.PenStyle);
  p.Put(b.PenColor);
  p.Put(b.Layer);
  p.Put(b.LayerGroup);
  p.Put(b.Flag);
}

// Strings pass through CleanTextForWrite; one that it would keep as it is
// (nearly all) is written without a copy.
void PutString(Packer& p, const std::string& s) {
  if (IsCleanForWrite(s)) {
    p.ShortOrLongString(s);
  } else {
    p.ShortOrLongString(CleanTextForWrite(s));
  }
}

// ---------------------------------------------------------------------------
// Entity section

class BodyWriter {
 public:
  BodyWriter(ByteWriter& out, int32_t version) : p_(out), version_(version) {}

  void List(const TEntList& list) {
    WriteArchiveCount(p_.Out(), CountValid(list));
    for (const TEntRef& r : list.Refs)
      if (Valid(list, r)) Entity(list, r);
  }

  void BlockDefs(const TJwwData& jww) {
    WriteArchiveCount(p_.Out(), static_cast<uint32_t>(jww.BlockDefs.size()));
    for (const TEntBlockDef& d : jww.BlockDefs) {
      Tag(kBlockDefKind, kBlockDefClassName);
      PutEntBase(p_, version_, kBlockDefKind, d);
      p_.Put(d.Number);
      p_.Put(d.Referenced);
      p_.Put(d.Time);
      PutString(p_, d.Name);
      WriteArchiveCount(p_.Out(), CountValid(d));
      ++state_.NextIndex;  // the definition is numbered before its entities
      for (const TEntRef& r : d.Refs)
        if (Valid(d, r)) Entity(d, r);
    }
  }

  void Images() {
    if (version_ >= kJwwImageVersion) p_.Put<int32_t>(0);
    p_.Flush();
  }

 private:
  static size_t KindSize(const TEntList& l, int kind) {
    switch (kind) {
      case ekSen: return l.Sens.size();
      case ekEnko: return l.Enkos.size();
      case ekTen: return l.Tens.size();
      case ekMoji: return l.Mojis.size();
      case ekSunpo: return l.Sunpos.size();
      case ekSolid: return l.Solids.size();
      case ekBlock: return l.Blocks.size();
      default: return 0;
    }
  }
  // An entry naming no record (a broken list) is left out, and the count
  // written for the list leaves it out too, so the file stays readable.
  static bool Valid(const TEntList& l, const TEntRef& r) {
    return r.Index >= 0 && static_cast<size_t>(r.Index) < KindSize(l, r.Kind);
  }
  static uint32_t CountValid(const TEntList& l) {
    uint32_t n = 0;
    for (const TEntRef& r : l.Refs) n += Valid(l, r) ? 1 : 0;
    return n;
  }

  void Tag(int slot, const char* name) {
    const int32_t number = state_.ClassIndex[static_cast<size_t>(slot)];
    if (number == 0) {
      WriteNewClass(p_.Out(), state_, slot, name, static_cast<uint16_t>(version_));
    } else if (number < 0x7FFF) {
      p_.Put(static_cast<uint16_t>(0x8000 + number));
    } else {
      WriteClassRef(p_.Out(), static_cast<uint32_t>(number));
    }
  }

  void Sen(const TEntSen& e) {
    PutEntBase(p_, version_, ekSen, e);
    p_.Put(e.StartX);
    p_.Put(e.StartY);
    p_.Put(e.EndX);
    p_.Put(e.EndY);
  }
  void Ten(const TEntTen& e) {
    PutEntBase(p_, version_, ekTen, e);
    p_.Put(e.X);
    p_.Put(e.Y);
    p_.Put(e.Temporary);
    if (e.PenStyle == kPointWithCodeStyle) {
      p_.Put(e.Code);
      p_.Put(e.Angle);
      p_.Put(e.Scale);
    }
  }
  void Moji(const TEntMoji& e) {
    PutEntBase(p_, version_, ekMoji, e);
    p_.Put(e.StartX);
    p_.Put(e.StartY);
    p_.Put(e.EndX);
    p_.Put(e.EndY);
    p_.Put(e.TextKind);
    p_.Put(e.SizeX);
    p_.Put(e.SizeY);
    p_.Put(e.Spacing);
    p_.Put(e.Angle);
    PutString(p_, e.FontName);
    PutString(p_, e.Text);
  }

  void Entity(const TEntList& l, const TEntRef& r) {
    Tag(r.Kind, kEntClassNames[static_cast<size_t>(r.Kind)]);
    const auto i = static_cast<size_t>(r.Index);
    switch (r.Kind) {
      case ekSen: Sen(l.Sens[i]); break;
      case ekEnko: {
        const TEntEnko& e = l.Enkos[i];
        PutEntBase(p_, version_, ekEnko, e);
        p_.Put(e.CenterX);
        p_.Put(e.CenterY);
        p_.Put(e.Radius);
        p_.Put(e.StartAngle);
        p_.Put(e.ArcAngle);
        p_.Put(e.TiltAngle);
        p_.Put(e.Flatness);
        p_.Put(e.FullCircle);
        break;
      }
      case ekTen: Ten(l.Tens[i]); break;
      case ekMoji: Moji(l.Mojis[i]); break;
      case ekSunpo: {
        const TEntSunpo& e = l.Sunpos[i];
        PutEntBase(p_, version_, ekSunpo, e);
        Sen(e.Line);
        Moji(e.Moji);
        if (version_ >= kJwwExtVersion) {
          p_.Put(e.SxfMode);
          Sen(e.SxfLine1);
          Sen(e.SxfLine2);
          Ten(e.SxfPoint1);
          Ten(e.SxfPoint2);
          Ten(e.SxfPoint3);
          Ten(e.SxfPoint4);
        }
        break;
      }
      case ekSolid: {
        const TEntSolid& e = l.Solids[i];
        PutEntBase(p_, version_, ekSolid, e);
        for (double v : {e.X1, e.Y1, e.X2, e.Y2, e.X3, e.Y3, e.X4, e.Y4}) p_.Put(v);
        if (e.PenColor == kSolidWithColor) p_.Put(e.SolidColor);
        break;
      }
      case ekBlock: {
        const TEntBlock& e = l.Blocks[i];
        PutEntBase(p_, version_, ekBlock, e);
        p_.Put(e.X);
        p_.Put(e.Y);
        p_.Put(e.ScaleX);
        p_.Put(e.ScaleY);
        p_.Put(e.Angle);
        p_.Put(e.BlockNumber);
        break;
      }
      default: break;
    }
    ++state_.NextIndex;
  }

  Packer p_;
  int32_t version_;
  TArchiveState state_;
};

// ---------------------------------------------------------------------------
// Crash-safe file writing

thread_local std::optional<size_t> tWriteFault;

// A file that accepts `limit` bytes and then fails, for the write-fault seam.
struct FaultCookie {
  int fd;
  size_t limit;
  size_t written = 0;
};

ssize_t FaultWrite(void* c, const char* buf, size_t size) {
  auto* f = static_cast<FaultCookie*>(c);
  const size_t room = f->limit > f->written ? f->limit - f->written : 0;
  const size_t n = size < room ? size : room;
  if (n == 0) {
    // A short count (not -1, which stdio mistakes for a large count) marks the stream failed.
    errno = EIO;
    return 0;
  }
  const ssize_t got = ::write(f->fd, buf, n);
  if (got > 0) f->written += static_cast<size_t>(got);
  return got;
}

int FaultClose(void* c) {
  auto* f = static_cast<FaultCookie*>(c);
  const int rc = ::close(f->fd);
  delete f;
  return rc;
}

std::FILE* OpenWriteStream(int fd) {
  std::FILE* f = nullptr;
  if (tWriteFault) {
    auto* cookie = new FaultCookie{fd, *tWriteFault};
    cookie_io_functions_t io{};
    io.write = FaultWrite;
    io.close = FaultClose;
    f = fopencookie(cookie, "wb", io);
    if (!f) delete cookie;
  } else {
    f = ::fdopen(fd, "wb");
  }
  // ByteWriter already hands over large blocks; stdio need not copy them again.
  if (f) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

// Creates a new file beside the target with a name no other file has.
int CreateTempBeside(const std::filesystem::path& target, std::string& tempName) {
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::random_device rd;
  std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                      static_cast<uint64_t>(::getpid()));
  for (int attempt = 0; attempt < 32; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                  static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
    std::string name(1, '.');
    name += target.filename().string();
    name += suffix;
    tempName = (dir / name).string();
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  tempName.clear();
  return -1;
}

constexpr size_t kWriteBlock = size_t{4} << 20;

// ---------------------------------------------------------------------------
// Header reading from a file prefix

// Reads the start of a file, more of it only on request.
class PrefixFile {
 public:
  // Only regular files are read; O_NONBLOCK keeps a FIFO from blocking the open.
  explicit PrefixFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~PrefixFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  PrefixFile(const PrefixFile&) = delete;
  PrefixFile& operator=(const PrefixFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  bool AtEnd() const { return eof_; }
  std::span<const uint8_t> Data() const { return {data_.data(), size_}; }

  // Extends the data to `want` bytes or to the end of the file.
  bool ReadUpTo(size_t want) {
    if (data_.size() < want) data_.resize(want);
    while (size_ < want && !eof_) {
      const ssize_t got = ::read(fd_, data_.data() + size_, want - size_);
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (got == 0) eof_ = true;
      size_ += static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  std::vector<uint8_t> data_;
  size_t size_ = 0;
  bool eof_ = false;
};

// Parses the header from the file's first `firstBytes`; when the header
// reaches past them (long memo or names) reads on in growing steps. A header
// shorter than the prefix never costs more than the one read.
template <class Parse>
bool ReadHeaderFromPrefix(const std::string& path, size_t firstBytes, TJwwData& jww, Parse parse) {
  ClearJwwData(jww);
  PrefixFile file(path);
  if (!file.IsOpen()) return false;
  size_t want = firstBytes;
  for (;;) {
    if (!file.ReadUpTo(want)) return false;
    if (parse(file.Data(), jww)) return true;
    if (file.AtEnd()) return false;
    want *= 4;
  }
}

constexpr size_t kListInfoPrefix = 16 * 1024;
constexpr size_t kHeaderPrefix = 64 * 1024;
constexpr char kJwwSignature[] = "JwwData.";

}  // namespace

// ---------------------------------------------------------------------------
// Writers

void WriteJwwHeader(ByteWriter& out, int32_t version, const TJwwData& jww) {
  if (jwwlayout::TablesSizedForHeader(jww)) {
    jwwlayout::WriteHeaderRows(out, version, jww);
    return;
  }
  // Tables short of the header's counts: the missing entries are written as
  // zero entries with empty names.
  TJwwData padded;
  padded.Header = jww.Header;
  padded.LayerGroups = jww.LayerGroups;
  padded.Layers = jww.Layers;
  padded.Pens = jww.Pens;
  padded.LineTypes = jww.LineTypes;
  padded.RandomLines = jww.RandomLines;
  padded.DoubleLineTypes = jww.DoubleLineTypes;
  padded.TextKinds = jww.TextKinds;
  padded.ColorExNos = jww.ColorExNos;
  padded.LineTypeExNos = jww.LineTypeExNos;
  auto grow = [](auto& v, size_t n) {
    if (v.size() < n) v.resize(n);
  };
  grow(padded.LayerGroups, kLayerGroupCount);
  grow(padded.Layers, kLayerCount);
  grow(padded.Pens, kPenCount);
  grow(padded.LineTypes, kLineTypeCount);
  grow(padded.RandomLines, kRandomLineCount);
  grow(padded.DoubleLineTypes, kDoubleLineTypeCount);
  grow(padded.TextKinds, kTextKindCount);
  grow(padded.ColorExNos, kColorExNoCount);
  grow(padded.LineTypeExNos, kLineTypeExNoCount);
  jwwlayout::WriteHeaderRows(out, version, padded);
}

void WriteEntBase(ByteWriter& out, int32_t version, int kind, const TEntBase& base) {
  Packer p(out);
  PutEntBase(p, version, kind, base);
  p.Flush();
}

void WriteJwwBody(ByteWriter& out, int32_t version, const TJwwData& jww) {
  BodyWriter w(out, version);
  w.List(jww);
  w.BlockDefs(jww);
  w.Images();
}

void SetJwwWriteFaultForTesting(std::optional<size_t> failAfterBytes) {
  tWriteFault = failAfterBytes;
}

bool WriteJwwFile(const std::string& path, int32_t version, const TJwwData& jww) {
  if (path.empty()) return false;
  std::string tempName;
  const int fd = CreateTempBeside(std::filesystem::path(path), tempName);
  if (fd < 0) return false;
  std::FILE* f = OpenWriteStream(fd);
  if (!f) {
    ::close(fd);
    ::unlink(tempName.c_str());
    return false;
  }
  bool ok = false;
  try {
    ByteWriter out(f, kWriteBlock);
    WriteJwwHeader(out, version, jww);
    WriteJwwBody(out, version, jww);
    ok = out.Flush();
  } catch (...) {
    ok = false;
  }
  if (std::ferror(f)) ok = false;
  if (std::fclose(f) != 0) ok = false;
  // Renaming over the target replaces it in one step: a reader sees the old
  // file or the complete new one, never a part.
  if (ok && std::rename(tempName.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tempName.c_str());
  return ok;
}

// ---------------------------------------------------------------------------
// Readers

bool IsJwwFile(const std::string& path) {
  PrefixFile file(path);
  if (!file.IsOpen() || !file.ReadUpTo(8)) return false;
  const auto d = file.Data();
  return d.size() >= 8 && std::memcmp(d.data(), kJwwSignature, 8) == 0;
}

bool ParseJwwListInfo(std::span<const uint8_t> data, TJwwData& jww) {
  ClearJwwData(jww);
  ByteReader in(data);
  return jwwlayout::ReadListInfoRows(in, jww);
}

bool ParseJwwHeader(std::span<const uint8_t> data, TJwwData& jww) {
  ClearJwwData(jww);
  SizeJwwTables(jww);
  ByteReader in(data);
  if (!jwwlayout::ReadHeaderRows(in, 0, jww, 0, jwwlayout::kRowAfterVersion)) return false;
  if (jww.Header.Version < kJwwMinReadVersion) return false;
  return jwwlayout::ReadHeaderRows(in, jww.Header.Version, jww, jwwlayout::kRowAfterVersion,
                                   jwwlayout::HeaderRows().size());
}

bool ReadJwwListInfo(const std::string& path, TJwwData& jww) {
  return ReadHeaderFromPrefix(path, kListInfoPrefix, jww, ParseJwwListInfo);
}

bool ReadJwwFile(const std::string& path, TJwwData& jww) {
  return ReadHeaderFromPrefix(path, kHeaderPrefix, jww, ParseJwwHeader);
}

}  // namespace tenzu
