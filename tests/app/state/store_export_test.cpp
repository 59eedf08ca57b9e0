// Exporting the dashboard's usage: the location request, the background write, failures.
#include <sys/resource.h>

#include <cerrno>
#include <csignal>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "app/state/export_job.h"
#include "app/state/store.h"
#include "app/state/usage_csv.h"
#include "tests/app/state/store_fixture.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;

// Runs exports from the request to the finished file and compares the bytes on disk with CSV built
// directly from the same snapshot. A test first connects an answer, then asks the store to export;
// the store emits its location request, the answer replies from inside that signal with a path or
// a cancel, and a wait on the event loop lets the background write report back. The answer has to
// be connected before the request is made. Failing writes are checked both for their message and
// for what they leave in the folder.
class StoreExportTest : public testing::StoreFixture {
 protected:
  StoreExportTest() {
    // With the clock at 4 March 2025 the default seven days begin on 26 February, so the first two
    // events are exported and the one of 1 February is not.
    index.set(
        {event(local(2025, 3, 4, 9)), event(local(2025, 3, 2, 9), "gpt-6-luna", Provider::codex),
         event(local(2025, 2, 1, 9))},
        1);
    makeStore();
    refreshAndSettle();
  }

  // Answers every location request with `path` (nothing: cancel), as the save panel would,
  // and records the proposed name and the panel's title.
  void answerWith(std::optional<QString> path) {
    // Without this, a test that answers in a loop would have every earlier path reply to the next
    // request too. On the first call the connection is still empty and disconnecting it does
    // nothing.
    QObject::disconnect(m_answer);
    m_answer = QObject::connect(store.get(), &Store::exportLocationRequested, store.get(),
                                [this, path](const QString& proposed, const QString& title) {
                                  proposals.push_back(proposed);
                                  titles.push_back(title);
                                  if (path) {
                                    store->saveExport(QUrl::fromLocalFile(*path));
                                  } else {
                                    store->cancelExport();
                                  }
                                });
  }

  void waitForExport() {
    // Returns at once when no export is running, so it also serves exports that failed or were
    // refused straight away.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !store->exporting(); }, 20'000));
  }

  static QByteArray contents(const QString& path) {
    QFile file(path);
    // The marker keeps a file that is missing apart from one that is empty when a comparison
    // fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }

  // What the dashboard selection exports, built directly.
  std::string expected() const {
    // Uses the selection, filter and clock as they are at the time of the call, so a test must not
    // change them between the export and the comparison.
    return csv(store->snapshot()->events.span(), store->selectedReport().start, store->now(),
               store->filter(), testing::newYork());
  }

  std::vector<QString> proposals;
  std::vector<QString> titles;

 private:
  QMetaObject::Connection m_answer;
};

TEST_F(StoreExportTest, WritesTheDashboardSelectionInTheBackground) {
  const QString path = directory.filePath("usage.csv");
  answerWith(path);
  store->setFailure("an earlier message");
  store->select(Provider::claude);
  QSignalSpy exporting(store.get(), &Store::exportingChanged);

  store->exportUsage();
  EXPECT_TRUE(store->exporting()) << "the write has not reported back yet";
  waitForExport();

  EXPECT_EQ(proposals, std::vector<QString>{"Brimwell-2025-03-04-7d.csv"});
  EXPECT_EQ(exporting.count(), 2);
  const QByteArray written = contents(path);
  EXPECT_EQ(written.toStdString(), expected());
  EXPECT_TRUE(written.contains("2025-03-04,Claude Code,claude-opus-4-5,1,"));
  EXPECT_FALSE(written.contains("Codex")) << "the provider filter applies";
  EXPECT_FALSE(written.contains("2025-02-01")) << "only the dashboard period";
  EXPECT_EQ(store->failure(), "an earlier message") << "success leaves the message alone";
}

TEST_F(StoreExportTest, ProposedNameCarriesThePeriod) {
  answerWith(std::nullopt);
  store->setPeriod(Period::month);
  store->exportUsage();
  EXPECT_EQ(proposals, std::vector<QString>{"Brimwell-2025-03-04-30d.csv"});
  EXPECT_EQ(titles, std::vector<QString>{"Export Usage by Day and Model"});
}

TEST_F(StoreExportTest, OneLocationRequestAtATime) {
  std::vector<QString> requests;
  QObject::connect(store.get(), &Store::exportLocationRequested, store.get(),
                   [&](const QString& proposed) { requests.push_back(proposed); });
  store->exportUsage();
  // The handler above only records and never answers, so the first request is still open and this
  // one is dropped.
  store->exportUsage();
  EXPECT_EQ(requests.size(), 1u) << "the panel is still open";

  store->cancelExport();
  store->saveExport(QUrl::fromLocalFile(directory.filePath("late.csv")));
  EXPECT_FALSE(store->exporting()) << "an answer after the cancel is ignored";
  store->exportUsage();
  EXPECT_EQ(requests.size(), 2u);

  // The third request is open here, so this answer is accepted and then refused within the call
  // itself; no wait on the event loop is needed before the checks.
  store->saveExport(QUrl("https://example.com/usage.csv"));
  EXPECT_FALSE(store->exporting());
  EXPECT_EQ(store->failure(), QString::fromUtf8(kExportFailure))
      << "a location that is not a local file cannot be written";
}

TEST_F(StoreExportTest, CancellingChangesNothing) {
  answerWith(std::nullopt);
  QSignalSpy exporting(store.get(), &Store::exportingChanged);
  QSignalSpy failure(store.get(), &Store::failureChanged);
  store->exportUsage();
  // Gives a signal or a write that arrives late the time to show up in the counts below.
  QTest::qWait(50);
  EXPECT_EQ(proposals.size(), 1u);
  EXPECT_EQ(exporting.count(), 0);
  EXPECT_EQ(failure.count(), 0);
  // The fixture keeps its preferences file in the same folder, so only names containing ".csv" are
  // looked at.
  EXPECT_TRUE(QDir(directory.path()).entryList(QDir::Files).filter(".csv").isEmpty());
}

TEST_F(StoreExportTest, AsksForNoLocationWhenThereIsNothingToExport) {
  answerWith(directory.filePath("usage.csv"));
  // The only Codex event is from 2 March, so narrowing the period to today, 4 March, leaves the
  // dashboard report empty.
  store->select(Provider::codex);
  store->setPeriod(Period::today);
  ASSERT_FALSE(store->canExport());
  store->exportUsage();
  EXPECT_TRUE(proposals.empty());
  EXPECT_FALSE(store->exporting());
}

// Every name a person can type in a save panel ends up as a file of that name in the folder
// the panel showed, with ".csv" added when it is left out.
TEST_F(StoreExportTest, SavesUnderEveryTypedName) {
  ASSERT_TRUE(QDir(directory.path()).mkdir("sub folder"));
  // The rows cover an ending matched whatever its case, a dot that does not begin a ".csv" ending
  // ("usage 18.12" still gets one), and characters with a meaning in URLs. "a%20b" has to stay as
  // typed: decoding it once too often would write "a b.csv".
  const struct {
    QString typed;
    QString file;  // relative to the panel's folder
  } cases[] = {
      {"my-usage-week", "my-usage-week.csv"},
      {"my-usage-week.csv", "my-usage-week.csv"},
      {"Usage.CSV", "Usage.CSV"},
      {"usage 18.12", "usage 18.12.csv"},
      {"März Übersicht", "März Übersicht.csv"},
      {"usage #1 50% why?", "usage #1 50% why?.csv"},
      {"a%20b", "a%20b.csv"},
      {"sub folder/week", "sub folder/week.csv"},
      {directory.filePath("sub folder/absolute.csv"), "sub folder/absolute.csv"},
  };
  // An absolute path passes through absoluteFilePath unchanged, which lets the last row share the
  // code of the typed names.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // A name typed into a panel showing `directory`, or a path typed in full.
    answerWith(QDir(directory.path()).absoluteFilePath(c.typed));
    store->exportUsage();
    waitForExport();
    EXPECT_TRUE(store->failure().isEmpty()) << store->failure().toStdString();
    EXPECT_EQ(contents(directory.filePath(c.file)).toStdString(), expected());
  }
}

// A write that fails says why, where the reason is one a person can act on.
TEST_F(StoreExportTest, WriteErrorsNameTheirReason) {
  // An ordinary file standing where the path needs a folder; it should read the same to the user
  // as a folder that is missing.
  QFile(directory.filePath("a-file")).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QDir(directory.path()).mkdir("folder.csv"));
  const QString gone = "The folder no longer exists. Choose another folder and try again.";
  const QString badName =
      "That name can\u2019t be used for a file here. Choose another name and try again.";
  const QString readOnly =
      "This folder can\u2019t be written to. Choose another folder and try again.";
  // The folder named "folder.csv" occupies the target name itself, and 300 characters exceed the
  // 255 bytes that common Linux file systems allow for one name.
  const struct {
    QString path;
    QString message;
  } cases[] = {
      {directory.filePath("missing-folder/usage.csv"), gone},
      {directory.filePath("a-file/usage.csv"), gone},
      {directory.filePath("folder.csv"), badName},
      {directory.filePath(QString(300, 'n')), badName},
      // Refused even to root, unlike a folder without write permission.
      {"/sys/brimwell-export.csv", readOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // Neighbouring rows expect the same text, so a message left over from the row before could
    // pass for this one.
    store->setFailure({});
    answerWith(c.path);
    store->exportUsage();
    waitForExport();
    EXPECT_EQ(store->failure(), c.message);
    EXPECT_TRUE(store->canExport()) << "the user can try another folder";
  }
  // Names that begin with a dot are listed only with QDir::Hidden, and a leftover temporary file
  // could have such a name.
  QStringList left = QDir(directory.path()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_TRUE(left.filter(".brimwell-export").isEmpty()) << left.join(' ').toStdString();
}

// Errors that call for the same action share one text, and EIO stands for those without a text of
// their own, which get the general message.
TEST(ExportFailureTest, ReasonsByError) {
  EXPECT_EQ(exportFailure(EROFS), exportFailure(EACCES));
  EXPECT_EQ(exportFailure(EDQUOT), exportFailure(ENOSPC));
  EXPECT_EQ(exportFailure(ENOSPC),
            "There isn\u2019t enough space on the disk. Free some space or choose another "
            "folder, then try again.");
  EXPECT_EQ(exportFailure(EIO), QString::fromUtf8(kExportFailure));
}

// Lowers the file size limit of the process for its lifetime, so that writes past it fail
// (as on a full disk) whatever the permissions of the user running the tests.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // Has to come before the limit is lowered: by default SIGXFSZ ends the process, while with the
    // signal ignored the write returns EFBIG.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_saved;
    // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise the
    // soft one again without privileges.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // The limit goes back up before the signal gets its old handler, the reverse of the
    // constructor, so no write meets the low limit with the default action in force.
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_saved{};
  void (*m_handler)(int);
};

TEST_F(StoreExportTest, FailedWriteKeepsTheEarlierFileWhole) {
  std::vector<Event> many;
  for (int i = 0; i < 2000; ++i) {
    // Each model gets a row of its own for the day. The date and its comma alone take 11 bytes, so
    // 2000 rows come to at least 22,000 bytes, far beyond the 4096 allowed below.
    many.push_back(event(local(2025, 3, 4, 9), "model-" + std::to_string(i)));
  }
  // The constructor published revision 1; the number has to change for the store to take up the
  // new events.
  index.set(many, 2);
  refreshAndSettle();
  const QString path = directory.filePath("usage.csv");
  {
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier export\r\n");
  }
  answerWith(path);
  {
    // The limit applies to the whole process, background thread included, so the wait belongs
    // inside this scope and the checks, which read files, outside it.
    const FileSizeLimit limit(4096);
    store->exportUsage();
    waitForExport();
  }
  EXPECT_EQ(store->failure(), exportFailure(ENOSPC))
      << "a file too large for the disk reads as a full disk";
  EXPECT_EQ(contents(path), "earlier export\r\n");
  QStringList left = QDir(directory.path()).entryList(QDir::Files | QDir::Hidden);
  left.removeIf([](const QString& name) { return name.startsWith("preferences-"); });
  EXPECT_EQ(left, (QStringList{"usage.csv"})) << "no temporary file is left behind";
}

TEST_F(StoreExportTest, SuccessfulWriteReplacesTheEarlierFileWhole) {
  const QString path = directory.filePath("usage.csv");
  {
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // Far longer than the export, so writing over the old file without cutting it off would leave
    // a tail of "x".
    earlier.write(QByteArray(100'000, 'x'));
  }
  answerWith(path);
  store->exportUsage();
  waitForExport();
  EXPECT_TRUE(store->failure().isEmpty());
  EXPECT_EQ(contents(path).toStdString(), expected());
}

}  // namespace
}  // namespace brimwell
