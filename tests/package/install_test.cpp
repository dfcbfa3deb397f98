// `cmake --install` at a prefix given only at install time, into a staging folder (DESTDIR),
// as a packager or a user with a prefix of their own runs it; then the program started by its
// name in bin/.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "tests/package/installed_program.h"

namespace {

// Not the configure-time prefix (/usr/local): whatever points there would be found wrong.
const QString kPrefix = QStringLiteral("/opt/morvix-probe");
const QString kBuild = QStringLiteral(MORVIX_BUILD_DIR);

class InstallTest : public installed::Scenario {
 protected:
  static void SetUpTestSuite() {
    staging_ = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                               QStringLiteral("/morvix-install-XXXXXX"));
    QProcessEnvironment destdir;
    destdir.insert(QStringLiteral("DESTDIR"), staging_->path());
    install_ = installed::Run(QStringLiteral(MORVIX_CMAKE),
                              {QStringLiteral("--install"), kBuild, QStringLiteral("--prefix"),
                               kPrefix, QStringLiteral("--config"), QStringLiteral("Release")},
                              destdir);
  }
  static void TearDownTestSuite() { staging_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(staging_->isValid());
    ASSERT_TRUE(install_.ok()) << install_.out.toStdString() << install_.err.toStdString();
  }

  // The installed tree as the prefix will hold it.
  static QString Installed(const QString& path) { return staging_->path() + kPrefix + u'/' + path; }

  static inline std::unique_ptr<QTemporaryDir> staging_;
  static inline e2e::ToolResult install_;
};

TEST_F(InstallTest, ProgramFolderHoldsTheProgramAndTheWholeDemonstration) {
  const QString folder = Installed(QStringLiteral("lib/morvix-demo/"));
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("morvix-demo")).isExecutable());
  for (const char* name : {"morvix.dmo", "morvix.pdf", "vokt.pdf"}) {
    EXPECT_TRUE(QFileInfo(folder + QLatin1String(name)).isFile()) << name;
  }
  const QStringList shipped =
      QDir(QStringLiteral(MORVIX_SOURCE_DIR "/demo/daten")).entryList(QDir::Files);
  ASSERT_FALSE(shipped.isEmpty());
  EXPECT_EQ(QDir(folder + QStringLiteral("daten")).entryList(QDir::Files), shipped);
}

TEST_F(InstallTest, BinLinkIsRelativeAndInTheManifest) {
  const QString link = Installed(QStringLiteral("bin/morvix-demo"));
  ASSERT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(std::filesystem::read_symlink(link.toStdString()).string(),
            "../lib/morvix-demo/morvix-demo");
  EXPECT_TRUE(QFileInfo(link).isExecutable()) << "the link leads nowhere";

  const QStringList manifest =
      installed::ReadText(kBuild + QStringLiteral("/install_manifest.txt")).split(u'\n');
  EXPECT_TRUE(manifest.contains(kPrefix + QStringLiteral("/bin/morvix-demo")))
      << manifest.join(u'\n').toStdString();
}

TEST_F(InstallTest, DesktopEntryStartsTheProgramByNameWithItsIcon) {
  const QStringList entry =
      installed::ReadText(Installed(QStringLiteral("share/applications/morvix-demo.desktop")))
          .split(u'\n');
  EXPECT_TRUE(entry.contains(QStringLiteral("Exec=morvix-demo")))
      << entry.join(u'\n').toStdString();
  EXPECT_TRUE(entry.contains(QStringLiteral("Icon=morvix-demo")))
      << entry.join(u'\n').toStdString();
}

// The desktop entry and the metadata as desktop-file-validate and AppStream's validator read
// them; the validator reads the installed tree, where the metadata names the desktop entry.
// A hint or a warning counts; AppStream's notes (I:) do not, such as that it does not know the
// .test domain of the metadata's id. Never on the network.
TEST_F(InstallTest, DesktopEntryAndMetadataPassTheirValidators) {
  const e2e::ToolResult entry =
      installed::Run(QStringLiteral("desktop-file-validate"),
                     {Installed(QStringLiteral("share/applications/morvix-demo.desktop"))});
  EXPECT_TRUE(entry.ok()) << "desktop-file-validate (desktop-file-utils): "
                          << entry.err.toStdString();
  EXPECT_EQ(entry.out + entry.err, QByteArray());

  const e2e::ToolResult metadata = installed::Run(
      QStringLiteral("appstreamcli"),
      {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), staging_->path() + kPrefix});
  EXPECT_TRUE(metadata.ok()) << "appstreamcli (appstream): " << metadata.out.toStdString()
                             << metadata.err.toStdString();
  EXPECT_TRUE(metadata.out.contains("test.vokt_lab.morvix_demo.metainfo.xml"))
      << "the metadata was not found: " << metadata.out.toStdString();
  EXPECT_FALSE(QString::fromUtf8(metadata.out)
                   .contains(QRegularExpression(QStringLiteral("^\\s*[EW]:"),
                                                QRegularExpression::MultilineOption)))
      << metadata.out.toStdString();
}

// The stand's autostart entry and systemd user unit, as their validators read them. The unit
// names the installed program; systemd-analyze checks that what it starts is there, so it
// reads a copy that names the program in the staging folder instead.
TEST_F(InstallTest, StandEntryAndUnitPassTheirValidators) {
  const QString entryPath =
      Installed(QStringLiteral("share/morvix-demo/morvix-demo-endlos.desktop"));
  const e2e::ToolResult entry =
      installed::Run(QStringLiteral("desktop-file-validate"), {entryPath});
  EXPECT_TRUE(entry.ok()) << "desktop-file-validate (desktop-file-utils): "
                          << entry.err.toStdString();
  EXPECT_EQ(entry.out + entry.err, QByteArray());
  EXPECT_TRUE(installed::ReadText(entryPath).split(u'\n').contains(
      QStringLiteral("Exec=morvix-demo --endlos")));

  const QString unit =
      installed::ReadText(Installed(QStringLiteral("lib/systemd/user/morvix-demo-endlos.service")));
  const QStringList lines = unit.split(u'\n');
  for (const QString& line :
       {QStringLiteral("ExecStart=") + kPrefix + QStringLiteral("/bin/morvix-demo --endlos"),
        QStringLiteral("Restart=always"), QStringLiteral("Type=notify"),
        QStringLiteral("WatchdogSec=30"), QStringLiteral("PartOf=graphical-session.target"),
        QStringLiteral("WantedBy=graphical-session.target")}) {
    EXPECT_TRUE(lines.contains(line)) << line.toStdString() << " is not in\n" << unit.toStdString();
  }
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  QDir(scratch.path()).mkpath(QStringLiteral("runtime"));
  QFile::setPermissions(scratch.filePath(QStringLiteral("runtime")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString copy = scratch.filePath(QStringLiteral("morvix-demo-endlos.service"));
  QFile out(copy);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QString(unit)
                .replace(QStringLiteral("ExecStart=") + kPrefix,
                         QStringLiteral("ExecStart=") + staging_->path() + kPrefix)
                .toUtf8());
  out.close();
  QProcessEnvironment runtime;
  runtime.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("runtime")));
  // The manual page it points to is checked on its own, above.
  const e2e::ToolResult verify = installed::Run(
      QStringLiteral("systemd-analyze"),
      {QStringLiteral("--user"), QStringLiteral("--man=no"), QStringLiteral("verify"), copy},
      runtime);
  EXPECT_TRUE(verify.ok()) << "systemd-analyze (systemd): " << verify.out.toStdString()
                           << verify.err.toStdString();
  EXPECT_EQ(verify.out + verify.err, QByteArray());
}

TEST_F(InstallTest, IconAtEverySizeOfTheHicolorTheme) {
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const QImage icon(
        Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/morvix-demo.png").arg(size)));
    EXPECT_EQ(icon.size(), QSize(size, size)) << size;
  }
}

// The manual page reads without a warning, as lintian reads it (man-db) and as groff reads
// its source, and it describes every option the program's own help lists.
TEST_F(InstallTest, ManualPageReadsCleanAndNamesEveryOption) {
  QProcessEnvironment asLintian;
  asLintian.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  asLintian.insert(QStringLiteral("MANROFFSEQ"), QString());
  asLintian.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
  const QString page = Installed(QStringLiteral("share/man/man1/morvix-demo.1.gz"));
  ASSERT_TRUE(QFileInfo(page).isFile());
  const e2e::ToolResult warnings =
      installed::Run(QStringLiteral("man"),
                     {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                      QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"), page},
                     asLintian);
  EXPECT_TRUE(warnings.ok()) << "man (man-db): " << warnings.err.toStdString();
  EXPECT_EQ(warnings.err, QByteArray());
  const e2e::ToolResult groff = installed::Run(
      QStringLiteral("groff"),
      {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"),
       QStringLiteral("-z"), QStringLiteral(MORVIX_SOURCE_DIR "/packaging/morvix-demo.1")});
  EXPECT_TRUE(groff.ok()) << "groff (groff-base): " << groff.err.toStdString();
  EXPECT_EQ(groff.err, QByteArray());

  const e2e::ToolResult text =
      installed::Run(QStringLiteral("man"), {QStringLiteral("-l"), page}, asLintian);
  const e2e::ToolResult help =
      installed::Run(Installed(QStringLiteral("bin/morvix-demo")), {QStringLiteral("--help")});
  ASSERT_TRUE(help.ok());
  const QRegularExpression option(QStringLiteral("--[a-z]+"));
  int options = 0;
  for (const auto& match : option.globalMatch(QString::fromUtf8(help.out))) {
    ++options;
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(match.captured()))
        << match.captured().toStdString() << " is not in the manual page";
  }
  EXPECT_GE(options, 5) << help.out.toStdString();
}

// Through the link the program finds the demonstration in its own folder: its check of that
// folder reads the same as the build tree's.
TEST_F(InstallTest, CheckThroughTheLinkReadsTheInstalledDemonstration) {
  const QStringList check{QStringLiteral("--pruefen")};
  const e2e::ToolResult installedCheck =
      installed::Run(Installed(QStringLiteral("bin/morvix-demo")), check);
  const e2e::ToolResult buildCheck =
      installed::Run(kBuild + QStringLiteral("/program/morvix-demo"), check);
  ASSERT_TRUE(buildCheck.ok()) << buildCheck.out.toStdString();
  EXPECT_TRUE(installedCheck.ok()) << installedCheck.err.toStdString();
  EXPECT_EQ(installedCheck.out, buildCheck.out);
}

TEST_F(InstallTest, StartsByItsNameInBinToTheMenuAndEnds) {
  StartToTheMenuAndEnd(Installed(QStringLiteral("bin/morvix-demo")));
}

}  // namespace
