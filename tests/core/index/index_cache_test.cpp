// The index cache on disk: file names, atomic stores, strict loads, pruning.
#include "core/index/index_cache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include "core/index/cache_codec.h"
#include "tests/support/child_process.h"

namespace brimwell {
namespace {

namespace fs = std::filesystem;

std::set<std::string> entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

unsigned mode(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sets the process umask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

FileState claudeState() {
  FileState s;
  s.offset = 300;
  s.size = 310;
  s.modified = 1767225600.987654321;
  s.session = 0x8000000000000001;
  s.events = {Event{0xffffffffffffff00, Instant{788918400.123}, "claude-sonnet-4-5",
                    Provider::claude, Tokens(3, 1000, 200, 50, 80, 0)}};
  return s;
}

// Equal encodings mean equal fields, doubles bit for bit (the codec is tested on its own).
std::string encoded(const FileState& state) { return encodeFileState(state).value_or("none"); }

class IndexCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brimwell-index-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  fs::path root_;
};

TEST_F(IndexCacheTest, NamesFilesByLowerCaseHexIdentity) {
  const std::pair<uint64_t, std::string> cases[] = {
      {0, "0.counts"},
      {255, "ff.counts"},
      {0xabcdef, "abcdef.counts"},
      {uint64_t{1} << 63, "8000000000000000.counts"},
      {UINT64_MAX, "ffffffffffffffff.counts"},
  };
  const IndexCache cache(root_);
  for (const auto& [identity, name] : cases) {
    EXPECT_EQ(IndexCache::fileName(identity), name);
    EXPECT_EQ(cache.fileFor(identity), root_ / name);
  }
}

TEST_F(IndexCacheTest, CreatesMissingDirectoriesOwnerOnly) {
  const ScopedUmask mask(0277);  // would leave new directories without owner write
  const IndexCache cache(root_ / "caches" / "app" / "index-v1/");
  ASSERT_TRUE(cache.createDirectory());
  EXPECT_EQ(mode(root_ / "caches"), 0700u);
  EXPECT_EQ(mode(root_ / "caches" / "app"), 0700u);
  EXPECT_EQ(mode(root_ / "caches" / "app" / "index-v1"), 0700u);
  EXPECT_TRUE(cache.createDirectory());  // an existing directory is accepted
}

TEST_F(IndexCacheTest, LeavesAnExistingDirectoryAsItIs) {
  fs::create_directory(root_ / "shared");
  ::chmod((root_ / "shared").c_str(), 0755);
  EXPECT_TRUE(IndexCache(root_ / "shared").createDirectory());
  EXPECT_EQ(mode(root_ / "shared"), 0755u);
}

TEST_F(IndexCacheTest, CannotCreateADirectoryThroughAFile) {
  writeFile(root_ / "file", "x");
  EXPECT_FALSE(IndexCache(root_ / "file").createDirectory());
  EXPECT_FALSE(IndexCache(root_ / "file" / "index").createDirectory());
  EXPECT_FALSE(IndexCache("").createDirectory());
}

TEST_F(IndexCacheTest, StoreThenLoadGivesTheStateBack) {
  const ScopedUmask mask(0);
  const IndexCache cache(root_);
  const FileState state = claudeState();
  ASSERT_TRUE(cache.store(0xfedcba9876543210, state));
  EXPECT_EQ(entries(root_), std::set<std::string>{"fedcba9876543210.counts"});
  EXPECT_EQ(mode(cache.fileFor(0xfedcba9876543210)), 0600u);

  const auto loaded = cache.load(0xfedcba9876543210, Provider::claude);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(encoded(*loaded), encoded(state));
  EXPECT_FALSE(cache.load(0xfedcba9876543210, Provider::codex));  // Claude events
  EXPECT_FALSE(cache.load(1, Provider::claude));                  // no such file
}

TEST_F(IndexCacheTest, StoreReplacesTheWholeFile) {
  const IndexCache cache(root_);
  FileState big = claudeState();
  big.events.resize(200, big.events[0]);
  ASSERT_TRUE(cache.store(7, big));
  const FileState small = claudeState();
  ASSERT_TRUE(cache.store(7, small));
  const auto loaded = cache.load(7, Provider::claude);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(encoded(*loaded), encoded(small));
  EXPECT_EQ(entries(root_), std::set<std::string>{"7.counts"});
}

TEST_F(IndexCacheTest, FailedStoreKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const IndexCache cache(root_);
  ASSERT_TRUE(cache.store(1, claudeState()));
  const std::string before = encoded(*cache.load(1, Provider::claude));

  FileState broken = claudeState();
  broken.modified = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(cache.store(1, broken));

  EXPECT_FALSE(IndexCache(root_ / "missing").store(3, claudeState()));
  EXPECT_FALSE(fs::exists(root_ / "missing"));
  EXPECT_FALSE(IndexCache("").store(3, claudeState()));  // not into the working directory
  EXPECT_FALSE(fs::exists(IndexCache::fileName(3)));

  EXPECT_EQ(entries(root_), (std::set<std::string>{"1.counts"}));
  EXPECT_EQ(encoded(*cache.load(1, Provider::claude)), before);
}

// Inside our own folder, a directory under a cache file's name is only in the way: left
// there, every later store would fail and the log be read again on every start.
TEST_F(IndexCacheTest, StoreReplacesADirectoryUnderTheFilesName) {
  const IndexCache cache(root_);
  fs::create_directories(cache.fileFor(2) / "inside");
  writeFile(cache.fileFor(2) / "inside" / "file", "x");
  fs::create_symlink(root_ / "kept", cache.fileFor(2) / "link");  // removed, not followed
  writeFile(root_ / "kept", "k");
  ASSERT_TRUE(cache.store(2, claudeState()));
  const auto loaded = cache.load(2, Provider::claude);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(encoded(*loaded), encoded(claudeState()));
  EXPECT_EQ(entries(root_), (std::set<std::string>{"2.counts", "kept"}));
}

TEST_F(IndexCacheTest, OlderFormatsFoldersAreRemovedBesideTheCurrentOne) {
  const int current = IndexCache::kFormatVersion;
  const std::string older = IndexCache::folderName(current - 1);
  const std::string newer = IndexCache::folderName(current + 1);
  for (const std::string& name :
       {IndexCache::folderName(1), older, newer, std::string("index-vx"), std::string("other")}) {
    fs::create_directories(root_ / name);
    writeFile(root_ / name / "1.counts", "{}");
  }
  fs::create_symlink(root_ / "other", root_ / "index-v01");  // a link is not followed
  IndexCache elsewhere(root_ / "cache");
  elsewhere.removeEarlierFormats();  // not named as the application names its folder
  EXPECT_EQ(entries(root_).size(), 6u);

  IndexCache(root_ / IndexCache::folderName()).removeEarlierFormats();
  EXPECT_EQ(entries(root_), (std::set<std::string>{"index-v01", newer, "index-vx", "other"}))
      << "the current version is " << current;
  EXPECT_TRUE(fs::exists(root_ / "other" / "1.counts"));
}

// Any one byte of a stored file changed, to any other value, is found out by its digest
// (or, in the digest itself, by its form): the file is not taken for a state.
TEST_F(IndexCacheTest, EverySingleByteChangeOfAStoredFileIsDetected) {
  const IndexCache cache(root_);
  FileState state = claudeState();
  state.plan = Plan{"Max", Instant{788918400}, {WindowLimit{300, 42.5, Instant{788936400}, {}}}};
  ASSERT_TRUE(cache.store(1, state));
  std::ifstream in(cache.fileFor(1), std::ios::binary);
  const std::string stored{std::istreambuf_iterator<char>(in), {}};
  ASSERT_TRUE(cache.load(1, Provider::claude));

  size_t accepted = 0;
  std::string firstAccepted;
  for (size_t at = 0; at < stored.size(); ++at) {
    for (int value = 0; value < 256; ++value) {
      if (static_cast<char>(value) == stored[at]) continue;
      std::string changed = stored;
      changed[at] = static_cast<char>(value);
      writeFile(cache.fileFor(1), changed);
      if (cache.load(1, Provider::claude) && accepted++ == 0) {
        firstAccepted = "byte " + std::to_string(at) + " as " + std::to_string(value);
      }
    }
  }
  EXPECT_EQ(accepted, 0u) << "first: " << firstAccepted;

  // The JSON alone, without its digest, is not a cache file either.
  writeFile(cache.fileFor(1), *encodeFileState(state));
  EXPECT_FALSE(cache.load(1, Provider::claude));
}

// Permission bits do not bind root, so the store runs in a child that gives up root first.
TEST_F(IndexCacheTest, StoreIntoAReadOnlyDirectoryFails) {
  const IndexCache cache(root_ / "locked");
  const testing::ChildResult child = testing::runInChild([&]() -> std::string {
    if (const auto why = testing::becomeUnprivileged(root_)) return "skip " + *why;
    if (!cache.createDirectory()) return "cannot create the directory";
    ::chmod(cache.directory().c_str(), 0500);
    const bool stored = cache.store(1, claudeState());
    ::chmod(cache.directory().c_str(), 0700);
    if (stored) return "the store succeeded";
    return entries(cache.directory()).empty() ? "" : "the store left a file behind";
  });
  ASSERT_TRUE(child.exitedNormally()) << "status " << child.status;
  if (child.output.starts_with("skip ")) GTEST_SKIP() << child.output.substr(5);
  EXPECT_EQ(child.output, "");
  EXPECT_TRUE(entries(cache.directory()).empty());
}

// A cached state the index cannot trust makes the session file be read from its start.
TEST_F(IndexCacheTest, LoadTrustsOnlyCompleteValidStates) {
  const std::string valid =
      R"({"offset":5,"size":9,"modified":1767225600.5,"session":18446744073709551615,)"
      R"("currentModel":"gpt-5","events":[{"key":9007199254740993,"time":788918400.5,)"
      R"("model":"gpt-5","provider":"codex","tokens":{"input":1,"read":0,"write":0,)"
      R"("longWrite":0,"output":2,"reasoning":1}}],"plan":{"observed":788918400,)"
      R"("windows":[{"minutes":300,"used":100,"reset":788936400}]},"malformed":0})";
  auto with = [&](const std::string& from, const std::string& to) {
    std::string text = valid;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const IndexCache cache(root_);
  const auto load = [&](const std::string& text) {
    EXPECT_TRUE(cache.write(0xabc, text));
    return cache.load(0xabc, Provider::codex);
  };

  const auto state = load(valid);  // no "readerVersion", nothing malformed
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->readerVersion);
  EXPECT_EQ(state->session, UINT64_MAX);
  EXPECT_EQ(state->events.at(0).key, 9007199254740993u);

  const std::pair<std::string, std::string> rejected[] = {
      {R"("malformed":0)", R"("malformed":1)"},
      {R"("provider":"codex")", R"("provider":"claude")"},
      {R"("currentModel":"gpt-5")", R"("currentModel":"GPT-5")"},
      {R"("minutes":300)", R"("minutes":0)"},
      {R"("minutes":300)", R"("minutes":600000)"},
      {R"("used":100)", R"("used":100.5)"},
      {R"("output":2)", R"("output":"2")"},
      {R"("offset":5,)", ""},
  };
  for (const auto& [from, to] : rejected) EXPECT_FALSE(load(with(from, to))) << to;
  EXPECT_TRUE(load(with(R"({"offset")", R"({"readerVersion":2,"offset")")));
  EXPECT_TRUE(load(with(R"(,"malformed":0})", R"(,"malformed":1,"readerVersion":2})")));

  EXPECT_FALSE(load(valid.substr(0, valid.size() / 2)));  // torn
  EXPECT_FALSE(load(R"({"files":{"abc":1}})"));           // someone else's JSON
  EXPECT_FALSE(load(""));
}

TEST_F(IndexCacheTest, LoadIgnoresWhatIsNotARegularFile) {
  const IndexCache cache(root_);
  ASSERT_TRUE(cache.store(1, claudeState()));

  fs::create_directory(cache.fileFor(2));
  EXPECT_FALSE(cache.load(2, Provider::claude));

  fs::create_symlink(cache.fileFor(1), cache.fileFor(3));  // not followed
  EXPECT_FALSE(cache.load(3, Provider::claude));

  ASSERT_EQ(::mkfifo(cache.fileFor(4).c_str(), 0600), 0);  // must not wait for a writer
  EXPECT_FALSE(cache.load(4, Provider::claude));

  EXPECT_FALSE(IndexCache(root_ / "missing").load(1, Provider::claude));
}

TEST_F(IndexCacheTest, PruneDeletesOnlyUnkeptCacheFiles) {
  const IndexCache cache(root_);
  const char* files[] = {
      "a.counts",                  // kept: in the keep set
      "000d.counts",               // kept: 0xd is in the keep set
      "b.counts",                  // deleted
      "00ff.counts",               // deleted
      "FE.counts",                 // deleted: hex in either case
      "+c.counts",                 // deleted: a leading plus is allowed
      "xyz.counts",                // kept: not hexadecimal
      ".counts",                   // kept: empty name
      "+.counts",                  // kept: no digits
      "-1.counts",                 // kept: not unsigned hexadecimal
      "0x1f.counts",               // kept: no prefix allowed
      " 1f.counts",                // kept
      "10000000000000000.counts",  // kept: does not fit 64 bits
      "a.b.counts",                // kept
      "b.json",                    // kept: other extension
      "b.COUNTS",                  // kept: extensions are case-sensitive
      "b.counts.tmp",              // kept: another store's temporary file
      "b",                         // kept
  };
  for (const char* name : files) writeFile(root_ / name, "{}");
  fs::create_directory(root_ / "e.counts");  // kept: a directory, even with a hex name
  writeFile(root_ / "e.counts" / "f.counts", "{}");
  writeFile(root_ / "target", "{}");
  fs::create_symlink(root_ / "target", root_ / "1f.counts");  // kept: not a regular file

  cache.prune({0xa, 0xd});

  std::set<std::string> expected(std::begin(files), std::end(files));
  for (const char* gone : {"b.counts", "00ff.counts", "FE.counts", "+c.counts"}) {
    expected.erase(gone);
  }
  expected.insert({"e.counts", "target", "1f.counts"});
  EXPECT_EQ(entries(root_), expected);
  EXPECT_EQ(entries(root_ / "e.counts"), std::set<std::string>{"f.counts"});

  IndexCache(root_ / "missing").prune({});  // nothing to list, nothing happens
}

// A store killed while it replaces a cache file leaves its temporary file behind; a prune
// removes exactly those, and only when no store holds them.
TEST_F(IndexCacheTest, PruneRemovesTemporaryFilesThatStoresLeftBehind) {
  const IndexCache cache(root_);
  ASSERT_TRUE(cache.store(0xab, claudeState()));
  const char* abandoned[] = {
      "ab.counts.Xy12Z9.tmp",                // a kept identity's: still abandoned
      "0.counts.000000.tmp",                 // identity 0
      "ffffffffffffffff.counts.zzzzzz.tmp",  // the largest identity
      "cd.counts.AAAAAA.tmp",                // an identity without a cache file
  };
  const char* others[] = {
      "ab.counts.tmp",                        // no random part
      "ab.counts.Xy12Z.tmp",                  // five random characters
      "ab.counts.Xy12Z99.tmp",                // seven
      "ab.counts.Xy-2Z9.tmp",                 // not a letter or digit
      "AB.counts.Xy12Z9.tmp",                 // upper-case hex: not a name we make
      "0ab.counts.Xy12Z9.tmp",                // a leading zero: neither
      "+ab.counts.Xy12Z9.tmp",                // nor a sign
      "10000000000000000.counts.Xy12Z9.tmp",  // beyond 64 bits
      "xyz.counts.Xy12Z9.tmp",                // not hex
      ".counts.Xy12Z9.tmp",                   // no identity
      "ab.counts.Xy12Z9.tmp.tmp",
      "ab.counts.Xy12Z9.TMP",
      "ab.json.Xy12Z9.tmp",
      "ab.counts.Xy12Z9",
      "notes.tmp",
  };
  for (const char* name : abandoned) writeFile(root_ / name, "{\"offset\":");
  for (const char* name : others) writeFile(root_ / name, "{}");
  // Named as ours, but not a regular file: a folder and a link are never ours to delete.
  fs::create_directory(root_ / "ee.counts.Folder.tmp");
  writeFile(root_ / "target", "{}");
  fs::create_symlink(root_ / "target", root_ / "ef.counts.Linked.tmp");
  // One that a store in another process is writing right now: it holds the lock.
  writeFile(root_ / "ac.counts.InUse1.tmp", "{");
  const int inUse = ::open((root_ / "ac.counts.InUse1.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(inUse, 0);
  ASSERT_EQ(::flock(inUse, LOCK_EX | LOCK_NB), 0);

  cache.prune({0xab});
  ::close(inUse);

  std::set<std::string> expected(std::begin(others), std::end(others));
  expected.insert({"ab.counts", "ee.counts.Folder.tmp", "target", "ef.counts.Linked.tmp",
                   "ac.counts.InUse1.tmp"});
  EXPECT_EQ(entries(root_), expected);

  // Once its store is gone, it is left behind like the others.
  cache.prune({0xab});
  expected.erase("ac.counts.InUse1.tmp");
  EXPECT_EQ(entries(root_), expected);
}

TEST_F(IndexCacheTest, PruneWithEverythingKeptDeletesNothing) {
  const IndexCache cache(root_);
  for (uint64_t identity : {0ull, 1ull, 0xffffffffffffffffull}) {
    ASSERT_TRUE(cache.store(identity, claudeState()));
  }
  cache.prune({0, 1, UINT64_MAX});
  EXPECT_EQ(entries(root_).size(), 3u);
  cache.prune({});
  EXPECT_TRUE(entries(root_).empty());
}

}  // namespace
}  // namespace brimwell
