// The open and save dialogs answered through the dialog hook: what they
// return, the checks every confirmed name passes (the same whether a user
// or a test confirms it) and the folder they open in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "DialogTestSupport.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/FileListModel.h"
#include "platform/rtl/CodePages.h"
#include "support/OtherUser.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

namespace {
using FileDialogs = TDialogsTest;

// Reduces the requests to their kinds, so that a test can compare the order of dialogs and message
// boxes as one list.
std::vector<AnsiString> Kinds(const TDialogScript& S) {
  std::vector<AnsiString> R;
  for (const TDialogRequest& Q : S.Asked()) R.push_back(Q.Kind);
  return R;
}
}  // namespace

TEST_F(FileDialogs, OpenReturnsFullNamesOfOneOrSeveralFiles) {
  const std::string A = Touch("in/a.rtf"), B = Touch("in/b.rtf");
  TOpenDialog D(nullptr);
  D.SetInitialDir(Folder() + "in");
  D.SetOptions({ofHideReadOnly, ofFileMustExist, ofAllowMultiSelect, ofEnableSizing});
  TDialogScript S;
  // Two answers are queued for the two Execute calls. The second mixes a relative name with a full
  // one, and both have to come back as full names.
  S.ThenFile("a.rtf").ThenFiles({"a.rtf", B});
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(D.GetFileName(), A) << "a relative answer is taken in the dialog's folder";
  ASSERT_EQ(D.Files()->GetCount(), 1);
  ASSERT_TRUE(D.Execute());
  // A second Execute starts the list anew; had it added to the first result, there would be three
  // names.
  ASSERT_EQ(D.Files()->GetCount(), 2);
  EXPECT_EQ(D.Files()->GetStrings(0), A);
  EXPECT_EQ(D.Files()->GetStrings(1), B);
  EXPECT_EQ(D.Files()->GetText(), A + "\r\n" + B + "\r\n") << "the list's text joins the names with CR LF";
  ASSERT_EQ(S.Asked().size(), 2u);
  EXPECT_EQ(S.Asked()[0].Kind, "TOpenDialog");
  EXPECT_EQ(S.Asked()[0].Caption, "Open") << "the default title";
  // The folder was given without a slash at its end and is reported with one, so expected folders
  // in these tests end in "/".
  EXPECT_EQ(S.Asked()[0].InitialDir, Folder() + "in/");
}

TEST_F(FileDialogs, CancelLeavesTheFileNameAndAnUnansweredDialogFailsWithItsCaption) {
  TSaveDialog D(nullptr);
  D.SetTitle("Save color styles");
  D.SetFileName("keep.rgb");
  {
    TDialogScript S;
    // The script holds a single answer. The first Execute uses it up, so the second finds none and
    // throws.
    S.Then(mrCancel);
    EXPECT_FALSE(D.Execute());
    EXPECT_EQ(D.GetFileName(), "keep.rgb");
    try {
      D.Execute();
      FAIL() << "an unanswered dialog must not return";
    } catch (const EDialogNotAnswered& E) {
      // The exception carries the request, so a failing test can tell which dialog came up
      // unexpectedly.
      EXPECT_EQ(E.Request.Caption, "Save color styles");
      EXPECT_NE(std::string(E.what()).find("Save color styles"), std::string::npos);
    }
  }
  // Without any answerer a headless run cannot show the dialog either.
  EXPECT_THROW(D.Execute(), EDialogNotAnswered);
}

TEST_F(FileDialogs, SaveAsksBeforeReplacingAndNoKeepsTheDialogOpen) {
  const std::string Out = Touch("out/report.html", "precious");
  TSaveDialog D(nullptr);
  D.SetInitialDir(Folder() + "out");
  D.SetOptions({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing});
  TDialogScript S;
  // No to the prompt, then the user gives up.
  S.ThenFile("report.html").Then(mrNo).Then(mrCancel);
  EXPECT_FALSE(D.Execute());
  // After No the dialog is asked again as a new request, which is the one mrCancel answers.
  EXPECT_EQ(Kinds(S), (std::vector<AnsiString>{"TSaveDialog", "MessageDlg", "TSaveDialog"}));
  EXPECT_EQ(S.Asked()[1].Text, Out + " already exists.\r\nDo you want to replace it?");
  EXPECT_EQ(S.Asked()[1].Answers, (std::vector<Integer>{mrYes, mrNo}));
  EXPECT_EQ(sxtest::ReadFile(Out), "precious") << "nothing is written by a dialog";
  // Yes takes the name; a new name needs no prompt.
  S.ThenFile("report.html").Then(mrYes);
  // The same script goes on: answers added after earlier ones are used up serve the next calls.
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(D.GetFileName(), Out);
  S.ThenFile("fresh.html");
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(D.GetFileName(), Folder() + "out/fresh.html");
  // No answer is left over, so Yes was asked for exactly once and fresh.html raised no prompt.
  EXPECT_EQ(S.Pending(), 0u);
}

// The dialog's questions and warnings name a file by its characters,
// whatever the code page lacks; their ANSI text is what it was.
TEST_F(FileDialogs, QuestionsAndWarningsNameTheFileWhole) {
  // Code page 1252 lacks the characters of both names, so the wide text and the ANSI text of each
  // message differ, and a mix-up of the two would show.
  TAnsiCodePageOverride Acp(1252);
  const std::string Name = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1.html";  // Отчёт 東.html
  const std::string Out = Touch("out/" + Name, "precious");
  struct TCase {
    const char* Why;
    AnsiString Answer;
    std::string Message;  // the start of the message, in UTF-8
    Integer Reply;        // to the message
  };
  const TCase Cases[] = {
      {"replace", Name, Out + " already exists.", mrNo},
      {"missing folder", "\xD0\x9D\xD0\xB5\xD1\x82/x.html",
       Folder() + "out/\xD0\x9D\xD0\xB5\xD1\x82\r\nPath does not exist.", mrOk},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TSaveDialog D(nullptr);
    D.SetInitialDir(Folder() + "out");
    D.SetOptions({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing});
    TDialogScript S;
    // The name, the reply to the message it causes, then Cancel for the dialog that comes back:
    // three requests, with the message at index 1.
    S.ThenFile(C.Answer).Then(C.Reply).Then(mrCancel);
    EXPECT_FALSE(D.Execute());
    ASSERT_EQ(S.Asked().size(), 3u);
    const std::string Shown = UTF8Encode(S.Asked()[1].WideText);
    // Only as much of the message as the expected start is long gets compared, so the wording
    // after it is left free.
    EXPECT_EQ(Shown.substr(0, C.Message.size()), C.Message);
    // The ANSI text must be exactly the wide text converted, question marks included, so the two
    // cannot drift apart.
    EXPECT_EQ(S.Asked()[1].Text, WideToAnsi(S.Asked()[1].WideText));
  }
}

TEST_F(FileDialogs, ConfirmedNamesThatFailACheckShowWhyAndTheDialogAsksAgain) {
  Touch("in/here.rtf");
  std::filesystem::create_directories(Dir.Path() / "in" / "sub");
  // The folder of this path exists, so ofPathMustExist has no complaint of its own and the length
  // is what fails. The message is expected to hold the first 80 characters followed by "...".
  const std::string Long = Folder() + "in/" + std::string(4000, 'n') + ".rtf";
  struct TCase {
    const char* Why;
    bool Save;
    TOpenOptions Options;
    AnsiString Answer;
    std::string Message;  // the start of the message shown
  };
  const TCase Cases[] = {
      {"missing file", false, {ofFileMustExist}, "gone.rtf", Folder() + "in/gone.rtf\r\nFile not found."},
      {"missing folder", true, {ofPathMustExist}, "nowhere/x.rtf", Folder() + "in/nowhere\r\nPath does not exist."},
      {"a folder as the file", false, {ofFileMustExist}, "sub", Folder() + "in/sub\r\nThis is a folder"},
      {"a 4000-character path", true, {ofPathMustExist}, Long, Long.substr(0, 80) + "..."},
      {"two names without multi-select", false, {}, "", "Only one file can be chosen here."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    // Save and open dialogs are handled through TOpenDialog, so one loop body serves both kinds.
    std::unique_ptr<TOpenDialog> D(C.Save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
    D->SetInitialDir(Folder() + "in");
    D->SetOptions(C.Options);
    TDialogScript S;
    // The case without an Answer is the one with two names. It gives the same existing file twice,
    // so that the number of names is what gets refused and not a missing file.
    if (C.Answer.empty())
      S.ThenFiles({"here.rtf", "here.rtf"});
    else
      S.ThenFile(C.Answer);
    S.Then(mrOk).Then(mrCancel);  // the message, then the user cancels
    EXPECT_FALSE(D->Execute());
    ASSERT_EQ(S.Asked().size(), 3u);
    EXPECT_EQ(S.Asked()[1].Kind, "MessageDlg");
    EXPECT_EQ(S.Asked()[1].Text.substr(0, C.Message.size()), C.Message);
    EXPECT_LT(S.Asked()[1].Text.size(), 400u) << "a long name is shortened in the message";
    // A refused name must not stay behind in the dialog, where a caller could take it for a
    // confirmed one.
    EXPECT_TRUE(D->GetFileName().empty());
  }
}

TEST_F(FileDialogs, DefaultExtensionFollowsTheChosenFilter) {
  // The file itself is not used; writing it creates the folder out, where the dialogs open.
  Touch("out/.keep");
  struct TCase {
    const char* Typed;
    Integer FilterIndex;
    const char* Want;
  };
  // FilterIndex counts from 1. "page" under filter 2 becomes page.htm although DefaultExt says
  // html, so the filter's extension goes first, and page.txt keeps the extension it was typed
  // with.
  const TCase Cases[] = {
      {"page", 1, "page.html"},
      {"page", 2, "page.htm"},
      {"page", 3, "page.html"},  // "*.*" names no extension: DefaultExt
      {"page.txt", 1, "page.txt"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Typed + std::to_string(C.FilterIndex));
    TSaveDialog D(nullptr);
    D.SetInitialDir(Folder() + "out");
    // The leading dot is allowed: under filter 3 "page" becomes page.html, with one dot and not
    // two.
    D.SetDefaultExt(".html");
    D.SetFilter("HTML (*.html)|*.html|Old HTML (*.htm)|*.htm|All Files (*.*)|*.*");
    D.SetFilterIndex(C.FilterIndex);
    TDialogScript S;
    S.ThenFile(C.Typed);
    ASSERT_TRUE(D.Execute());
    EXPECT_EQ(D.GetFileName(), Folder() + "out/" + C.Want);
  }
}

TEST_F(FileDialogs, EachDialogRemembersTheFolderItWasLastConfirmedIn) {
  const std::string A = Touch("one/a.rgb"), B = Touch("two/b.rtf");
  TDialogScript S;
  S.ThenFile(A).ThenFile(B);
  {
    // These two dialogs are destroyed at the end of the block, so what they remember has to live
    // outside them. They differ in title only: one has its own, the other the default.
    TOpenDialog Load(nullptr);
    Load.SetTitle("Load color styles");
    ASSERT_TRUE(Load.Execute());
    TOpenDialog Other(nullptr);
    ASSERT_TRUE(Other.Execute());
  }
  // New dialog objects, as the program makes them for each command.
  TOpenDialog Load(nullptr), Other(nullptr), Given(nullptr);
  Load.SetTitle("Load color styles");
  Given.SetInitialDir(Folder() + "two");
  // The title is the one whose remembered folder is one/, so opening in two/ can only come from
  // the initial folder given.
  Given.SetTitle("Load color styles");
  // The first block used requests 0 and 1, which makes the three cancelled dialogs requests 2, 3
  // and 4 in the order they run.
  S.Then(mrCancel).Then(mrCancel).Then(mrCancel);
  Load.Execute();
  Other.Execute();
  Given.Execute();
  EXPECT_EQ(S.Asked()[2].InitialDir, Folder() + "one/");
  EXPECT_EQ(S.Asked()[3].InitialDir, Folder() + "two/");
  EXPECT_EQ(S.Asked()[4].InitialDir, Folder() + "two/") << "an initial folder given wins";
}

// A program started where its user may not look: the dialog opens at home,
// with nothing to report, as it does for a user who never chose a folder;
// with home out of reach too, at the root. As root, whom permissions do not
// bind, the dialog runs as "nobody".
TEST_F(FileDialogs, AWorkingFolderTheUserCannotListGivesWayToHome) {
  sxtest::TOtherUserScratch User("dialogs-working-folder");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  sxtest::TScratchDir Place("dialogs-places", User.Path());
  const std::filesystem::path Home = Place.Path() / "home";
  std::filesystem::create_directories(Home);
  std::filesystem::permissions(Home, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec);
  ASSERT_TRUE(User.GiveAway(Home));
  sxtest::TEnvVar HomeVar("HOME", Home.string());
  // An open descriptor leads back to the starting folder with fchdir after each case, without a
  // path that would have to be looked up from a folder that is closed to us or already removed.
  const int Back = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(Back, 0);
  struct TCase {
    const char* Why;
    std::function<bool(const std::filesystem::path&)> Leave;  // into Dir, out of the user's reach
    bool HomeInReach = true;  // else HOME names Dir as well
  };
  const TCase Cases[] = {
      {"a folder of someone else's that the user cannot enter",
       [&](const std::filesystem::path& Dir) {
         // Entered before the switch; as ourselves, entered but not listed.
         return ::chmod(Dir.c_str(), User.Switches() ? 0700 : 0100) == 0 && ::chdir(Dir.c_str()) == 0;
       }},
      {"a folder removed since the program started there",
       [&](const std::filesystem::path& Dir) { return ::chdir(Dir.c_str()) == 0 && ::rmdir(Dir.c_str()) == 0; }},
      {"someone else's folder, and a home of theirs as well (sudo -u keeps the caller's)",
       [&](const std::filesystem::path& Dir) {
         // Mode 0700 shuts out the other user the dialog will run as. Without a switch of user the
         // owner gets 0100, which allows entering the folder but not listing it. The program has
         // to stand in the folder before the dialog runs.
         return ::chmod(Dir.c_str(), User.Switches() ? 0700 : 0100) == 0 && ::chdir(Dir.c_str()) == 0;
       },
       false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const std::filesystem::path Dir = Place.Path() / "started-here";
    std::filesystem::create_directories(Dir);
    ASSERT_TRUE(C.Leave(Dir));
    sxtest::TEnvVar CaseHome("HOME", C.HomeInReach ? Home.string() : Dir.string());
    // The dialog reports folders with a slash at the end, so one is added to home; the root is a
    // slash already.
    const std::string Expected = C.HomeInReach ? Home.string() + "/" : "/";
    // The body runs as the other user where there is a switch, and reports a failure as text
    // instead of through EXPECT. The comparison after the clean-up then prints that text.
    const std::string Wrong = User.Run([&]() -> std::string {
      TDialogScript S;
      S.Then(mrCancel);
      TSaveDialog D(nullptr);
      if (D.Execute()) return "the dialog was not cancelled";
      // A warning about the working folder would count as a second request, so a single one shows
      // that the dialog gave way without a word.
      if (S.Asked().size() != 1) return "the dialog asked something else too";
      if (S.Asked()[0].InitialDir != Expected) return "it opened in " + S.Asked()[0].InitialDir;
      TFileListModel Model;
      AnsiString Error;
      // Loading the folder under the same user's rights shows that it can be listed, not just that
      // its name is the expected one.
      return Model.Load(S.Asked()[0].InitialDir, Error) ? "" : Error;
    });
    // The program has to leave the case's folder before it is deleted, and the next case makes a
    // new one under the same name.
    EXPECT_EQ(::fchdir(Back), 0);
    // In the second case the folder is already gone, so errors go into Ec and do not throw. The
    // owner's rights are restored first, because a folder with mode 0100 could not be read to
    // empty it.
    std::error_code Ec;
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, Ec);
    std::filesystem::remove_all(Dir, Ec);
    EXPECT_EQ(Wrong, "");
  }
  ::close(Back);
}

TEST_F(FileDialogs, CanCloseMayRefuseAndThePictureDialogsFilterPictures) {
  const std::string A = Touch("a.bmp");
  struct TRefuser : TObject {
    int Calls = 0;
    // The first call refuses and the second agrees, so the file has to be offered twice: two
    // answers in the script, two calls here and two requests at the hook.
    void CanClose(TObject*, bool& Can) { Can = ++Calls > 1; }
  } Refuser;
  TOpenPictureDialog D(nullptr);
  D.OnCanClose = TCloseQueryEvent(&Refuser, &TRefuser::CanClose);
  TDialogScript S;
  S.ThenFile(A).ThenFile(A);
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(Refuser.Calls, 2);
  EXPECT_EQ(S.Asked().size(), 2u) << "a refusal keeps the dialog open";
  // The test sets no filter, so the masks found here are the ones the picture dialog brings
  // itself.
  EXPECT_NE(D.GetFilter().find("*.bmp"), AnsiString::npos);
  EXPECT_NE(D.GetFilter().find("*.jpg"), AnsiString::npos);
  EXPECT_EQ(S.Asked()[0].Kind, "TOpenPictureDialog");
  TSavePictureDialog Save(nullptr);
  // The script is shared with the open dialog, which used requests 0 and 1, so the save dialog is
  // request 2.
  S.Then(mrCancel);
  EXPECT_FALSE(Save.Execute());
  EXPECT_EQ(S.Asked()[2].Caption, "Save As");
}
