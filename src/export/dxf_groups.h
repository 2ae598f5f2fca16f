// The text form of DXF: lines of group code and value, in pairs. Every DXF
// string this program writes passes through here, so a value can never end
// its line early: line breaks and other control characters become spaces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tenzu {

struct DxfPoint {
  double x = 0, y = 0;
};

// A DXF object handle: a number written in hexadecimal.
using DxfHandle = uint32_t;

class DxfGroups {
 public:
  void Text(int code, std::string_view value);
  void Int(int code, int64_t value);
  void Real(int code, double value);
  void Handle(int code, DxfHandle handle);
  // A 2D place as the codes code, code + 10 and code + 20 (z = 0).
  void Point(int code, DxfPoint p);
  // A subclass marker (group 100).
  void Subclass(std::string_view name) { Text(100, name); }
  // Group 0: the start of an entity, table entry, object or section.
  void Start(std::string_view type) { Text(0, type); }

  const std::string& Bytes() const { return out_; }
  std::string Take() { return std::move(out_); }
  void Append(const DxfGroups& other) { out_ += other.out_; }

 private:
  void Code(int code);
  std::string out_;
};

// The shortest decimal text that reads back as `value` (finite values only).
std::string DxfNumber(double value);

}  // namespace tenzu
