// What the program says of a file it cannot read, and which files it does not take from
// outside its folders.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test gets a fresh temporary folder, removed with everything in it when the fixture ends.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Open to everyone, so that another user can be shown what lies inside.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Permissions are set only after the byte is written, so the write never depends on them; the
  // default 0604 lets another user read the file.
  void Write(const QString& name, QFile::Permissions permissions = QFile::ReadOwner |
                                                                   QFile::WriteOwner |
                                                                   QFile::ReadOther) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
  }

  QTemporaryDir dir;
};

TEST_F(FilesTest, SaysWhatAFileIs) {
  Write("bild.jpg");
  // A folder and a named pipe both carry a picture's extension, so the name alone cannot make them
  // pass as files.
  ASSERT_TRUE(QDir(dir.path()).mkdir("ordner.jpg"));
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("rohr.jpg")).constData(), 0600), 0);
  // An empty reason means the file can be read; a path through a regular file, as in
  // "bild.jpg/fehlt.jpg", is reported as not found.
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"bild.jpg", ""},
      {"fehlt.jpg", "wurde nicht gefunden"},
      {"bild.jpg/fehlt.jpg", "wurde nicht gefunden"},
      {"ordner.jpg", "ist ein Ordner, keine gewöhnliche Datei"},
      {"rohr.jpg", "ist eine benannte Pipe, keine gewöhnliche Datei"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::WhyNotReadable(Path(c.name)), QString::fromUtf8(c.why)) << c.name;
  }
  // /dev/null is a character device.
  EXPECT_EQ(platform::WhyNotReadable("/dev/null"), "ist ein Gerät, keine gewöhnliche Datei");
}

// Rights do not stop the superuser the tests run as: the answers for another user are
// asked in a child process that has become that user.
QString WhyNotReadableFor(uid_t user, gid_t group, const QString& path) {
  // The child writes its answer as UTF-8 into the pipe and the parent reads it until end of file.
  int out[2];
  if (pipe(out) != 0) return "(no pipe)";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    // The group is changed first, because once the user is no longer the superuser the group can
    // no longer be set. Exit codes 2 and 3 both end in "(the child failed)".
    if (setgid(group) != 0 || setuid(user) != 0) _exit(2);
    const QByteArray why = platform::WhyNotReadable(path).toUtf8();
    if (write(out[1], why.constData(), why.size()) != why.size()) _exit(3);
    // _exit skips the atexit handlers and stdio flushing that the child inherited from the test
    // process.
    _exit(0);
  }
  // The parent closes its write end, or read would never see end of file after the child exits.
  close(out[1]);
  QByteArray answer;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A signal or a nonzero exit gives a marker that no expected answer equals.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(the child failed)";
  return QString::fromUtf8(answer);
}

TEST_F(FilesTest, TellsMissingRightsFromMissingFiles) {
  // Only the superuser can become another user.
  if (geteuid() != 0) GTEST_SKIP() << "needs to become another user";
  // The same number serves as both user and group id.
  const uid_t nobody = 65534;
  Write("offen.jpg");
  // Mode 0600 shuts out everyone but the owner.
  Write("geschlossen.jpg", QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(QDir(dir.path()).mkdir("daten"));
  // With mode 0700, nobody cannot search "daten", so the file inside cannot be reached even though
  // the file itself is readable by others.
  ASSERT_EQ(chmod(QFile::encodeName(Path("daten")).constData(), 0700), 0);
  Write("daten/bild.jpg");
  EXPECT_EQ(WhyNotReadableFor(nobody, nobody, Path("offen.jpg")), "");
  EXPECT_EQ(WhyNotReadableFor(nobody, nobody, Path("geschlossen.jpg")),
            "darf nicht gelesen werden (keine Leserechte)");
  EXPECT_EQ(WhyNotReadableFor(nobody, nobody, Path("daten/bild.jpg")),
            "ist nicht erreichbar: ein Ordner auf dem Weg dorthin darf nicht durchsucht werden "
            "(keine Rechte)");
  // The folder is 0755, so a missing file is still told apart from a forbidden one.
  EXPECT_EQ(WhyNotReadableFor(nobody, nobody, Path("fehlt.jpg")), "wurde nicht gefunden");
}

TEST_F(FilesTest, ALinkThatLeadsOutOfTheFolderIsOutside) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("daten"));
  Write("geheim.jpg");
  Write("daten/bild.jpg");
  // Symbolic links: "hinaus" points out of "daten" and "hinein" points to a file inside it.
  ASSERT_TRUE(QFile::link(Path("geheim.jpg"), Path("daten/hinaus.jpg")));
  ASSERT_TRUE(QFile::link(Path("daten/bild.jpg"), Path("daten/hinein.jpg")));
  const QString daten = Path("daten") + '/';
  EXPECT_TRUE(platform::IsInsideFolder(daten, daten + "bild.jpg"));
  EXPECT_TRUE(platform::IsInsideFolder(daten, daten + "hinein.jpg"));
  // A file that does not exist still counts as inside when its path lies in the folder.
  EXPECT_TRUE(platform::IsInsideFolder(daten, daten + "fehlt.jpg"));
  EXPECT_FALSE(platform::IsInsideFolder(daten, daten + "hinaus.jpg"));
  // ".." leads out of the folder even without a link.
  EXPECT_FALSE(platform::IsInsideFolder(daten, daten + "../geheim.jpg"));
}

// A name differing only in letter case is found by comparing names: characters that a
// wildcard pattern would read ("[", "]", "*", "?") are only characters.
TEST_F(FilesTest, ANameInOtherLetterCaseIsFoundAsAName) {
  Write("BILD[1].JPG");
  Write("stern.jpg");
  Write("F?.JPG");
  const QString folder = dir.path() + '/';
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"bild[1].jpg", "BILD[1].JPG"}, {"*.jpg", "*.jpg"},  // no such file: the name asked for comes
                                                           // back
      {"f?.jpg", "F?.JPG"},           {"s?ern.jpg", "s?ern.jpg"}, {"STERN.JPG", "stern.jpg"},
  };
  for (const auto& c : cases) {
    // The result is the folder followed by the name as it is on disk.
    EXPECT_EQ(platform::ResolveInFolder(folder, c.asked), folder + c.found) << c.asked;
  }
}

TEST(ControlCharacters, AreFoundAndWrittenSoTheyCanBeSeen) {
  // NUL is written "\0", other control characters "\x" with two lowercase hex digits, and a name
  // without any gives an empty string.
  EXPECT_EQ(platform::ControlCharacterIn(QString("bild") + QChar(0) + ".jpg"), "\\0");
  EXPECT_EQ(platform::ControlCharacterIn("bild\x1b.jpg"), "\\x1b");
  EXPECT_EQ(platform::ControlCharacterIn("bild.jpg"), "");
}

}  // namespace
