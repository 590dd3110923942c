/*
 * Opens a ZIP archive held in memory through libzip and unpacks its entries in chunks, within
 * limits on the number of entries and of unpacked bytes. The entry count is taken from the
 * archive's trailer before libzip opens it, and checked again afterwards. Read unpacks and hands
 * the chunks to a callback, and ReadWhole builds on it. Unpacked bytes add up over the object's
 * life, so reading an entry twice counts twice.
 */
#include "core/zip_archive.h"

#include <zip.h>

#include <cstring>
#include <memory>

#include "core/read_errors.h"

namespace vega {
namespace {

constexpr std::string_view kEndRecord("PK\x05\x06", 4);
constexpr std::string_view kZip64Locator("PK\x06\x07", 4);
constexpr std::string_view kZip64EndRecord("PK\x06\x06", 4);
constexpr size_t kEndRecordSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndRecordSize = 56;
constexpr size_t kMaxComment = 65535;
constexpr size_t kChunk = 65536;

// The lowest byte comes first: 34 12 gives 0x1234. The range is not checked here.
std::uint64_t Little(std::string_view bytes, size_t at, size_t width) {
  std::uint64_t value = 0;
  for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

std::uint64_t DeclaredArchiveEntries(std::string_view bytes) {
  if (bytes.size() < kEndRecordSize) throw WorkbookDamaged();
  // The record ends the archive, after a comment of at most 64 KiB: the last
  // signature whose comment reaches exactly to the end.
  const size_t lowest = bytes.size() > kEndRecordSize + kMaxComment ? bytes.size() - kEndRecordSize - kMaxComment : 0;
  // The index is lowered before the body uses it, so the search begins at size - 22 and still
  // covers lowest, even when that is 0.
  for (size_t at = bytes.size() - kEndRecordSize + 1; at-- > lowest;) {
    if (bytes.substr(at, 4) != kEndRecord) continue;
    // In an archive of 100 bytes with a comment of 10, the record lies at 68: 68 + 22 + 10 = 100.
    if (at + kEndRecordSize + Little(bytes, at + 20, 2) != bytes.size()) continue;
    const std::uint64_t entries = Little(bytes, at + 10, 2);
    // 0xFFFF says that the count is kept in the ZIP64 record.
    if (entries != 0xFFFF) return entries;
    // ZIP64: the locator before the record points at the larger record.
    if (at < kZip64LocatorSize || bytes.substr(at - kZip64LocatorSize, 4) != kZip64Locator) break;
    const std::uint64_t record = Little(bytes, at - kZip64LocatorSize + 8, 8);
    if (record > bytes.size() - kZip64EndRecordSize || bytes.substr(record, 4) != kZip64EndRecord) break;
    return Little(bytes, record + 32, 8);
  }
  throw WorkbookDamaged();
}

ZipArchive::ZipArchive(std::string_view bytes, std::uint64_t maxUnpacked) : maxUnpacked_(maxUnpacked) {
  if (DeclaredArchiveEntries(bytes) > kMaxArchiveEntries) throw WorkbookDamaged();
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the bytes with the caller: libzip does not free them and reads from them later,
  // so they must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source != nullptr) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // On failure the source is still ours to free.
    if (archive_ == nullptr) zip_source_free(source);
  }
  zip_error_fini(&error);
  if (archive_ == nullptr) throw WorkbookDamaged();
  // The count libzip found, which the end record may understate.
  if (static_cast<std::uint64_t>(zip_get_num_entries(archive_, 0)) > kMaxArchiveEntries) {
    // The destructor does not run when the constructor throws, so the archive is closed here.
    zip_discard(archive_);
    throw WorkbookDamaged();
  }
}

ZipArchive::~ZipArchive() { zip_discard(archive_); }

bool ZipArchive::Has(const std::string& name) const { return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0; }

bool ZipArchive::Read(const std::string& name, const std::function<bool(std::string_view)>& chunk) {
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return false;
  const auto entry = static_cast<zip_uint64_t>(index);
  zip_stat_t stat;
  zip_stat_init(&stat);
  // What the headers declare is refused at once when it is too much; what
  // they understate is caught below.
  if (zip_stat_index(archive_, entry, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 &&
      stat.size > maxUnpacked_ - unpacked_) {
    throw WorkbookDamaged();
  }
  const std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_, entry, 0));
  if (!file) throw WorkbookDamaged();
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  std::uint64_t inEntry = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer.get(), kChunk);
    if (got < 0) throw WorkbookDamaged();
    if (got == 0) break;
    const auto size = static_cast<std::uint64_t>(got);
    inEntry += size;
    unpacked_ += size;
    // Checked before the chunk is handed over, so the callback gets no bytes beyond the limit.
    if (inEntry > maxUnpacked_ || unpacked_ > maxUnpacked_) throw WorkbookDamaged();
    // A callback that returns false ends the reading early; the result is still true, since it
    // tells that the entry was found.
    if (!chunk(std::string_view(buffer.get(), static_cast<size_t>(size)))) break;
  }
  return true;
}

bool ZipArchive::ReadWhole(const std::string& name, std::string& text, std::uint64_t most) {
  text.clear();
  return Read(name, [&text, most](std::string_view piece) {
    // The text stays within the limit, so the subtraction cannot wrap: with a limit of 10 and 8
    // bytes held, a piece of 3 is refused.
    if (piece.size() > most - text.size()) throw WorkbookDamaged();
    text.append(piece);
    return true;
  });
}

}  // namespace vega
