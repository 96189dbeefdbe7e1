// arbook-server's account pages over real HTTP on 127.0.0.1: the answers the app maps, the
// e-mail verification state, what is stored (hashes only, values literally, the last login's
// title and device code), the limits, and concurrent logins.
#include <httplib.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <sstream>

#include "account_fixture.h"
#include "postgres_server.h"
#include "server/account_routes.h"
#include "server_process.h"

namespace arbook::test {
namespace {

// Every case runs against the SQLite file and against PostgreSQL.
class AccountServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  bool Postgres() const { return GetParam() == "postgres"; }
  // Chooses the store for one test and leaves starting the server to the test body. PostgreSQL
  // gives a new database per test, SQLite a file inside `dir`, so accounts of one test never show
  // up in another. A failed ASSERT here keeps the test body from running at all.
  void SetUp() override {
    if (Postgres()) {
      PostgresServer* pg = PostgresServer::Get();
      ASSERT_NE(pg, nullptr) << "PostgreSQL could not be started for the tests";
      db = pg->NewDatabase();
    } else {
      db = (dir.path() / "accounts.db").string();
    }
  }
  // Short form for tests that need no further options. The two defaults, 10 failures per ID and 30
  // per address, leave room for the few wrong logins most tests make.
  void Start(bool verifyOnRegister, int failsPerId = 10, int failsPerAddress = 30) {
    Start(verifyOnRegister, failsPerId, failsPerAddress, [](ServerOptions&) {});
  }
  // Fills in the options, lets `adjust` change them last so that it can override any value set
  // here, then starts the server. `db` stays the same for the whole test, so a second call after
  // `server.reset()` finds the accounts of the first run.
  template <class Adjust>
  void Start(bool verifyOnRegister, int failsPerId, int failsPerAddress, Adjust adjust) {
    ServerOptions o;
    // Static content comes from the same scratch directory, so a file a test writes to `dir/bk/`
    // is served under `/bk/`.
    o.content = dir.path();
    o.db = db;
    o.verifyOnRegister = verifyOnRegister;
    o.cheapHash = true;
    o.loginFailsPerId = failsPerId;
    o.loginFailsPerAddress = failsPerAddress;
    adjust(o);
    server = std::make_unique<ArbookServer>(o);
    const ErrorOr<void> started = server->Start();
    ASSERT_TRUE(started.ok()) << started.error().message();
  }
  // Sends the form on a new connection and returns the body whatever the status is. A transport
  // failure becomes the text "<no answer>", which no expected answer equals, so the comparison in
  // the test fails with a readable message. Tests that check the status make their own client.
  std::string Post(const std::string& page, const httplib::Params& form) {
    httplib::Client client("127.0.0.1", server->port());
    auto res = client.Post(("/appgate_api/" + page).c_str(), form);
    return res ? res->body : std::string("<no answer>");
  }
  // A form body as given, percent escapes and all, so that any bytes can be sent.
  std::string PostRaw(const std::string& page, const std::string& body) {
    // The string overload of `client.Post` sends the body as it is, while the `Params` overload
    // used in `Post` does its own percent-encoding and would escape the percent signs again.
    httplib::Client client("127.0.0.1", server->port());
    auto res = client.Post(("/appgate_api/" + page).c_str(), body, "application/x-www-form-urlencoded");
    return res ? res->body : std::string("<no answer>");
  }
  std::string Register(const std::string& id, const std::string& pw, const std::string& name,
                       const std::string& email) {
    return Post("register.php", {{"title", "bk"},
                                 {"username", id},
                                 {"password", pw},
                                 {"name", name},
                                 {"email", email},
                                 {"submitted", "submit"}});
  }
  std::string Login(const std::string& id, const std::string& pw, const std::string& device = "dev-1") {
    return Post("login.php", {{"user_id", id}, {"user_pwd", pw}, {"title", "bk"}, {"device_code", device}});
  }
  // Returns the raw bytes of the SQLite database and its two side files. In write-ahead mode
  // recent rows can still be in `-wal` and not in the main file, so looking at the main file alone
  // could miss them. Only meaningful for the SQLite variant.
  std::string DbBytes() {
    std::string all;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::ifstream in(dir.path().string() + "/accounts.db" + suffix, std::ios::binary);
      // The stream is made anew for each suffix: a file that is missing or empty sets its fail
      // bit, which would otherwise stop the next file from being read. Such a file just adds
      // nothing.
      std::stringstream ss;
      ss << in.rdbuf();
      all += ss.str();
    }
    return all;
  }

  // Members are destroyed in reverse order, so the server goes before the directory that holds its
  // content and its SQLite file. Keep `dir` declared first.
  ScratchDir dir;
  std::string db;
  std::unique_ptr<ArbookServer> server;
};

// The generator ends each test name with the parameter, as in `.../sqlite`, so one store's run can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Stores, AccountServerTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// Uses two real processes and not the fixture's `server`, so nothing can be shared in memory. An
// account made through the first must log in through the second, and the second must refuse a new
// ID that brings the first one's e-mail.
TEST_P(AccountServerTest, TwoServerProcessesOnOneStoreSeeEachOthersRegistrations) {
  ServerProcess first(dir.path().string(), {"--db", db, "--cheap-hash", "--verify-on-register"});
  ServerProcess second(dir.path().string(), {"--db", db, "--cheap-hash", "--verify-on-register"});
  ASSERT_TRUE(first.running()) << first.startLine();
  ASSERT_TRUE(second.running()) << second.startLine();
  httplib::Client a("127.0.0.1", first.port()), b("127.0.0.1", second.port());
  auto reg = a.Post(
      "/appgate_api/register.php",
      httplib::Params{{"username", "mina01"}, {"password", "pw"}, {"name", "Mina"}, {"email", "mina@example.org"}});
  ASSERT_TRUE(reg);
  ASSERT_EQ(reg->body, "Successfully Registered User");
  auto login =
      b.Post("/appgate_api/login.php",
             httplib::Params{{"user_id", "mina01"}, {"user_pwd", "pw"}, {"title", "bk"}, {"device_code", "d"}});
  ASSERT_TRUE(login);
  // `rfind(prefix, 0) == 0` is a starts-with check: the search may only match at position 0. The
  // same form is used for login answers throughout these tests.
  EXPECT_EQ(login->body.rfind("Login Successfully ", 0), 0u) << login->body;
  auto dup = b.Post(
      "/appgate_api/register.php",
      httplib::Params{{"username", "kid777"}, {"password", "pw"}, {"name", "Kid"}, {"email", "mina@example.org"}});
  ASSERT_TRUE(dup);
  EXPECT_EQ(dup->body, "This email is already registered");
}

TEST_P(AccountServerTest, RegisterVerifyAndLogIn) {
  // With `false`, new accounts start unverified, so even the right password is refused until
  // `Verify` is called.
  Start(false);
  EXPECT_EQ(Register("mina01", "Open Sesame 9", "Mina Park", "mina@example.org"), "Successfully Registered User");
  EXPECT_EQ(Login("mina01", "Open Sesame 9"), "Email has not been verified");
  ASSERT_TRUE(server->accounts().Verify("mina01"));
  const std::string ok = Login("mina01", "Open Sesame 9", "device-abc");
  ASSERT_EQ(ok.rfind("Login Successfully \n", 0), 0u) << ok;
  // The line break before the label makes sure it starts a line of the answer, and the one after
  // the value makes sure nothing follows it.
  EXPECT_NE(ok.find("\nUser Name: Mina Park\n"), std::string::npos) << ok;
  EXPECT_NE(ok.find("\nUser email: mina@example.org\n"), std::string::npos) << ok;
  const auto account = server->accounts().Find("mina01");
  ASSERT_TRUE(account);
  EXPECT_NE(ok.find("\nRegister Date: " + account->registeredAt + "\n"), std::string::npos) << ok;
  EXPECT_EQ(account->registeredAt.size(), 19u);
  // The pair is title, then device code. The refused login further up sent the default "dev-1", so
  // this also shows that the recorded values are those of the login that succeeded.
  EXPECT_EQ(server->accounts().LastLogin("mina01"), std::make_pair(std::string("bk"), std::string("device-abc")));

  // Differs from the right password only in letter case.
  EXPECT_EQ(Login("mina01", "open sesame 9"), "Wrong Password");
  EXPECT_EQ(Login("nobody", "Open Sesame 9"), "Wrong UserID");
  EXPECT_EQ(server->accounts().Verify("nobody"), false);
}

TEST_P(AccountServerTest, RegistrationRefusalsInOrder) {
  Start(true);
  ASSERT_EQ(Register("mina01", "pw", "Mina", "mina@example.org"), "Successfully Registered User");
  struct Case {
    std::string id, pw, name, email, answer;
  };
  // Each row passes the checks of the rows before it and fails one step later. The ID "x" shows
  // the order: it is answered with "password Empty", so empty fields are looked for before the
  // ID's format. "ab" is too short while "kid7" passes, and "a@b" is refused although it has an at
  // sign. The last two rows clash with the account registered above, first by ID, then by e-mail.
  const std::vector<Case> cases = {
      {"", "", "", "", "ID Empty"},
      {"x", "", "", "", "password Empty"},
      {"x", "p", "", "", "Name Empty"},
      {"x", "p", "n", "", "Email Empty"},
      {"no way", "p", "n", "n@example.org", "Invalid ID format"},
      {"ab", "p", "n", "n@example.org", "Invalid ID format"},
      {"kid7", "p", "n", "not-an-address", "Please enter a valid email value"},
      {"kid7", "p", "n", "a@b", "Please enter a valid email value"},
      {"mina01", "p", "n", "other@example.org", "This ID is already used"},
      {"kid7", "p", "n", "mina@example.org", "This email is already registered"},
  };
  for (const Case& c : cases) EXPECT_EQ(Register(c.id, c.pw, c.name, c.email), c.answer) << c.id << "/" << c.email;
}

TEST_P(AccountServerTest, StoresHashesAndValuesLiterally) {
  Start(true);
  // A name that would end the statement if it were pasted into SQL. It has to come back unchanged
  // in the login answer and from `Find`, which also shows that the table is still there.
  const std::string sqlName = "Bobby'); DROP TABLE accounts;--";
  const std::string password = "TypedPassword-4711";
  ASSERT_EQ(Register("bobby1", password, sqlName, "bobby@example.org"), "Successfully Registered User");
  EXPECT_EQ(Login("x' OR '1'='1", "x' OR '1'='1"), "Wrong UserID");
  const std::string ok = Login("bobby1", password);
  EXPECT_NE(ok.find("User Name: " + sqlName + "\n"), std::string::npos) << ok;
  const auto account = server->accounts().Find("bobby1");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->name, sqlName);
  // The prefix libsodium gives to Argon2id hash strings, so what is stored is a hash and not the
  // typed text.
  EXPECT_EQ(account->passwordHash.rfind("$argon2id$", 0), 0u);
  // Stopped first, so that the files are read when the server no longer writes to them.
  server->Stop();
  // With PostgreSQL there is no `accounts.db` in the directory. `DbBytes` would be empty there and
  // the check would pass without testing anything.
  if (!Postgres()) {
    EXPECT_EQ(DbBytes().find(password), std::string::npos);
  }
}

TEST_P(AccountServerTest, OversizedValuesAreRefusedNotStored) {
  Start(true);
  // 2 KiB is too long for any single field but small enough for the request to be read, so the
  // answers below come from the field checks. Even `Login(big, big)`, with more than 4 KiB of
  // values, gets a normal answer.
  const std::string big(2 * 1024, 'a');
  EXPECT_EQ(Register(big, "pw", "n", "n@example.org"), "Invalid ID format");
  EXPECT_EQ(Register("kid8", "pw", big, "n@example.org"), "Name is too long");
  EXPECT_EQ(Register("kid8", big, "n", "n@example.org"), "Password is too long");
  EXPECT_EQ(Register("kid8", "pw", "n", big + "@example.org"), "Please enter a valid email value");
  // The login answer puts one field on each line, so a line break inside a name would add a line
  // of its own.
  EXPECT_EQ(Register("kid8", "pw", "two\nlines", "n@example.org"), "Name has characters that cannot be used");
  EXPECT_EQ(Login(big, big), "Wrong UserID");
  // A 10 kB value makes a form larger than the server reads at all: refused with 413.
  httplib::Client client("127.0.0.1", server->port());
  // The form carries the ID under both field names, `username` and `user_id`, so the same one
  // serves both pages.
  for (const char* page : {"/appgate_api/register.php", "/appgate_api/login.php"}) {
    auto res = client.Post(page, httplib::Params{{"username", "kid8"},
                                                 {"user_id", "kid8"},
                                                 {"password", "pw"},
                                                 {"name", std::string(10 * 1024, 'n')},
                                                 {"email", "n@example.org"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413) << page;
  }
  auto res = client.Post("/appgate_api/register.php", std::string(200 * 1024, 'x'), "application/octet-stream");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  // Every refused form with an acceptable ID used "kid8", so one lookup shows that none of them
  // left an account behind.
  EXPECT_FALSE(server->accounts().Find("kid8"));
}

TEST_P(AccountServerTest, FailedLoginsAreLimitedPerIdWithinAMinute) {
  // Three failures per ID, with the address limit at 100 so that it cannot be the one that
  // refuses.
  Start(true, 3, 100);
  ASSERT_EQ(Register("mina01", "right", "Mina", "mina@example.org"), "Successfully Registered User");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Login("mina01", "wrong"), "Wrong Password");
  // The right password is refused too: once three failures are counted, the password no longer
  // matters until they age out.
  EXPECT_EQ(Login("mina01", "right"), "Too many attempts. Please wait a minute.");
  // Another ID from the same address is not held back by this one.
  ASSERT_EQ(Register("kid777", "pw", "Kid", "kid@example.org"), "Successfully Registered User");
  EXPECT_EQ(Login("kid777", "pw").rfind("Login Successfully ", 0), 0u);
}

TEST_P(AccountServerTest, FailedLoginsAreLimitedPerAddress) {
  // The reverse setup: four failures per address and an ID limit out of reach. Each login uses a
  // different ID, so only the shared address can add up to four. Unknown IDs count as failures as
  // well.
  Start(true, 100, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Login("user" + std::to_string(i), "x"), "Wrong UserID");
  EXPECT_EQ(Login("user9", "x"), "Too many attempts. Please wait a minute.");
}

TEST(LoginLimiterTest, FailuresAgeOutAfterTheWindow) {
  LoginLimiter::Limits limits;
  limits.perIdAndAddress = 2;
  // Zero turns a limit off. The last check relies on it: "b" is admitted from an address that
  // already has two failures.
  limits.perAddress = 0;
  limits.perId = 0;
  LoginLimiter limiter(limits);
  // The test passes its own times to the limiter, so a minute goes by without any waiting.
  const auto t0 = LoginLimiter::Clock::time_point{} + std::chrono::hours(1);
  for (auto t : {t0, t0 + std::chrono::seconds(30)}) {
    ASSERT_FALSE(limiter.Admit("a", "1.2.3.4", t).refused);
    limiter.Failed("a", "1.2.3.4", t);
  }
  // The failures are at 0 s and 30 s. At 59 s both still count and reach the limit of 2. At 60 s
  // the first is exactly a minute old and has dropped out, which leaves one, so the attempt is
  // admitted.
  EXPECT_TRUE(limiter.Admit("a", "1.2.3.4", t0 + std::chrono::seconds(59)).refused);
  EXPECT_FALSE(limiter.Admit("a", "1.2.3.4", t0 + std::chrono::seconds(60)).refused);
  EXPECT_FALSE(limiter.Admit("b", "1.2.3.4", t0 + std::chrono::seconds(31)).refused);
}

// The wait before each attempt of one ID from one address: doubling from the first delay,
// never past 5 s, and a refusal at once when the limit is reached.
TEST(LoginLimiterTest, DelaysGrowToTheCapThenRefuse) {
  LoginLimiter::Limits limits;
  limits.perIdAndAddress = 10;
  limits.perAddress = 0;
  limits.perId = 0;
  LoginLimiter limiter(limits);
  const auto t0 = LoginLimiter::Clock::time_point{} + std::chrono::hours(1);
  // Entry i is the wait after i failures: none at first, then 250 ms doubled each time. Five
  // failures give 250 * 16 = 4000 ms, and six would give 8000 ms, which the cap cuts to 5000 ms.
  // The list has ten entries to match `perIdAndAddress`, so the attempt after the loop is the
  // first one refused.
  const std::vector<int> expectedMs = {0, 250, 500, 1000, 2000, 4000, 5000, 5000, 5000, 5000};
  for (std::size_t i = 0; i < expectedMs.size(); ++i) {
    const auto d = limiter.Admit("mina01", "10.0.0.1", t0);
    ASSERT_FALSE(d.refused) << i;
    EXPECT_EQ(d.delay.count(), expectedMs[i]) << "attempt " << i;
    // Uses the same `t0` on every round, so no failure ages out while the count grows.
    limiter.Failed("mina01", "10.0.0.1", t0);
  }
  EXPECT_TRUE(limiter.Admit("mina01", "10.0.0.1", t0).refused);
  // Another address guessing the same ID starts from nothing but the ID's slow-down.
  const auto other = limiter.Admit("mina01", "10.0.0.2", t0);
  EXPECT_FALSE(other.refused);
}

TEST(LoginLimiterTest, FailuresOfAnIdFromManyAddressesOnlySlowItsOwner) {
  LoginLimiter::Limits limits;
  // Ten addresses with three failures each make 30 for the ID, well past `perId` = 10, while no
  // address comes near its own 100. Every address is refused after its third failure, yet the next
  // one is still admitted: reaching `perId` delays attempts and does not refuse them.
  limits.perIdAndAddress = 3;
  limits.perAddress = 100;
  limits.perId = 10;
  LoginLimiter limiter(limits);
  for (int a = 0; a < 10; ++a) {
    const std::string address = "10.0.0." + std::to_string(a);
    for (int i = 0; i < 3; ++i) {
      ASSERT_FALSE(limiter.Admit("mina01", address).refused);
      limiter.Failed("mina01", address);
    }
    EXPECT_TRUE(limiter.Admit("mina01", address).refused) << address;
  }
  const auto owner = limiter.Admit("mina01", "192.0.2.1");
  EXPECT_FALSE(owner.refused) << "thirty failures elsewhere never lock the owner out";
  // This address has no failures of its own, so the whole wait comes from the ID's count.
  EXPECT_EQ(owner.delay, limits.idDelay);
  limiter.Succeeded("mina01", "192.0.2.1");
}

TEST(LoginLimiterTest, DroppedAttemptsCountForNothing) {
  LoginLimiter::Limits limits;
  // All three limits are 3 and the loop makes ten attempts, so if a dropped attempt counted
  // anywhere, the fourth `Admit` would be refused.
  limits.perIdAndAddress = 3;
  limits.perAddress = 3;
  limits.perId = 3;
  LoginLimiter limiter(limits);
  for (int i = 0; i < 10; ++i) {
    ASSERT_FALSE(limiter.Admit("a", "10.0.0.1").refused);
    limiter.Dropped("a", "10.0.0.1");
  }
  EXPECT_EQ(limiter.Admit("a", "10.0.0.1").delay.count(), 0) << "attempts the store could not decide leave no trace";
  limiter.Failed("a", "10.0.0.1");
  // 250 ms is the wait after exactly one failure, so the ten dropped attempts are not added later
  // either.
  EXPECT_EQ(limiter.Admit("a", "10.0.0.1").delay.count(), 250);
}

TEST_P(AccountServerTest, TwoHundredConcurrentLoginsAllSucceed) {
  Start(true);
  ASSERT_EQ(Register("mina01", "pw", "Mina", "mina@example.org"), "Successfully Registered User");
  std::atomic<int> good{0};
  // 201 is the 200 clients plus this thread. Nobody passes the latch until all have arrived, so
  // the logins start together. Change it along with the number of clients, or the test hangs or
  // starts early.
  std::latch start(201);
  std::vector<std::thread> clients;
  // Two hundred clients come from several addresses: one address may hold only so many
  // connections at once.
  for (int t = 0; t < 200; ++t) {
    // `t` is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference, which holds because all threads are joined before the test ends.
    clients.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", server->port());
      client.set_interface("127.0.0." + std::to_string(10 + t % 10));
      // Logins that wait for their turn at password hashing may take long to answer, so the client
      // waits up to a minute.
      client.set_read_timeout(60);
      start.arrive_and_wait();
      auto res = client.Post(
          "/appgate_api/login.php",
          httplib::Params{{"user_id", "mina01"}, {"user_pwd", "pw"}, {"title", "bk"}, {"device_code", "d"}});
      if (res && res->status == 200 && res->body.rfind("Login Successfully ", 0) == 0) ++good;
    });
  }
  start.arrive_and_wait();
  for (auto& c : clients) c.join();
  EXPECT_EQ(good.load(), 200);
}

TEST_P(AccountServerTest, VerifyCommandMarksTheAccount) {
  Start(false);
  ASSERT_EQ(Register("mina01", "pw", "Mina", "mina@example.org"), "Successfully Registered User");
  // Runs the command as a separate process on the store the server has open, so the login below
  // shows that the running server notices the change. The quotes keep the shell from splitting or
  // interpreting `db`. Only standard output is dropped, so an unexpected error still shows.
  const std::string cmd = std::string(ARBOOK_SERVER_BIN) + " verify --db '" + db + "' mina01 > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(Login("mina01", "pw").rfind("Login Successfully ", 0), 0u);
  // An unknown ID must give a nonzero exit status. Here the error text is expected, so standard
  // error is dropped.
  const std::string missing = std::string(ARBOOK_SERVER_BIN) + " verify --db '" + db + "' nobody 2> /dev/null";
  EXPECT_NE(std::system(missing.c_str()), 0);
}

}  // namespace
}  // namespace arbook::test

namespace arbook::test {
namespace {

TEST_P(AccountServerTest, IdleConnectionsDoNotKeepOthersWaiting) {
  // The server runs in this process, so each idle connection takes two descriptors, one for either
  // end. 500 connections need 1000, and 1200 leaves some for everything else. The soft limit is
  // set to 4096, or to the hard limit if that is lower.
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
  ::setrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < 1200) GTEST_SKIP() << "too few file descriptors for the test";

  WriteFile(dir.path() / "bk" / "Video_BK", "video bytes");
  Start(true);
  ASSERT_EQ(Register("mina01", "pw", "Mina", "mina@example.org"), "Successfully Registered User");
  std::vector<int> idle;
  for (int i = 0; i < 500; ++i) {
    const std::string source = "127.0.0." + std::to_string(2 + i % 50);
    const int fd = ConnectFrom(source, server->port());  // sends nothing
    ASSERT_GE(fd, 0) << source;
    idle.push_back(fd);
  }
  // Let the server take them all in; each stays held until the keep-alive time (1 s) ends it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The clock covers only the login and the HEAD request, not the registration or the opening of
  // the idle connections.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Login("mina01", "pw").rfind("Login Successfully ", 0), 0u);
  httplib::Client client("127.0.0.1", server->port());
  auto head = client.Head("/bk/Video_BK");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // Closed only after the measurement, as the test is about requests made while the clients still
  // hold their ends open.
  for (int fd : idle) ::close(fd);
}

}  // namespace
}  // namespace arbook::test

namespace arbook::test {
namespace {

TEST(HashGateTest, NoMoreHoldersThanSlots) {
  HashGate gate(2);
  std::atomic<int> inside{0}, most{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        gate.Enter();
        // Takes the value from the increment itself. Reading `inside` again afterwards could
        // already see another thread's change.
        const int now = ++inside;
        int seen = most.load();
        // Raises `most` to `now` if that is higher. When the exchange fails, `seen` is reloaded,
        // so the loop ends as soon as another thread has stored a value at least as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Holding the slot for a moment makes the threads overlap. Without it each could be gone
        // before the next enters, and `most` might never reach 2.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Must come before `Leave`: once the slot is free, another thread may enter and would
        // count this one as still inside.
        --inside;
        gate.Leave();
      }
    });
  }
  for (auto& t : threads) t.join();
  // Equality checks both directions: never more than two holders, and both slots really used at
  // the same time.
  EXPECT_EQ(most.load(), 2);
}

}  // namespace
}  // namespace arbook::test

namespace arbook::test {
namespace {

// Bytes that are not clean UTF-8 text are refused before either store sees them, with the
// same answer from both; clean non-ASCII text is kept exactly.
TEST_P(AccountServerTest, NulAndInvalidUtf8AreRefusedAlikeBeforeTheStore) {
  // Limits of 100 keep the failing logins in the table below from being answered with "Too many
  // attempts".
  Start(true, 100, 100);
  ASSERT_EQ(Register("victim1", "right", "Victim", "victim@example.org"), "Successfully Registered User");
  struct Case {
    const char* page;
    std::string body;  // percent-encoded form
    const char* answer;
  };
  const std::string reg = "title=bk&submitted=submit&";
  // Besides zero bytes, the rows cover the ways a sequence can fail to be UTF-8: a byte that never
  // occurs in it, a lead byte without its continuation, an overlong form, a surrogate, and a value
  // past U+10FFFF. The second row is valid UTF-8 but still not allowed in an ID. In the login
  // rows, cutting the value at the zero byte would leave the real ID or the real password, so they
  // must fail as a whole.
  const std::vector<Case> cases = {
      {"register.php", reg + "username=kid%00junk&password=pw&name=Kid&email=kid@example.org", "Invalid ID format"},
      {"register.php", reg + "username=kid%C3%A4x&password=pw&name=Kid&email=kid@example.org", "Invalid ID format"},
      {"register.php", reg + "username=kid7&password=pw%00x&name=Kid&email=kid@example.org",
       "Password has characters that cannot be used"},
      {"register.php", reg + "username=kid7&password=%C3%28&name=Kid&email=kid@example.org",
       "Password has characters that cannot be used"},
      {"register.php", reg + "username=kid7&password=pw&name=Kid%00&email=kid@example.org",
       "Name has characters that cannot be used"},
      {"register.php", reg + "username=kid7&password=pw&name=%FF&email=kid@example.org",
       "Name has characters that cannot be used"},
      {"register.php", reg + "username=kid7&password=pw&name=%C0%AF&email=kid@example.org",
       "Name has characters that cannot be used"},
      {"register.php", reg + "username=kid7&password=pw&name=%ED%A0%80&email=kid@example.org",
       "Name has characters that cannot be used"},
      {"register.php", reg + "username=kid7&password=pw&name=%F4%90%80%80&email=kid@example.org",
       "Name has characters that cannot be used"},
      {"register.php", reg + "username=kid7&password=pw&name=Kid&email=kid%00@example.org",
       "Please enter a valid email value"},
      {"register.php", reg + "username=kid7&password=pw&name=Kid&email=k%E9@example.org",
       "Please enter a valid email value"},
      {"login.php", "user_id=victim1%00junk&user_pwd=right&title=bk&device_code=d", "Wrong UserID"},
      {"login.php", "user_id=victim1%FF&user_pwd=right&title=bk&device_code=d", "Wrong UserID"},
      {"login.php", "user_id=victim1&user_pwd=right%00junk&title=bk&device_code=d", "Wrong Password"},
      {"login.php", "user_id=victim1&user_pwd=%C3%28&title=bk&device_code=d", "Wrong Password"},
  };
  for (const Case& c : cases) EXPECT_EQ(PostRaw(c.page, c.body), c.answer) << c.body;
  EXPECT_FALSE(server->accounts().Find("kid7"));
  // Clean text outside ASCII is stored and given back byte for byte.
  ASSERT_EQ(PostRaw("register.php", reg + "username=kid8&password=p%C3%A4ss&name=M%C3%AFn%E2%82%AC&email=k8@example.org"),
            "Successfully Registered User");
  // The invalid device code does not make the login fail. It goes through, and only the code is
  // dropped.
  const std::string ok = PostRaw("login.php", "user_id=kid8&user_pwd=p%C3%A4ss&title=bk&device_code=%FF");
  EXPECT_NE(ok.find("User Name: M\xC3\xAFn\xE2\x82\xAC\n"), std::string::npos) << ok;
  EXPECT_EQ(server->accounts().LastLogin("kid8"), std::make_pair(std::string("bk"), std::string()))
      << "a device code that is not clean text is kept as empty";
}

TEST_P(AccountServerTest, EmailUniquenessIgnoresCaseWhileIdsStayExact) {
  Start(true);
  // Registered in mixed case, so the all-lower and all-upper forms below both differ from the text
  // that was sent.
  ASSERT_EQ(Register("mina01", "pw", "Mina", "Mina.Park@Example.ORG"), "Successfully Registered User");
  EXPECT_EQ(Register("kid777", "pw", "Kid", "mina.park@example.org"), "This email is already registered");
  EXPECT_EQ(Register("kid778", "pw", "Kid", "MINA.PARK@EXAMPLE.ORG"), "This email is already registered");
  EXPECT_EQ(Register("Mina01", "pw", "Other", "other@example.org"), "Successfully Registered User");
  // "mina01" and "Mina01" are two separate accounts by now, and a third spelling matches neither.
  EXPECT_EQ(Login("MINA01", "pw"), "Wrong UserID");
  EXPECT_EQ(Login("Mina01", "pw").rfind("Login Successfully ", 0), 0u);
}

TEST_P(AccountServerTest, ALoginOnAWeakerHashRehashesIt) {
  Start(true);  // the lowest cost
  ASSERT_EQ(Register("mina01", "Open Sesame", "Mina", "mina@example.org"), "Successfully Registered User");
  const std::string weak = server->accounts().Find("mina01")->passwordHash;
  // The first server is shut down and destroyed before the second opens the same store with the
  // normal hash cost.
  server->Stop();
  server.reset();
  Start(true, 10, 30, [](ServerOptions& o) { o.cheapHash = false; });
  EXPECT_EQ(Login("mina01", "wrong"), "Wrong Password");
  // A new hash can only be made from the typed password, and that is known to be right only after
  // it has matched the old hash.
  EXPECT_EQ(server->accounts().Find("mina01")->passwordHash, weak) << "only a right password rehashes";
  EXPECT_EQ(Login("mina01", "Open Sesame").rfind("Login Successfully ", 0), 0u);
  const std::string strong = server->accounts().Find("mina01")->passwordHash;
  EXPECT_NE(strong, weak);
  // Returns 0 when the hash was made with exactly these limits, so this pins the normal cost to
  // libsodium's interactive settings and not merely to something other than before.
  EXPECT_EQ(crypto_pwhash_str_needs_rehash(strong.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                           crypto_pwhash_MEMLIMIT_INTERACTIVE),
            0)
      << strong;
  // Logs in once more, now against the new hash, to show that it was made from the same password.
  EXPECT_EQ(Login("mina01", "Open Sesame").rfind("Login Successfully ", 0), 0u);
}

TEST_P(AccountServerTest, CredentialsAreTakenFromTheFormBodyOnly) {
  Start(true);
  ASSERT_EQ(Register("mina01", "pw", "Mina", "mina@example.org"), "Successfully Registered User");
  httplib::Client client("127.0.0.1", server->port());
  // Everything is in the URL and the body is empty, so the server acts as if no ID had been sent.
  // The next request has the ID in the body and only the password in the URL: the ID is found, but
  // the password counts as missing.
  auto both = client.Post("/appgate_api/login.php?user_id=mina01&user_pwd=pw", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->body, "Wrong UserID");
  auto half = client.Post("/appgate_api/login.php?user_pwd=pw", "user_id=mina01", "application/x-www-form-urlencoded");
  ASSERT_TRUE(half);
  EXPECT_EQ(half->body, "Wrong Password");
  auto reg = client.Post("/appgate_api/register.php?username=kid777&password=pw&name=K&email=k@example.org", "",
                         "application/x-www-form-urlencoded");
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->body, "ID Empty");
}

TEST_P(AccountServerTest, MaxRequestBytesLimitsTheBody) {
  Start(true, 10, 30, [](ServerOptions& o) { o.maxRequestBytes = 64 * 1024; });
  httplib::Client client("127.0.0.1", server->port());
  // A 20 KiB name would be over the default body limit, where a 10 KiB one already gets 413. With
  // 64 KiB the form is read and reaches the field check, whose refusal is a text with status 200.
  const httplib::Params form{{"username", "kid8"}, {"password", "pw"}, {"name", std::string(20 * 1024, 'n')},
                             {"email", "n@example.org"}};
  auto fits = client.Post("/appgate_api/register.php", form);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->status, 200);
  EXPECT_EQ(fits->body, "Name is too long");
  // One byte over the limit: 64 * 1024 + 1 = 65537.
  auto over = client.Post("/appgate_api/register.php", std::string(64 * 1024 + 1, 'x'), "application/x-www-form-urlencoded");
  ASSERT_TRUE(over);
  EXPECT_EQ(over->status, 413);
}

}  // namespace
}  // namespace arbook::test
