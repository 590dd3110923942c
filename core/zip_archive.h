#ifndef CORE_ZIP_ARCHIVE_H
#define CORE_ZIP_ARCHIVE_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/limits.h"

struct zip;

namespace vega {

// The most entries an archive may list. Opening one costs about 300 bytes
// an entry before anything is read, so the count is read from the archive's
// end record and refused before the archive is opened.
inline constexpr std::uint64_t kMaxArchiveEntries = 10000;

// The number of entries the end-of-central-directory record (or its ZIP64
// form) declares; throws WorkbookDamaged when there is no such record.
std::uint64_t DeclaredArchiveEntries(std::string_view bytes);

// A ZIP archive read from memory through libzip, whose entries are read in
// chunks. The bytes unpacked are counted as they come and capped, per entry
// and over all the entries read from the archive, at `maxUnpacked`: an
// archive that unpacks into more (a ZIP bomb) is refused with
// WorkbookDamaged as soon as it passes the cap, whatever its headers
// declare. The bytes must outlive the archive.
class ZipArchive {
 public:
  explicit ZipArchive(std::string_view bytes, std::uint64_t maxUnpacked = kMaxTableFileBytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Whether an entry of this name exists; names compare as package part
  // names do, without regard to the case of ASCII letters.
  bool Has(const std::string& name) const;
  // Hands the entry's unpacked bytes to `chunk` a piece at a time, until the
  // entry ends or `chunk` returns false. False when there is no such entry.
  // Throws WorkbookDamaged for an entry that cannot be read (encrypted,
  // compressed in a way libzip does not know, damaged, over the cap).
  bool Read(const std::string& name, const std::function<bool(std::string_view)>& chunk);
  // A small entry whole, at most `most` bytes (more is a damaged workbook);
  // false when there is no such entry.
  bool ReadWhole(const std::string& name, std::string& text, std::uint64_t most);
  // The bytes unpacked from every entry read so far.
  std::uint64_t Unpacked() const { return unpacked_; }

 private:
  zip* archive_ = nullptr;
  std::uint64_t maxUnpacked_;
  std::uint64_t unpacked_ = 0;
};

}  // namespace vega

#endif
