/*
 * Drives the settings screen through a scripted ConsoleHarness and checks what erasing all data
 * does to the data folder, along with the popups, the outside links and the ways back. The usual
 * path is to write files into dataDir(), run a script that must return 0, then compare the shown
 * objects, the log and the disk. Within one harness a later script carries on from where the last
 * one stopped, so kOpen goes first and later calls just press further buttons. The erase tests
 * pair names that must vanish with names that must survive, so a pattern that is too narrow fails
 * as surely as one that is too wide.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "tests/health/HealthFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

using health_fixtures::readFile;
using health_fixtures::writeFile;

// Ends in a newline so that a test can append its own commands directly.
constexpr const char* kOpen = "press ManagerLinks.btConfig()\nframes 1\n";
const std::vector<std::string> kSix = {"databatimentos.json", "dataclicose.json", "datapeso.json",
                                       "datapressao.json",    "dataagua.json",    "datacafe.json"};
const std::vector<std::string> kCopies = {"dataagua.json.unreadable", "datacafe.json.unreadable"};
// The last name begins like a counter's copy but ends in something other than a number, so
// matching by prefix alone would erase it and fail the test.
const std::vector<std::string> kOthers = {"notas.txt", "preferencias.json",
                                          "dataagua.json.unreadable.old"};

bool shown(ConsoleHarness& run, const std::string& path) {
  return run.object(path)["shown"] == true;
}

std::string message(ConsoleHarness& run) {
  return run.object("Canvas/popupmsg/textoMensagem")["components"]["Label"]["text"];
}

// Keeps a file from being deleted while it lives: the immutable flag where the folder's
// permissions do not bind (root), a folder without write permission otherwise.
class Undeletable {
 public:
  // Deleting a file needs write permission on its folder, not on the file, so for an ordinary user
  // the whole folder is closed: while this lives, no file in it can be deleted or created. Any
  // files a test needs must be written before.
  explicit Undeletable(std::filesystem::path file) : file_(std::move(file)) {
    if (::geteuid() != 0) {
      std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
      held_ = true;
      return;
    }
    // File systems without support for the flag refuse it. held_ then stays false and the caller
    // has to skip, since nothing keeps the file in place.
    held_ = setImmutable(true);
  }
  // Undoes just what the constructor managed to do. Without this the file could not be deleted
  // later, neither by a second erase nor when the test's folder is cleared away.
  ~Undeletable() {
    if (!held_) return;
    if (::geteuid() != 0) {
      std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
    } else {
      setImmutable(false);
    }
  }
  bool held() const { return held_; }

 private:
  bool setImmutable(bool on) {
    int fd = ::open(file_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first and changed by one bit, so the file's other attributes
    // survive both setting and clearing.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // The && skips the write when the read failed. Otherwise the zero in flags would be taken for
    // the file's real attributes and stored.
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  std::filesystem::path file_;
  bool held_ = false;
};

TEST(ConfigScreen, ConfirmingErasesTheSixFilesAndTheCountersCopiesAndNothingElse) {
  ConsoleHarness run;
  for (const auto& name : kSix)
    writeFile(run.dataDir() / name, "{}");
  // JSON cut off in the middle, the kind of content that the counter screen puts aside under these
  // names.
  for (const auto& name : kCopies)
    writeFile(run.dataDir() / name, "{\"data\":[{\"medida\":\"3\"");
  for (const auto& name : kOthers)
    writeFile(run.dataDir() / name, "keep " + name);
  // The script stops before the confirmation so that the question can be seen open. The second
  // script then answers it in the same run.
  ASSERT_EQ(run.script(std::string(kOpen) + "press btApagaDadosApp\n"), 0) << run.err();
  EXPECT_TRUE(shown(run, "Canvas/popupconfirma"));
  ASSERT_EQ(run.script("press btConfirma\n"), 0) << run.err();
  EXPECT_FALSE(shown(run, "Canvas/popupconfirma"));
  EXPECT_TRUE(shown(run, "Canvas/popupmsg"));
  EXPECT_EQ(message(run), "Todos os dados foram apagados.");
  for (const auto& name : kSix)
    EXPECT_FALSE(std::filesystem::exists(run.dataDir() / name)) << name;
  for (const auto& name : kCopies)
    EXPECT_FALSE(std::filesystem::exists(run.dataDir() / name)) << name;
  // Comparing the contents, not just the existence, also catches a file that was emptied or
  // written anew.
  for (const auto& name : kOthers)
    EXPECT_EQ(readFile(run.dataDir() / name), "keep " + name);
  ASSERT_EQ(run.script("press btOk\n"), 0) << run.err();
  EXPECT_FALSE(shown(run, "Canvas/popupmsg"));
}

// A kill between a save's temporary file and its rename leaves the measurements in that file;
// the counter keeps every unreadable file under a number of its own.
TEST(ConfigScreen, ConfirmingErasesWhatKilledSavesLeftAndEveryNumberedCopy) {
  ConsoleHarness run;
  // Covers each form of name that can hold measurements: the temporary file of a data file, copies
  // with one and two digits, and the temporary files of an unnumbered and of a numbered copy.
  const std::vector<std::string> measurements = {".datapeso.json.tmp-Ab12Cd",
                                                 ".datapressao.json.tmp-x9Y8z7",
                                                 "dataagua.json.unreadable.1",
                                                 "datacafe.json.unreadable.12",
                                                 ".dataagua.json.unreadable.tmp-QwErTy",
                                                 ".datacafe.json.unreadable.3.tmp-000000"};
  // Each name breaks one part of the pattern: a base file that is not the app's, nothing after
  // "tmp-", no leading dot, and a copy's ending that is not all digits.
  const std::vector<std::string> others = {".notas.txt.tmp-Ab12Cd", ".datapeso.json.tmp-",
                                           "datapeso.json.tmp-Ab12Cd",
                                           "dataagua.json.unreadable.x1"};
  for (const auto& name : measurements)
    writeFile(run.dataDir() / name, R"({"data":[{"id":0,"datahora":"05/03/2026","medida":"3"}]})");
  for (const auto& name : others)
    writeFile(run.dataDir() / name, "keep " + name);
  ASSERT_EQ(run.script(std::string(kOpen) + "press btApagaDadosApp\npress btConfirma\n"), 0)
      << run.err();
  EXPECT_EQ(message(run), "Todos os dados foram apagados.");
  for (const auto& name : measurements)
    EXPECT_FALSE(std::filesystem::exists(run.dataDir() / name)) << name;
  for (const auto& name : others)
    EXPECT_EQ(readFile(run.dataDir() / name), "keep " + name) << name;
}

// Erasing never reaches out of the data folder through a link: the link goes, what it leads to
// stays, and the message says where the exports still are.
TEST(ConfigScreen, AnExportsFolderThatIsALinkLosesTheLinkAndTheMessageSaysWhereTheyAre) {
  ConsoleHarness run;
  const TempFolder outside("saude-outside-");
  writeFile(outside / "medidas-2026-03-05-1407.csv", "datahora,tipo\r\n");
  // The exports folder itself is the link here. An erase that walked into it would delete the CSV
  // file outside the data folder.
  std::filesystem::create_directory_symlink(outside.path(), run.dataDir() / "exportacoes");
  writeFile(run.dataDir() / "datapeso.json", "{}");
  ASSERT_EQ(run.script(std::string(kOpen) + "press btApagaDadosApp\npress btConfirma\n"), 0)
      << run.err();
  // symlink_status looks at the link itself. A plain exists() follows links and would also report
  // a link left dangling as gone.
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::symlink_status(run.dataDir() / "exportacoes")));
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "datapeso.json"));
  EXPECT_EQ(readFile(outside / "medidas-2026-03-05-1407.csv"), "datahora,tipo\r\n");
  // The message for a complete erase would be untrue here, as the exports still exist, so this one
  // names the folder that the link led to.
  EXPECT_EQ(message(run),
            "Os dados da pasta do aplicativo foram apagados. As exportações guardadas em " +
                outside.path().string() + " não foram apagadas.");
  EXPECT_TRUE(
      run.logged("E Configuracao: exports not erased: " + (run.dataDir() / "exportacoes").string() +
                 " was a link to " + outside.path().string()));
}

// Inside a real exports folder, a link is removed as a link too.
TEST(ConfigScreen, ALinkInsideTheExportsFolderIsRemovedWithoutWhatItLeadsTo) {
  ConsoleHarness run;
  const TempFolder outside("saude-outside-");
  writeFile(outside / "guardado.txt", "not the app's");
  std::filesystem::create_directory(run.dataDir() / "exportacoes");
  // Two kinds of link are planted, one to a folder and one to a file. Following "pasta" while
  // deleting recursively would reach guardado.txt, and so would following "a.csv".
  std::filesystem::create_directory_symlink(outside.path(),
                                            run.dataDir() / "exportacoes" / "pasta");
  std::filesystem::create_symlink(outside / "guardado.txt",
                                  run.dataDir() / "exportacoes" / "a.csv");
  ASSERT_EQ(run.script(std::string(kOpen) + "press btApagaDadosApp\npress btConfirma\n"), 0)
      << run.err();
  // In contrast to an exports folder that is itself a link, this counts as a complete erase, and
  // the real folder has to be gone as well.
  EXPECT_EQ(message(run), "Todos os dados foram apagados.");
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "exportacoes"));
  EXPECT_EQ(readFile(outside / "guardado.txt"), "not the app's");
}

TEST(ConfigScreen, ConfirmingWithNoFilesOrWithoutAskingStillReportsTheErase) {
  ConsoleHarness run;
  writeFile(run.dataDir() / "datacafe.json", "{}");
  ASSERT_EQ(run.script(kOpen), 0) << run.err();
  // The first round deletes datacafe.json and the second finds nothing to delete, yet it must end
  // with the message too. btOk is not pressed in between, so the second round starts with the
  // first message still unanswered.
  ASSERT_EQ(run.script("press btApagaDadosApp\npress btConfirma\n"
                       "press btApagaDadosApp\npress btConfirma\n"),
            0)
      << run.err();
  EXPECT_TRUE(shown(run, "Canvas/popupmsg"));
  EXPECT_FALSE(std::filesystem::exists(run.dataDir() / "datacafe.json"));
}

TEST(ConfigScreen, AFileThatCannotBeDeletedIsReportedAndTheRestIsErased) {
  ConsoleHarness run;
  for (const auto& name : kSix)
    writeFile(run.dataDir() / name, "{}");
  const auto stuck = run.dataDir() / "datapeso.json";
  {
    // Taken after the six files are written, because an ordinary user can create nothing in the
    // folder from here on. The inner block releases it before the second try below.
    Undeletable hold(stuck);
    // GTEST_SKIP returns from the test, and the destructor still runs on the way out.
    if (!hold.held()) GTEST_SKIP() << "cannot keep a file from being deleted here";
    ASSERT_EQ(run.script(std::string(kOpen) + "press btApagaDadosApp\npress btConfirma\n"), 0)
        << run.err();
  }
  EXPECT_TRUE(shown(run, "Canvas/popupmsg"));
  EXPECT_EQ(message(run), "Alguns dados não puderam ser apagados. Tente novamente.");
  EXPECT_TRUE(std::filesystem::exists(stuck));
  bool named = false;
  // Just the start of the line is compared, because the system's reason follows it and depends on
  // how the file was held: a read-only folder and an immutable file give different errors.
  for (const auto& line : run.logLines())
    named |= line.rfind("E Configuracao: cannot delete " + stuck.string() + ": ", 0) == 0;
  EXPECT_TRUE(named);
  // For an ordinary user the closed folder protects all six files, so nothing can be said about
  // the other five. Root holds just the one file by its flag.
  if (::geteuid() == 0) {  // the others could be deleted
    // The expected value is true for "datapeso.json" alone: "dataagua.json" must be gone, while
    // the held file must still be there.
    for (const auto& name : kSix)
      EXPECT_EQ(std::filesystem::exists(run.dataDir() / name), name == "datapeso.json") << name;
  }
  // Once the file can go, a second try reports success.
  ASSERT_EQ(run.script("press btOk\npress btApagaDadosApp\npress btConfirma\n"), 0) << run.err();
  EXPECT_EQ(message(run), "Todos os dados foram apagados.");
  EXPECT_FALSE(std::filesystem::exists(stuck));
}

// Neither the question nor a result message may stay open, since a message would suggest that
// something was erased.
TEST(ConfigScreen, CancellingClosesBothPopupsAndTouchesNoFile) {
  ConsoleHarness run;
  for (const auto& name : kSix)
    writeFile(run.dataDir() / name, "{}");
  ASSERT_EQ(run.script(std::string(kOpen) + "press btApagaDadosApp\npress btCancelarConfirmacao\n"),
            0)
      << run.err();
  EXPECT_FALSE(shown(run, "Canvas/popupconfirma"));
  EXPECT_FALSE(shown(run, "Canvas/popupmsg"));
  for (const auto& name : kSix)
    EXPECT_TRUE(std::filesystem::exists(run.dataDir() / name)) << name;
}

TEST(ConfigScreen, OpensTheDevelopersSiteAndTheTermsFromTheSettings) {
  ConsoleHarness run;
  ASSERT_EQ(run.script(std::string(kOpen) + "press btQuendal\npress btTermos\n"), 0) << run.err();
  // The expected addresses come from the running engine's settings, so changing an address there
  // does not break the test.
  const auto& settings = run.engine().settings();
  // The whole event list is compared, so an extra event, a second "leave-full-screen" or another
  // order fails too.
  EXPECT_EQ(run.events(), (std::vector<std::string>{"leave-full-screen",
                                                    "open-url " + settings.get("linkDesenvolvedor"),
                                                    "open-url " + settings.get("linkTermos")}));
}

TEST(ConfigScreen, BackButtonAndBackKeyLeadToPrincipal) {
  // Each way out gets a new harness, because the first one has already left the screen.
  for (const char* leave : {"press btVoltar\n", "back\n"}) {
    ConsoleHarness run;
    ASSERT_EQ(run.script(std::string(kOpen) + leave), 0) << run.err();
    EXPECT_EQ(run.dump()["scene"], "principal") << leave;
  }
}

}  // namespace
