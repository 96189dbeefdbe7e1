/*
 * Protects and unprotects secrets with a key that is read from a file once and then kept in
 * memory. The first call to either loads the key, creating or replacing the file if needed, and
 * hands it to the sealer. Without a usable key both return nullopt, and the next call tries again.
 */
#include "platform/backends/sodium/key_file_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/diagnostics.h"

namespace arbook::sodium {

namespace {

namespace fs = std::filesystem;

enum class ReadResult { Ok, Missing, Unsafe, Bad };

ReadResult ReadKeyFile(const std::string& path, Key& key) {
  // With O_NOFOLLOW a symbolic link at the path fails to open and so counts as Unsafe, not
  // Missing; only ENOENT leads to a new file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unsafe;
  struct stat st {};
  ReadResult result = ReadResult::Ok;
  // The checks use the open descriptor, so they describe the very file that is read. The mask
  // refuses any group or other bit: 0600 passes, 0640 leaves 040 and fails.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    result = ReadResult::Unsafe;
  } else if (st.st_size != static_cast<off_t>(key.size()) ||
             ::read(fd, key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
    result = ReadResult::Bad;
  }
  ::close(fd);
  return result;
}

// Writes a fresh key to a private temp file and puts it in place: link() when no file may be
// there yet (a second process making its key at the same time wins or loses as a whole),
// rename() when a bad file of ours is replaced.
bool WriteKeyFile(const std::string& path, const Key& key, bool replace) {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  bool placed = false;
  // link() fails if the path already exists, whereas rename() overwrites it. The unlink below
  // drops the temp name that link() or a failure leaves behind.
  if (written) placed = replace ? ::rename(temp.c_str(), path.c_str()) == 0 : ::link(temp.c_str(), path.c_str()) == 0;
  ::unlink(temp.c_str());
  return placed;
}

}  // namespace

KeyFileStore::~KeyFileStore() {
  if (key_) sodium_memzero(key_->data(), key_->size());
}

std::string KeyFileStore::DefaultPath() {
  // A relative or empty value is skipped and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    return (fs::path(xdg) / "arbook" / "device.key").string();
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return (fs::path(home) / ".config" / "arbook" / "device.key").string();
  return {};
}

const Key* KeyFileStore::LoadKey() {
  if (key_) return &*key_;
  // Callers must hold mutex_, since key_ is filled here without a lock.
  if (path_.empty() || !Ready()) return nullptr;
  const fs::path folder = fs::path(path_).parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::exists(folder, ec)) {
    fs::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
  }
  Key key{};
  // Two passes: the first may find no usable file and write one, the second reads back what is
  // then in place. Failing twice ends in the report below.
  for (int attempt = 0; attempt < 2; ++attempt) {
    switch (ReadKeyFile(path_, key)) {
      case ReadResult::Ok:
        key_ = key;
        // The local copy is wiped once key_ holds the key; the destructor wipes key_.
        sodium_memzero(key.data(), key.size());
        return &*key_;
      case ReadResult::Unsafe:
        Diagnostics::Report("key store: " + path_ + " is not a private key file of this user; not used");
        return nullptr;
      case ReadResult::Missing:
      case ReadResult::Bad: {
        const bool replace = fs::exists(path_, ec);
        const Key fresh = RandomKey();
        // A lost race leaves the other process's key in place; the next pass reads it.
        WriteKeyFile(path_, fresh, replace);
        break;
      }
    }
  }
  Diagnostics::Report("key store: cannot make the key file " + path_);
  return nullptr;
}

std::optional<std::string> KeyFileStore::Protect(std::string_view secret) {
  std::lock_guard lock(mutex_);
  const Key* key = LoadKey();
  return key ? Seal(*key, secret) : std::nullopt;
}

std::optional<std::string> KeyFileStore::Unprotect(std::string_view text) {
  std::lock_guard lock(mutex_);
  const Key* key = LoadKey();
  return key ? Open(*key, text) : std::nullopt;
}

}  // namespace arbook::sodium
