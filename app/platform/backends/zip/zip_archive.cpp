/*
 * Opens zip files through libzip and presents their non-folder entries as a bundle archive.
 * OpenArchive makes the list once, combining libzip's names and sizes with the data offsets that
 * ReadLayout finds, and passes the libzip handle to a ZipArchive. Read then unpacks a single entry
 * into memory on request. An entry whose bytes lie in the file unchanged is also marked stored,
 * with its offset.
 */
#include "platform/backends/zip/zip_archive.h"

#include <zip.h>

#include "platform/backends/zip/zip_layout.h"

namespace arbook::zip {

namespace {

// Entries are read whole into memory; anything larger than this is no asset of ours.
constexpr std::uint64_t kMaxEntryBytes = 512ull << 20;

// Owns the libzip handle. entries_ and indices_ run in parallel and must keep the same length and
// order.
class ZipArchive final : public BundleArchive {
 public:
  ZipArchive(zip_t* za, std::vector<BundleEntry> entries, std::vector<zip_uint64_t> indices)
      : za_(za), entries_(std::move(entries)), indices_(std::move(indices)) {}
  // Discarding closes the archive without writing anything back.
  ~ZipArchive() override { zip_discard(za_); }

  const std::vector<BundleEntry>& entries() const override { return entries_; }

  std::optional<std::vector<std::uint8_t>> Read(std::size_t index) override {
    if (index >= entries_.size() || entries_[index].size > kMaxEntryBytes) return std::nullopt;
    zip_file_t* f = zip_fopen_index(za_, indices_[index], 0);
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entries_[index].size));
    std::size_t got = 0;
    bool ok = true;
    // Reading on to the end lets libzip check the entry's CRC.
    while (true) {
      std::uint8_t probe;
      // Once the buffer is full, one more byte is asked for. With a size of 10, got is 10 and the
      // probe read must return 0; if it returns 1, got becomes 11 and the entry is refused as
      // longer than its stated size.
      std::uint8_t* dst = got < bytes.size() ? bytes.data() + got : &probe;
      const zip_uint64_t want = got < bytes.size() ? bytes.size() - got : 1;
      const zip_int64_t r = zip_fread(f, dst, want);
      if (r < 0) {
        ok = false;
        break;
      }
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
      if (got > bytes.size()) {
        ok = false;
        break;
      }
    }
    zip_fclose(f);
    // An entry that ends early is refused too, so a caller never gets a partial one.
    if (!ok || got != bytes.size()) return std::nullopt;
    return bytes;
  }

 private:
  zip_t* za_;
  std::vector<BundleEntry> entries_;
  std::vector<zip_uint64_t> indices_;  // libzip index of each entry
};

Error OpenError(const std::string& path, int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string message = path + ": " + zip_error_strerror(&error);
  zip_error_fini(&error);
  return Error(std::move(message));
}

}  // namespace

ErrorOr<std::unique_ptr<BundleArchive>> OpenArchive(const std::string& path) {
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!za) return OpenError(path, error);
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0) {
    zip_discard(za);
    return Error(path + ": the archive's entries cannot be counted");
  }

  // Without a layout that matches libzip's view, no entry can be read in place.
  auto layout = ReadLayout(path);
  // The layout is looked up by libzip index below, so a differing count would pair entries with
  // foreign offsets.
  if (layout && layout->size() != static_cast<std::size_t>(count)) layout.reset();

  std::vector<BundleEntry> entries;
  std::vector<zip_uint64_t> indices;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
      // No ZipArchive owns the handle yet, so each early return has to discard it.
      zip_discard(za);
      return Error(path + ": entry " + std::to_string(i) + " has no name or size");
    }
    std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;  // folders are no assets
    BundleEntry e;
    e.name = std::move(name);
    e.size = st.size;
    // A missing encryption field counts as unencrypted, a missing compression method as not
    // stored.
    const bool plain = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE &&
                       (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method == ZIP_EM_NONE);
    if (plain && layout) {
      // Indexed by i, not by position in entries, since the layout counts folders as well: with
      // "a/" and "a/x", the file is entries[0] but layout record 1.
      const EntryLayout& l = (*layout)[i];
      if (l.method == 0 && l.compressedSize == st.size && l.uncompressedSize == st.size) {
        e.stored = true;
        e.dataOffset = l.dataOffset;
      }
    }
    entries.push_back(std::move(e));
    indices.push_back(i);
  }
  return std::unique_ptr<BundleArchive>(std::make_unique<ZipArchive>(za, std::move(entries), std::move(indices)));
}

ErrorOr<std::unique_ptr<BundleArchive>> ZipArchiveFormat::Open(const std::string& path) const { return OpenArchive(path); }

}  // namespace arbook::zip
