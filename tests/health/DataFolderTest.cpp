/*
 * Checks the permission bits of the data folder and its files, both for what the app creates and
 * for what it finds at start. Tests prepare a folder with known modes, let the harness start on
 * it, with or without a script, and read the modes back with modeOf. The app's own files must end
 * at 0600 and its folders at 0700, while the user's files, link targets and a shared folder keep
 * what they had.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/health/HealthFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

using health_fixtures::writeFile;

// The permission bits of an entry itself, not of what a link leads to.
unsigned modeOf(const std::filesystem::path& entry) {
  struct stat info {};
  // No real entry can give this value, as the mask below keeps at most 07777, so a missing file
  // fails any comparison.
  if (::lstat(entry.c_str(), &info) != 0) return 077777;
  // Keeps the sticky, setuid and setgid bits too; the shared folder's 01777 could not be checked
  // without them.
  return info.st_mode & 07777;
}

void setMode(const std::filesystem::path& entry, mode_t mode) {
  // ASSERT_EQ needs a function that returns void. A failure ends this helper, not the calling
  // test.
  ASSERT_EQ(::chmod(entry.c_str(), mode), 0) << entry;
}

// While it lives, new files are readable by everybody, as under most users' umask.
class OpenUmask {
 public:
  // With 022 a plain new file gets 0666 less 022, which is 0644, so a 0600 found later must come
  // from the app itself. The umask belongs to the whole process and is therefore put back.
  OpenUmask() : old_(::umask(022)) {}
  ~OpenUmask() { ::umask(old_); }
  OpenUmask(const OpenUmask&) = delete;
  OpenUmask& operator=(const OpenUmask&) = delete;

 private:
  mode_t old_;
};

AppOptions withData(const std::filesystem::path& data) {
  AppOptions options = ConsoleHarness::defaults();
  options.dataDir = data;
  return options;
}

TEST(DataFolder, ANewFolderAndEverythingTheAppWritesInItAreForItsOwnerAlone) {
  const OpenUmask umask;
  const TempFolder root("saude-modes-");
  const auto data = root / "novo" / "saude";
  ConsoleHarness run(withData(data));
  EXPECT_EQ(modeOf(data), 0700u);
  writeFile(data / "dataagua.json", "not a document");
  // The first btMais puts the unreadable file aside and the second saves a count. The weight
  // screen then saves datapeso.json and exports, so one run produces every file checked below.
  ASSERT_EQ(run.script("press ManagerLinks.btAguaCafe(0)\nframes 1\npress btMais\npress btMais\n"
                       "press btVoltar\nframes 1\npress ManagerLinks.btBatimentos(3)\nframes 1\n"
                       "slide _slider 71.4\npress GerenciadorMedidas.btGravar()\n"
                       "press btExportar\n"),
            0)
      << run.err();
  for (const char* name : {"dataagua.json", "dataagua.json.unreadable", "datapeso.json"})
    EXPECT_EQ(modeOf(data / name), 0600u) << name;
  EXPECT_EQ(modeOf(data / "exportacoes"), 0700u);
  int exports = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data / "exportacoes")) {
    EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
    ++exports;
  }
  // Guards the loop above, which would pass on an empty folder without checking anything.
  EXPECT_EQ(exports, 2);
}

TEST(DataFolder, StartingClosesAnExistingFolderAndTheAppsFilesInIt) {
  const OpenUmask umask;
  const TempFolder root("saude-modes-");
  const auto data = root / "saude";
  std::filesystem::create_directories(data / "exportacoes");
  const std::vector<std::string> theApps = {"datapeso.json",
                                            "dataagua.json.unreadable",
                                            "datacafe.json.unreadable.2",
                                            ".datapressao.json.tmp-Ab12Cd",
                                            "saude.log",
                                            "exportacoes/medidas-2026-03-05-1407.csv",
                                            "exportacoes/medidas-2026-03-05-1407.fhir.json"};
  for (const auto& name : theApps) {
    writeFile(data / name, "{}");
    setMode(data / name, 0644);
  }
  writeFile(data / "notas.txt", "a file of the user's own");
  setMode(data / "notas.txt", 0644);
  writeFile(root / "fora.json", "{}");
  setMode(root / "fora.json", 0644);
  // The link bears one of the app's own names, so it gets picked for closing. A chmod through it
  // would change the file outside.
  std::filesystem::create_symlink(root / "fora.json", data / "datacafe.json");
  setMode(data / "exportacoes", 0755);
  setMode(data, 0755);

  // No script is run: starting the app is enough to close the folder.
  ConsoleHarness run(withData(data));
  EXPECT_EQ(modeOf(data), 0700u);
  EXPECT_EQ(modeOf(data / "exportacoes"), 0700u);
  for (const auto& name : theApps)
    EXPECT_EQ(modeOf(data / name), 0600u) << name;
  EXPECT_EQ(modeOf(data / "notas.txt"), 0644u);
  EXPECT_EQ(modeOf(root / "fora.json"), 0644u) << "a link was followed";
}

// Closing a folder that others share would lock them out of their own files.
TEST(DataFolder, ASharedFolderKeepsItsModeAndTheLogSaysSo) {
  const TempFolder root("saude-modes-");
  const auto data = root / "partilhada";
  std::filesystem::create_directory(data);
  // Writable by everybody and with the sticky bit, like a system's temporary folder.
  setMode(data, 01777);
  writeFile(data / "datapeso.json", "{}");
  setMode(data / "datapeso.json", 0644);
  ConsoleHarness run(withData(data));
  EXPECT_EQ(modeOf(data), 01777u);
  // The app's own file is closed even though the folder around it stays open.
  EXPECT_EQ(modeOf(data / "datapeso.json"), 0600u);
  EXPECT_TRUE(run.logged("W " + data.string() + " is a shared folder: its mode is left as it is"));
}

}  // namespace
