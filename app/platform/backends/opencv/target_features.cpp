/*
 * Turns a list of targets into one block of bytes and back, and moves that block to and from disk.
 * Encoding appends a header, then each target's fields in a fixed order, then a checksum. Decoding
 * takes the same fields in the same order, so a change to one side needs the same change on the
 * other and a new kFeatureFileVersion. The checksum is tested before any field is parsed, and each
 * count or length is checked before memory is sized by it.
 */
#include "platform/backends/opencv/target_features.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/atomic_file.h"

namespace arbook::opencv {

namespace {

// Eight bytes with the zero spelled out, so sizeof gives the exact length written and compared.
constexpr char kMagic[8] = {'A', 'R', 'B', 'K', 'T', 'G', 'T', '\0'};
// Whole files above this are refused before reading: 4096 targets of 65536 keypoints would
// be far beyond what any data set holds.
constexpr std::uintmax_t kMaxFileBytes = 512u << 20;

// Appends values low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
class Writer {
 public:
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void F32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Raw(const void* p, size_t n) {
    if (n == 0) return;
    auto* b = static_cast<const std::uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  std::vector<std::uint8_t> bytes;
};

// A cursor over bytes it does not own, which must outlive it. at_ never passes n_, so n_ - at_
// cannot wrap, and a read that fails leaves the cursor where it was.
class Reader {
 public:
  Reader(const std::uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool U32(std::uint32_t& v) {
    if (n_ - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(p_[at_ + i]) << (8 * i);
    at_ += 4;
    return true;
  }
  // Copies the bit pattern, so NaN and infinity pass through; range checks are left to the caller.
  bool F32(float& f) {
    std::uint32_t v;
    if (!U32(v)) return false;
    std::memcpy(&f, &v, 4);
    return true;
  }
  bool Raw(void* out, size_t n) {
    if (n_ - at_ < n) return false;
    // A target without keypoints has empty arrays, whose data() may be null.
    if (n == 0) return true;
    std::memcpy(out, p_ + at_, n);
    at_ += n;
    return true;
  }
  size_t remaining() const { return n_ - at_; }

 private:
  const std::uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
};

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

}  // namespace

// Compares plain character ranges, so the result does not depend on the locale.
bool IsValidTargetName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::uint8_t> EncodeFeatureFile(const std::vector<TargetFeatures>& targets) {
  Writer w;
  w.Raw(kMagic, sizeof kMagic);
  w.U32(kFeatureFileVersion);
  w.U32(TargetFeatures::kDescriptorBytes);
  w.U32(static_cast<std::uint32_t>(targets.size()));
  for (const auto& t : targets) {
    w.U32(static_cast<std::uint32_t>(t.name.size()));
    w.Raw(t.name.data(), t.name.size());
    w.F32(t.printedWidth);
    w.U32(static_cast<std::uint32_t>(t.imageWidth));
    w.U32(static_cast<std::uint32_t>(t.imageHeight));
    w.U32(static_cast<std::uint32_t>(t.keypoints.size()));
    for (const auto& k : t.keypoints) {
      w.F32(k.x);
      w.F32(k.y);
      w.F32(k.size);
      w.F32(k.angle);
    }
    // No length is stored for the descriptors: the decoder derives it from the keypoint count, so
    // there must be exactly kDescriptorBytes per keypoint or all that follows is misread.
    w.Raw(t.descriptors.data(), t.descriptors.size());
    // The thumbnail has no stored length either, so a missing or short one is padded with zeros to
    // 64 x 64 = 4096 bytes.
    std::vector<std::uint8_t> thumb = t.thumbnail;
    thumb.resize(size_t(TargetFeatures::kThumbnailSide) * TargetFeatures::kThumbnailSide, 0);
    w.Raw(thumb.data(), thumb.size());
  }
  // The checksum covers everything before it, so a damaged file is told from a foreign one.
  w.U32(static_cast<std::uint32_t>(crc32(0, w.bytes.data(), static_cast<uInt>(w.bytes.size()))));
  // A member of a local is not moved implicitly; without std::move the whole buffer would be
  // copied.
  return std::move(w.bytes);
}

bool DecodeFeatureFile(const std::vector<std::uint8_t>& bytes, std::vector<TargetFeatures>& out, std::string& error) {
  out.clear();
  // The smallest header is 8 magic bytes, three 4-byte fields and the 4-byte checksum, 24 in all.
  // This also keeps the subtraction for body from wrapping.
  if (bytes.size() < sizeof kMagic + 16) return Fail(error, "not a target feature file (too short)");
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return Fail(error, "not a target feature file");
  const size_t body = bytes.size() - 4;
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= std::uint32_t(bytes[body + i]) << (8 * i);
  if (stored != static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(body))))
    return Fail(error, "target feature file is damaged (checksum)");

  Reader r(bytes.data() + sizeof kMagic, body - sizeof kMagic);
  std::uint32_t version = 0, descBytes = 0, count = 0;
  // The three header reads cannot fail after the length check above, so their results are not
  // tested.
  r.U32(version);
  if (version != kFeatureFileVersion) return Fail(error, "target feature file of another version");
  r.U32(descBytes);
  if (descBytes != TargetFeatures::kDescriptorBytes) return Fail(error, "unexpected descriptor size");
  r.U32(count);
  if (count == 0 || count > kMaxTargets) return Fail(error, "target count out of range");
  std::vector<TargetFeatures> targets(count);
  for (auto& t : targets) {
    std::uint32_t nameLen = 0, w = 0, h = 0, kpCount = 0;
    if (!r.U32(nameLen) || nameLen == 0 || nameLen > 64) return Fail(error, "bad target name length");
    t.name.resize(nameLen);
    if (!r.Raw(t.name.data(), nameLen) || !IsValidTargetName(t.name)) return Fail(error, "bad target name");
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!r.F32(t.printedWidth) || !(t.printedWidth > 0 && t.printedWidth < 100)) return Fail(error, "bad printed size");
    if (!r.U32(w) || !r.U32(h) || w == 0 || h == 0 || w > kMaxTargetSide || h > kMaxTargetSide)
      return Fail(error, "bad target picture size");
    t.imageWidth = static_cast<int>(w);
    t.imageHeight = static_cast<int>(h);
    if (!r.U32(kpCount) || kpCount > kMaxKeypointsPerTarget) return Fail(error, "keypoint count out of range");
    // The counts must fit in what is left before anything is allocated for them.
    const size_t need = size_t(kpCount) * (16 + TargetFeatures::kDescriptorBytes) +
                        size_t(TargetFeatures::kThumbnailSide) * TargetFeatures::kThumbnailSide;
    // With 400 keypoints, need is 400 * 48 + 4096 = 23296 bytes. Once this holds, the unchecked
    // reads below cannot run out.
    if (r.remaining() < need) return Fail(error, "target feature file is cut short");
    t.keypoints.resize(kpCount);
    for (auto& k : t.keypoints) {
      r.F32(k.x);
      r.F32(k.y);
      r.F32(k.size);
      r.F32(k.angle);
      // The far edges are inclusive, as in the builder, which keeps a point lying exactly on the
      // width or height.
      if (!(k.x >= 0 && k.x <= float(w) && k.y >= 0 && k.y <= float(h))) return Fail(error, "keypoint outside its target");
    }
    t.descriptors.resize(size_t(kpCount) * TargetFeatures::kDescriptorBytes);
    r.Raw(t.descriptors.data(), t.descriptors.size());
    t.thumbnail.resize(size_t(TargetFeatures::kThumbnailSide) * TargetFeatures::kThumbnailSide);
    r.Raw(t.thumbnail.data(), t.thumbnail.size());
  }
  if (r.remaining() != 0) return Fail(error, "trailing bytes in target feature file");
  // Handed over only after everything has passed, so a failed decode leaves out empty.
  out = std::move(targets);
  return true;
}

bool WriteFeatureFile(const std::string& path, const std::vector<TargetFeatures>& targets, std::string& error) {
  const auto bytes = EncodeFeatureFile(targets);
  // The string only carries bytes; built from a range, it keeps embedded zeros.
  if (!WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()))) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// When the file cannot be read, out keeps its old contents; once decoding starts it is cleared.
bool ReadFeatureFile(const std::string& path, std::vector<TargetFeatures>& out, std::string& error) {
  std::string text;
  switch (ReadFileBounded(path, kMaxFileBytes, text)) {
    case ReadFailure::none: break;
    case ReadFailure::tooLarge: return Fail(error, "target feature file too large");
    case ReadFailure::missing:
    case ReadFailure::notAFile: return Fail(error, "cannot open the target feature file");
    default: return Fail(error, "cannot read the target feature file");
  }
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return DecodeFeatureFile(bytes, out, error);
}

}  // namespace arbook::opencv
