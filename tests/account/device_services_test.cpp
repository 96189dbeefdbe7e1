// The device services behind the account: the key store over its 0600 key file (shared by two
// stores, refused when others may read it), the device id (hashed, stable, never the raw id)
// and the browser's address check.
#include <sys/stat.h>

#include "account_fixture.h"
#include "platform/backends/sodium/key_file_store.h"
#include "platform/backends/sodium/machine_device_id.h"
#include "platform/services/browser_opener.h"

namespace arbook::test {
namespace {

TEST(KeyFileStoreTest, MakesAPrivateKeyThatASecondStoreShares) {
  ScratchDir dir;
  // The "keys" directory does not exist yet, so the store has to make it along with the file.
  const std::string path = (dir.path() / "keys" / "device.key").string();
  sodium::KeyFileStore first(path);
  const auto sealed = first.Protect("Open Sesame 9");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->find("Sesame"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  ASSERT_EQ(::stat((dir.path() / "keys").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  sodium::KeyFileStore second(path);
  // The two objects share only the path, so this works only if the key was written to the file and
  // read back.
  EXPECT_EQ(second.Unprotect(*sealed), std::optional<std::string>("Open Sesame 9"));
  // Input that cannot be opened gives an empty result, not an exception.
  EXPECT_EQ(second.Unprotect("not base64 !"), std::nullopt);
  EXPECT_EQ(second.Unprotect(""), std::nullopt);
}

TEST(KeyFileStoreTest, AKeyFileOthersCanReadIsNotUsed) {
  ScratchDir dir;
  const std::string path = (dir.path() / "device.key").string();
  // The file has the right size of 32 bytes, so the mode 0644 set below is the only reason to
  // refuse it.
  WriteFile(path, std::string(32, 'k'));
  ::chmod(path.c_str(), 0644);
  sodium::KeyFileStore store(path);
  EXPECT_EQ(store.Protect("pw"), std::nullopt);
  // The refused file is left as it was, not replaced by a new key.
  EXPECT_EQ(ReadFile(path), std::string(32, 'k'));
}

TEST(KeyFileStoreTest, ABrokenKeyFileOfOursIsReplaced) {
  ScratchDir dir;
  const std::string path = (dir.path() / "device.key").string();
  // The opposite case: the mode is private but five bytes are no full key, so the store may write
  // a new one.
  WriteFile(path, "short");
  ::chmod(path.c_str(), 0600);
  sodium::KeyFileStore store(path);
  const auto sealed = store.Protect("pw");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(std::filesystem::file_size(path), 32u);
  // A fresh store opens the text, so the new key has reached the disk and was not just held in
  // memory.
  EXPECT_EQ(sodium::KeyFileStore(path).Unprotect(*sealed), std::optional<std::string>("pw"));
}

TEST(MachineDeviceIdTest, HashesTheMachineIdStably) {
  ScratchDir dir;
  const std::string file = (dir.path() / "machine-id").string();
  WriteFile(file, "0123456789abcdef0123456789abcdef\n");
  sodium::MachineDeviceId a({file});
  const std::string id = a.UniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  // Searching for half of the raw ID also catches an identifier that contains only a part of it.
  EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
  // A new object on the same file must give the same identifier.
  EXPECT_EQ(sodium::MachineDeviceId({file}).UniqueIdentifier(), id);
  WriteFile(file, "fedcba9876543210fedcba9876543210\n");
  EXPECT_NE(sodium::MachineDeviceId({file}).UniqueIdentifier(), id);
}

TEST(BrowserOpenerTest, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{"http://example.org/help", true},
                                         {"HTTPS://example.org", true},
                                         {"https://", false},
                                         {"http:///etc/passwd", false},
                                         {"file:///etc/passwd", false},
                                         {"javascript:alert(1)", false},
                                         {"https://example.org/a b", false},
                                         {"https://example.org/\n--x", false},
                                         {"--help", false},
                                         {"", false}})
    EXPECT_EQ(IsWebAddress(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace arbook::test

#include <sstream>

#include "hosts/common/host_setup.h"

namespace arbook::test {
namespace {

TEST(HostKeyFileTest, AKeyFileInsideTheDataDirectoryIsRefused) {
  ScratchDir dir;
  Settings settings;
  settings.dataDir = (dir.path() / "data").string();
  // The key lies two levels below the data directory, so comparing only its direct parent would
  // miss it. The test creates neither path beforehand.
  settings.keyFile = (dir.path() / "data" / "keys" / "device.key").string();
  HostFacts facts;
  std::ostringstream err;
  std::string error;
  EXPECT_FALSE(SetUpHostPlatform(settings, facts, err, error));
  EXPECT_EQ(error, "the key file must be outside the data directory");
}

}  // namespace
}  // namespace arbook::test
