// The Debian package as `cpack -G DEB` makes it in the build tree, looked into as dpkg and
// lintian see it, unpacked and started.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>

#include "tests/package/installed_program.h"

namespace {

const QString kBuild = QStringLiteral(MORVIX_BUILD_DIR);
// The program's path inside the package, relative and without the "./" that the listing puts
// before it, so it matches the keys Contents builds.
const QString kProgram = QStringLiteral("usr/lib/morvix-demo/morvix-demo");

// What `dpkg-deb -c` lists of one file: "-rw-r--r-- root/root 3064 2026-12-13 02:48 ./path".
struct Entry {
  // Mode and owner are the listing's first two columns, such as "drwxr-xr-x" and "root/root".
  QString mode;
  QString owner;
  QString linkTarget;  // a symbolic link's, else empty
};

// The package is built, unpacked and described once for the whole suite in SetUpTestSuite, and the
// results go into static members that every test reads. SetUp then checks each of those steps, so
// every test reports a failed build with cpack's output instead of working on a package that was
// never made.
class DebTest : public installed::Scenario {
 protected:
  static void SetUpTestSuite() {
    work_ =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/morvix-deb-XXXXXX"));
    // The package is named after the version the program reports, "Morvix-Demo 3.00".
    const e2e::ToolResult version = installed::Run(kBuild + QStringLiteral("/program/morvix-demo"),
                                                   {QStringLiteral("--version")});
    // The second space-separated word of the output is the version, and Debian's revision "-1" is
    // appended: "Morvix-Demo 3.00" gives "3.00-1".
    version_ = QString::fromUtf8(version.out).trimmed().section(u' ', 1) + QStringLiteral("-1");
    // dpkg names the architecture it builds for; it becomes both the expected Architecture field
    // and part of the expected file name.
    architecture_ =
        QString::fromUtf8(
            installed::Run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out)
            .trimmed();
    // The package and CPack's staging go into the test's own folder, not into the build tree.
    cpack_ =
        installed::Run(QStringLiteral(MORVIX_CPACK),
                       {QStringLiteral("--config"), kBuild + QStringLiteral("/CPackConfig.cmake"),
                        QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"),
                        work_->filePath(QStringLiteral("cpack"))},
                       {}, 300000);
    // The expected file name joins package, version and architecture with underscores, so version
    // 3.00-1 gives cpack/morvix-demo_3.00-1_<architecture>.deb. If the program's version and the
    // package's disagree, SetUp finds no such file.
    deb_ =
        work_->filePath(QStringLiteral("cpack/morvix-demo_%1_%2.deb").arg(version_, architecture_));
    unpacked_ = work_->filePath(QStringLiteral("root"));
    unpack_ = installed::Run(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb_, unpacked_});
  }
  // Resetting the temporary folder removes the package, CPack's staging and the unpacked tree
  // together.
  static void TearDownTestSuite() { work_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(work_->isValid());
    ASSERT_TRUE(cpack_.ok()) << "cpack: " << cpack_.out.toStdString() << cpack_.err.toStdString();
    ASSERT_TRUE(QFileInfo(deb_).isFile()) << "no " << deb_.toStdString() << "; cpack says:\n"
                                          << cpack_.out.toStdString();
    ASSERT_TRUE(unpack_.ok()) << "dpkg -x: " << unpack_.err.toStdString();
  }

  // dpkg-deb -f prints one control field. Trimming drops the final line end, so a multi-line
  // Description ends without a newline.
  static QString Field(const QString& name) {
    return QString::fromUtf8(
               installed::Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb_, name}).out)
        .trimmed();
  }

  static std::map<QString, Entry> Contents() {
    const e2e::ToolResult listing =
        installed::Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb_});
    // The groups are the mode, the owner, then (after size, date and time) the path without "./"
    // and without a directory's trailing slash, then a link's target after " -> ".
    // "./usr/bin/morvix-demo -> ../lib/morvix-demo/morvix-demo" gives the key
    // "usr/bin/morvix-demo" with that target, and the root "./" gives the empty key.
    const QRegularExpression line(
        QStringLiteral(R"(^(\S+) (\S+) +\d+ \S+ \S+ \./(\S*?)/?(?: -> (\S+))?$)"));
    std::map<QString, Entry> entries;
    for (const QString& text : QString::fromUtf8(listing.out).split(u'\n', Qt::SkipEmptyParts)) {
      const QRegularExpressionMatch match = line.match(text);
      // A line the pattern does not take, such as one whose path holds a space, fails the calling
      // test, but the remaining lines are still read.
      if (!match.hasMatch()) {
        ADD_FAILURE() << "unexpected line of dpkg-deb -c: " << text.toStdString();
        continue;
      }
      // Entries are keyed by path, so a path listed twice keeps its last line.
      entries[match.captured(3)] = {match.captured(1), match.captured(2), match.captured(4)};
    }
    return entries;
  }

  static inline std::unique_ptr<QTemporaryDir> work_;
  static inline e2e::ToolResult cpack_;
  static inline e2e::ToolResult unpack_;
  static inline QString version_;
  static inline QString architecture_;
  static inline QString deb_;
  static inline QString unpacked_;
};

// The Depends pattern lets other entries come before fonts-liberation and between the hand-named
// ones and the libraries. It requires libc6 and libqt6widgets6 each with a ">=" version bound.
TEST_F(DebTest, ControlFields) {
  const struct {
    const char* field;
    QString expected;  // a regular expression the whole value matches
  } fields[] = {
      {"Package", QStringLiteral("morvix-demo")},
      {"Version", QRegularExpression::escape(version_)},
      {"Architecture", architecture_},
      {"Section", QStringLiteral("x11")},
      {"Priority", QStringLiteral("optional")},
      {"Maintainer", QStringLiteral("Vokt Softlabor <info@vokt-lab\\.test>")},
      // dpkg-shlibdeps adds the libraries with their versions, among what is named by hand.
      {"Depends", QStringLiteral("(.*, )?fonts-liberation, xdg-utils, .*libc6 \\(>= [0-9.]+\\).*"
                                 "libqt6widgets6 \\(>= [0-9.]+\\).*")},
      {"Recommends", QStringLiteral("evince \\| pdf-viewer")},
      // The synopsis, then the extended description: lines begun with a space, and a
      // paragraph break as " .".
      {"Description",
       QStringLiteral(
           "self-running product demonstration of Morvix\\n( \\S.*\\n)+ \\.\\n( \\S.*\\n?)+")},
  };
  for (const auto& f : fields) {
    const QString value = Field(QString::fromLatin1(f.field));
    // Each expected value is anchored, so it must match the whole field, and
    // DotMatchesEverythingOption lets ".*" run across the Description's lines. The version is
    // escaped because its dots would otherwise match any character.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(f.expected),
                                     QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(pattern.match(value).hasMatch()) << f.field << ": " << value.toStdString();
  }
}

// Every entry must belong to root/root. The one link in links must be lrwxrwxrwx and point
// relatively into the program folder. Directories, told by a leading 'd' in their mode, must be
// rwxr-xr-x. Only kProgram may be executable; every other file must be rw-r--r--.
TEST_F(DebTest, FilesBelongToRootWithDebiansPermissions) {
  const std::map<QString, Entry> entries = Contents();
  const std::set<QString> executables{kProgram};
  const std::map<QString, QString> links{
      {QStringLiteral("usr/bin/morvix-demo"), QStringLiteral("../lib/morvix-demo/morvix-demo")}};
  ASSERT_FALSE(entries.empty());
  for (const auto& [path, entry] : entries) {
    EXPECT_EQ(entry.owner, "root/root") << path.toStdString();
    QString expected;
    if (links.count(path)) {
      expected = QStringLiteral("lrwxrwxrwx");
      EXPECT_EQ(entry.linkTarget, links.at(path));
    } else if (entry.mode.startsWith(u'd')) {
      expected = QStringLiteral("drwxr-xr-x");
    } else {
      expected =
          executables.count(path) ? QStringLiteral("-rwxr-xr-x") : QStringLiteral("-rw-r--r--");
    }
    EXPECT_EQ(entry.mode, expected) << path.toStdString();
  }
}

// Each expected path must be listed; since a map key counts 0 or 1, this checks presence only, and
// files beyond the list are not checked. The pictures come from the source tree's demo/daten, so a
// picture added there is expected in the package too.
TEST_F(DebTest, HoldsTheProgramFolderAndWhatDesktopsAndDebianWant) {
  const std::map<QString, Entry> entries = Contents();
  QStringList wanted{kProgram,
                     QStringLiteral("usr/lib/morvix-demo/morvix.dmo"),
                     QStringLiteral("usr/lib/morvix-demo/morvix.pdf"),
                     QStringLiteral("usr/lib/morvix-demo/vokt.pdf"),
                     QStringLiteral("usr/bin/morvix-demo"),
                     QStringLiteral("usr/share/applications/morvix-demo.desktop"),
                     QStringLiteral("usr/share/metainfo/test.vokt_lab.morvix_demo.metainfo.xml"),
                     QStringLiteral("usr/share/man/man1/morvix-demo.1.gz"),
                     QStringLiteral("usr/share/morvix-demo/morvix-demo-endlos.desktop"),
                     QStringLiteral("usr/lib/systemd/user/morvix-demo-endlos.service"),
                     QStringLiteral("usr/share/doc/morvix-demo/copyright"),
                     QStringLiteral("usr/share/doc/morvix-demo/changelog.Debian.gz")};
  for (const QString& picture :
       QDir(QStringLiteral(MORVIX_SOURCE_DIR "/demo/daten")).entryList(QDir::Files)) {
    wanted << QStringLiteral("usr/lib/morvix-demo/daten/") + picture;
  }
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    wanted << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/morvix-demo.png").arg(size);
  }
  for (const QString& path : wanted) EXPECT_EQ(entries.count(path), 1u) << path.toStdString();
}

// file -b prints the type without the file name. An unstripped program reads ", not stripped",
// which the search for ", stripped" does not match.
TEST_F(DebTest, ProgramIsStripped) {
  const e2e::ToolResult kind =
      installed::Run(QStringLiteral("file"), {QStringLiteral("-b"), unpacked_ + u'/' + kProgram});
  ASSERT_TRUE(kind.ok()) << "file: " << kind.err.toStdString();
  EXPECT_TRUE(kind.out.contains("ELF") && kind.out.contains(", stripped"))
      << kind.out.toStdString();
}

// The copyright file's licence is the one in LICENSE, word for word.
TEST_F(DebTest, CopyrightFileCarriesTheLicence) {
  const QString copyright =
      installed::ReadText(unpacked_ + QStringLiteral("/usr/share/doc/morvix-demo/copyright"));
  EXPECT_TRUE(copyright.startsWith(QStringLiteral(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
  EXPECT_TRUE(copyright.contains(QStringLiteral("\nCopyright: 2026 Vokt Softlabor\n")));
  const QString licence = installed::ReadText(QStringLiteral(MORVIX_SOURCE_DIR "/LICENSE"));
  const QString licenceText = licence.mid(licence.indexOf(QStringLiteral("Permission is hereby")));
  // 16 is the length of "\nLicense: Expat\n", so the text starts right after the heading, on the
  // first indented line.
  QString paragraph =
      copyright.mid(copyright.lastIndexOf(QStringLiteral("\nLicense: Expat\n")) + 16);
  // In the file a paragraph break is the line " ." and every other line is indented by one space.
  // " ." is replaced first, since removing the indents first would leave a lone "." line.
  paragraph.replace(QStringLiteral("\n .\n"), QStringLiteral("\n\n"));
  paragraph.replace(QStringLiteral("\n "), QStringLiteral("\n"));
  // mid(1) drops the first line's indent, which has no newline before it left to be replaced. The
  // rest must equal LICENSE from "Permission is hereby" on.
  EXPECT_EQ(paragraph.mid(1), licenceText);
}

// lintian finds no error. The one warning it gives is explained in the README: the package
// is not meant for Debian's own archive, so its first changelog entry closes no bug asking
// for it. Any other warning fails here until it is mended or explained.
TEST_F(DebTest, LintianFindsNoErrorAndNoOtherWarning) {
  // Only finished is required here: the output lines are judged one by one first, so a failing run
  // shows which tag caused it before the exit code is compared.
  const e2e::ToolResult lintian = installed::Run(QStringLiteral("lintian"), {deb_}, {}, 300000);
  ASSERT_TRUE(lintian.finished) << "lintian: " << lintian.err.toStdString();
  const QStringList lines = QString::fromUtf8(lintian.out).split(u'\n', Qt::SkipEmptyParts);
  for (const QString& line : lines) {
    EXPECT_FALSE(line.startsWith(QStringLiteral("E: "))) << line.toStdString();
    if (line.startsWith(QStringLiteral("W: "))) {
      // A warning passes only with the one tag named above; lines of any other level are not
      // judged here.
      EXPECT_TRUE(line.startsWith(QStringLiteral("W: morvix-demo: initial-upload-closes-no-bugs ")))
          << line.toStdString();
    }
  }
  EXPECT_EQ(lintian.exitCode, 0) << lintian.out.toStdString() << lintian.err.toStdString();
}

// The package's own link in usr/bin is started, so the relative link and the unpacked program
// folder are used together.
TEST_F(DebTest, UnpackedProgramStartsToTheMenuAndEnds) {
  StartToTheMenuAndEnd(unpacked_ + QStringLiteral("/usr/bin/morvix-demo"));
}

}  // namespace
