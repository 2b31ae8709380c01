// The file dialogs' own form, driven as a user drives it on the headless
// display: clicks in the list, keys, typed names and paths. The dialog
// hook passes each dialog on to its form (ThenShowForm) and answers the
// message boxes the form raises.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/ScopedEnv.h"
#include "DialogTestSupport.h"
#include "platform/forms/FileDialogForm.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/FileListView.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "support/ClipboardText.h"
#include "support/TestFiles.h"

namespace {
using FileDialogForm = TDialogsTest;

// Names come in the model's order, so one comparison checks the filter and the sorting together,
// and an index into the result is also the index ClickItem takes.
std::vector<std::string> Shown(TFileListView* L) {
  std::vector<std::string> R;
  for (Integer i = 0; i < L->Model()->Count(); ++i) R.push_back(L->Model()->Entry(i).Name);
  return R;
}

// A click in the middle of an item's name.
void ClickItem(TFileListView* L, Integer Index, bool Ctrl = false) {
  // Only the height follows the item; the 60 pixels from the left are fixed, so the names must
  // reach that far for the click to land on one.
  const TRect R = L->ItemRect(Index);
  TDialogsTest::ClickAt(L, 60, (R.Top + R.Bottom) / 2, Ctrl);
}

TFileListView* List(TForm* F) { return TDialogsTest::Named<TFileListView>(F, "FileList"); }
TEdit* NameEdit(TForm* F) { return TDialogsTest::Named<TEdit>(F, "NameEdit"); }

using sxtest::TEnvVar;
}  // namespace

// The Size column: one byte is "1 byte"; larger sizes step through units.
TEST(FileSizeColumn, SaysBytesInTheSingularForOneAndStepsThroughUnits) {
  // The sizes sit around the change of unit: 1023 is still counted in bytes and 1024 is the first
  // in KB. The small counts keep one decimal, as in "1.0 KB" and "3.0 MB", while 15 * 1024 reads
  // "15 KB" without one.
  const std::pair<std::int64_t, const char*> Cases[] = {
      {0, "0 bytes"}, {1, "1 byte"}, {2, "2 bytes"}, {1023, "1023 bytes"}, {1024, "1.0 KB"},
      {15 * 1024, "15 KB"}, {3 * 1024 * 1024, "3.0 MB"}};
  for (const auto& [Bytes, Want] : Cases) EXPECT_EQ(FormatFileSize(Bytes), Want) << Bytes;
}

TEST_F(FileDialogForm, OpenListsTheFolderThroughItsFilterAndReturnsTwoFilesPickedWithCtrl) {
  const std::string A = Touch("in/a.rtf"), B = Touch("in/b.doc");
  Touch("in/c.txt");
  Touch("in/.hidden.rtf");
  std::filesystem::create_directories(Dir.Path() / "in" / "sub");
  TOpenDialog D(nullptr);
  D.SetInitialDir(Folder() + "in");
  // The pattern list ends in a semicolon. The listing checked in the first step shows that the
  // empty part behind it lets no further file in.
  D.SetFilter("RTF Files (*.rtf;*.doc;)|*.rtf;*.doc;|All Files (*.*)|*.*");
  D.SetOptions({ofHideReadOnly, ofFileMustExist, ofEnableSizing, ofAllowMultiSelect});
  TDialogScript S;
  S.ThenShowForm();
  const bool Ok = Drive(D, [&] { return D.Execute(); },
                        {
                            [&](TForm* F) {
                              EXPECT_EQ(F->GetCaption(), "Open");
                              EXPECT_EQ(Named<TEdit>(F, "PathEdit")->GetText(), Folder() + "in/");
                              EXPECT_EQ(Shown(List(F)), (std::vector<std::string>{"sub", "a.rtf", "b.doc"}));
                              // The folder sub takes row 0, so row 1 is a.rtf and row 2 is b.doc.
                              ClickItem(List(F), 1);
                            },
                            [&](TForm* F) {
                              EXPECT_EQ(NameEdit(F)->GetText(), "a.rtf");
                              ClickItem(List(F), 2, /*Ctrl=*/true);
                            },
                            [&](TForm* F) {
                              // A single pick stands bare in the box, as the step before showed.
                              // Two picks are each put in quotes with a space between them, and
                              // Enter has to take that text apart into two names again.
                              EXPECT_EQ(NameEdit(F)->GetText(), "\"a.rtf\" \"b.doc\"");
                              Key(VK_RETURN);
                            },
                        });
  ASSERT_TRUE(Ok);
  ASSERT_EQ(D.Files()->GetCount(), 2);
  EXPECT_EQ(D.Files()->GetStrings(0), A);
  EXPECT_EQ(D.Files()->GetStrings(1), B);
  // With several files chosen, the single file name is the first of the list.
  EXPECT_EQ(D.GetFileName(), A);
  EXPECT_EQ(D.DialogForm(), nullptr) << "the form is gone after Execute";
}

// Enter in the name box does one of three things, and this test goes through all of them in one
// run: a folder is opened, a mask replaces the chosen filter, and a file name ends the dialog.
TEST_F(FileDialogForm, TypedFoldersOpenTypedMasksFilterAndHiddenFilesShowOnCtrlH) {
  Touch("home/docs/report.rtf");
  Touch("home/docs/.draft.rtf");
  const std::string Notes = Touch("home/docs/notes.txt");
  // HOME points into the scratch folder so that "~/docs" means home/docs there and not a folder of
  // whoever runs the test.
  TEnvVar Home("HOME", Folder() + "home");
  TOpenDialog D(nullptr);
  D.SetInitialDir(Folder());
  D.SetFilter("RTF Files (*.rtf)|*.rtf|All Files (*.*)|*.*");
  D.SetOptions({ofFileMustExist});
  TDialogScript S;
  S.ThenShowForm();
  const bool Ok = Drive(D, [&] { return D.Execute(); },
                        {
                            [&](TForm*) { Type("~/docs"), Key(VK_RETURN); },
                            [&](TForm* F) {
                              EXPECT_EQ(Named<TEdit>(F, "PathEdit")->GetText(), Folder() + "home/docs/");
                              EXPECT_EQ(Shown(List(F)), std::vector<std::string>{"report.rtf"});
                              // The box is emptied once the folder has opened; otherwise the mask
                              // typed next would be added to "~/docs".
                              EXPECT_EQ(NameEdit(F)->GetText(), "");
                              Type("*.txt"), Key(VK_RETURN);
                            },
                            [&](TForm* F) {
                              EXPECT_EQ(Shown(List(F)), std::vector<std::string>{"notes.txt"});
                              // The click also takes the focus to the list, so Ctrl+H in the next
                              // step is pressed outside the name box.
                              ClickItem(List(F), 0);
                            },
                            [&](TForm*) { Key('H', /*Ctrl=*/true); },
                            [&](TForm* F) {
                              EXPECT_TRUE(Named<TCheckBox>(F, "HiddenCheck")->GetChecked());
                              // Showing hidden files does not lift the mask. "*.txt" is still in
                              // force, so .draft.rtf appears only after "*.rtf" is typed.
                              EXPECT_EQ(Shown(List(F)), std::vector<std::string>{"notes.txt"});
                              Key(VK_TAB, /*Ctrl=*/false, /*Shift=*/true);  // back to the name, selected
                              Type("*.rtf"), Key(VK_RETURN);
                            },
                            [&](TForm* F) {
                              EXPECT_EQ(Shown(List(F)), (std::vector<std::string>{".draft.rtf", "report.rtf"}));
                              // Leaving the name box and coming back selects its text, so the file
                              // name typed next replaces "*.rtf" and is not added to it.
                              Key(VK_TAB), Key(VK_TAB, false, true);
                              Type("notes.txt"), Key(VK_RETURN);
                            },
                        });
  ASSERT_TRUE(Ok);
  EXPECT_EQ(D.GetFileName(), Notes);
}

// A folder that will not open is named by its characters in the error,
// whatever the code page lacks, and the dialog stays in its folder.
TEST_F(FileDialogForm, AFolderThatWillNotOpenIsNamedWhole) {
  // Code page 1252 has neither the Cyrillic letters nor the Chinese character of this name, so a
  // message put together from ANSI text would show question marks in their place.
  TAnsiCodePageOverride Acp(1252);
  const std::string NotAFolder = Touch("in/\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1.rtf");  // Отчёт 東.rtf
  TOpenDialog D(nullptr);
  D.SetInitialDir(Folder() + "in");
  TDialogScript S;
  // The answers are used in order: the first passes the open dialog on to its form, the second
  // presses OK in the error box. That makes the box Asked()[1] below, with the dialog itself at
  // index 0.
  S.ThenShowForm().Then(mrOk);
  Drive(D, [&] { return D.Execute(); },
        {
            [&](TForm* F) {
              Named<TEdit>(F, "PathEdit")->SetFocus();
              // The path is that of an existing file, so it is found but cannot be opened as a
              // folder, which gives the reason "Not a directory". It is set as wide text because
              // an ANSI string could not carry its characters.
              Named<TEdit>(F, "PathEdit")->SetWideText(UTF8Decode(NotAFolder));
              Key(VK_RETURN);
            },
            [&](TForm* F) {
              EXPECT_EQ(Shown(List(F)), std::vector<std::string>{"\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\x9D\xB1.rtf"})
                  << "the list still shows the folder it showed";
              // The failed opening leaves the dialog running, so the test has to cancel it;
              // otherwise Drive would report a form still open after its last step.
              Key(VK_ESCAPE);
            },
        });
  ASSERT_EQ(S.Asked().size(), 2u);
  EXPECT_EQ(UTF8Encode(S.Asked()[1].WideText), "Cannot open the folder \"" + NotAFolder + "\": Not a directory.");
}

// The files hold 5000, 1 and 300 bytes. The order by name and the order by falling size are the
// same here, so it is the middle listing, by rising size, that proves the first header click
// sorted; the last one proves the second click reversed it.
TEST_F(FileDialogForm, HeaderClicksSortTheListAndBackspaceGoesUp) {
  Touch("f/big.rtf", std::string(5000, 'x'));
  Touch("f/small.rtf", "x");
  Touch("f/mid.rtf", std::string(300, 'x'));
  TOpenDialog D(nullptr);
  D.SetInitialDir(Folder() + "f");
  TDialogScript S;
  S.ThenShowForm();
  // Takes the first pixel from the left that ColumnAt gives to the column and clicks 10 pixels
  // further in, to stay clear of the column's edge, halfway down the header. If no pixel belongs
  // to the column, nothing is clicked and the next listing shows it.
  auto ClickHeader = [](TFileListView* L, int Column) {
    for (int X = 0; X < L->GetWidth(); ++X)
      if (L->ColumnAt(X) == Column) return ClickAt(L, X + 10, L->HeaderHeight() / 2);
  };
  Drive(D, [&] { return D.Execute(); },
        {
            [&](TForm* F) {
              EXPECT_EQ(Shown(List(F)), (std::vector<std::string>{"big.rtf", "mid.rtf", "small.rtf"}));
              ClickHeader(List(F), 1);
            },
            [&](TForm* F) {
              EXPECT_EQ(Shown(List(F)), (std::vector<std::string>{"small.rtf", "mid.rtf", "big.rtf"}));
              ClickHeader(List(F), 1);
            },
            [&](TForm* F) {
              EXPECT_EQ(Shown(List(F)), (std::vector<std::string>{"big.rtf", "mid.rtf", "small.rtf"}));
              Key(VK_BACK);
            },
            [&](TForm* F) {
              EXPECT_EQ(Named<TEdit>(F, "PathEdit")->GetText(), Folder());
              const std::vector<Integer> Sel = List(F)->Selection();
              // A failed ASSERT leaves only this step, before its Escape. Drive then finds the
              // form open with no steps left and reports that too.
              ASSERT_EQ(Sel.size(), 1u);
              EXPECT_EQ(List(F)->Model()->Entry(Sel[0]).Name, "f") << "the folder we came from is selected";
              Key(VK_ESCAPE);
            },
        });
}

// The file keeps its content after No and after Yes alike, because the dialog only settles a name
// and leaves the writing to its caller.
TEST_F(FileDialogForm, SaveAsksBeforeReplacingAndStaysOpenOnNo) {
  const std::string Out = Touch("out/report.html", "precious");
  TSaveDialog D(nullptr);
  D.SetInitialDir(Folder() + "out");
  D.SetOptions({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing});
  TDialogScript S;
  // One answer for each request: the dialog goes to its form, the first prompt gets No and the
  // second gets Yes. The three requests are counted at the end.
  S.ThenShowForm().Then(mrNo).Then(mrYes);
  const bool Ok = Drive(D, [&] { return D.Execute(); },
                        {
                            [&](TForm* F) {
                              EXPECT_EQ(F->GetCaption(), "Save As");
                              // The \r at the end acts as Enter, so the name is typed and
                              // confirmed in one step, and the script's No is given before the
                              // next step begins.
                              Type("report.html\r");
                            },
                            [&](TForm* F) {
                              EXPECT_TRUE(F->GetVisible()) << "No keeps the dialog open";
                              EXPECT_EQ(sxtest::ReadFile(Out), "precious");
                              // The typed name is still in the box after No, so Enter alone
                              // confirms it again and raises the second prompt.
                              Key(VK_RETURN);
                            },
                        });
  ASSERT_TRUE(Ok);
  EXPECT_EQ(D.GetFileName(), Out);
  ASSERT_EQ(S.Asked().size(), 3u);
  EXPECT_EQ(S.Asked()[1].Kind, "MessageDlg");
  EXPECT_EQ(S.Asked()[1].Text, Out + " already exists.\r\nDo you want to replace it?");
  EXPECT_EQ(sxtest::ReadFile(Out), "precious");
}

// The check on a confirmed name has to ask the file system at that moment, since the list still
// shows a file that is no longer there.
TEST_F(FileDialogForm, AFileGoneSinceItWasListedIsReportedNotReturned) {
  const std::string F = Touch("in/brief.rtf");
  TOpenDialog D(nullptr);
  D.SetInitialDir(Folder() + "in");
  D.SetOptions({ofFileMustExist});
  TDialogScript S;
  S.ThenShowForm().Then(mrOk);
  const bool Ok = Drive(D, [&] { return D.Execute(); },
                        {
                            [&](TForm* Form) {
                              EXPECT_EQ(Shown(List(Form)), std::vector<std::string>{"brief.rtf"});
                              // The removal has to come after the form has listed the folder; done
                              // earlier, there would be no row to click.
                              std::filesystem::remove(F);
                              ClickItem(List(Form), 0);
                            },
                            [&](TForm*) { Key(VK_RETURN); },
                            [&](TForm* Form) {
                              EXPECT_TRUE(Form->GetVisible());
                              // The warning was answered with OK and the form stayed open. Escape
                              // closes it, which is why Execute returns false.
                              Key(VK_ESCAPE);
                            },
                        });
  EXPECT_FALSE(Ok);
  ASSERT_EQ(S.Asked().size(), 2u);
  // Asked()[0] is the dialog itself, so the warning is at index 1. It names the file by its full
  // path.
  EXPECT_EQ(S.Asked()[1].Text, F + "\r\nFile not found.\r\nCheck the file name and try again.");
}

TEST_F(FileDialogForm, AStartFolderThatCannotBeOpenedIsReportedAndHomeShows) {
  Touch("home/mine.rtf");
  // HOME is the folder the dialog falls back to, so the scratch folder decides what the list shows
  // then.
  TEnvVar Home("HOME", Folder() + "home");
  TOpenDialog D(nullptr);
  D.SetInitialDir(Folder() + "no/such/folder");
  TDialogScript S;
  S.ThenShowForm().Then(mrOk);
  Drive(D, [&] { return D.Execute(); },
        {
            [&](TForm* F) {
              EXPECT_EQ(Named<TEdit>(F, "PathEdit")->GetText(), Folder() + "home/");
              EXPECT_EQ(Shown(List(F)), std::vector<std::string>{"mine.rtf"});
              // The places: the file system's root is one of them.
              auto* Places = Named<TListBox>(F, "PlacesList");
              // The row is looked up by its text and not by a fixed index, so the test does not
              // depend on which other places stand before it.
              const Integer Root = Places->GetItems()->IndexOf("File System");
              ASSERT_GE(Root, 0);
              const TRect R = Places->ItemRect(Root);
              ClickAt(Places, R.Left + 5, (R.Top + R.Bottom) / 2);
            },
            [&](TForm* F) {
              EXPECT_EQ(Named<TEdit>(F, "PathEdit")->GetText(), "/");
              // A path typed in the path box opens with Enter.
              ClickAt(Named<TEdit>(F, "PathEdit"), 5, 5);
              // The box holds "/" and End puts the caret behind it, so that the typed text
              // continues this path.
              Key(VK_END);
              // substr(1) drops the scratch path's own leading slash, since one is already in the
              // box. For a scratch folder /tmp/d/ the box reads "/tmp/../tmp/d/home", and the next
              // step expects it cleaned up to "/tmp/d/home/".
              Type("tmp/../" + Folder().substr(1) + "home");
              Key(VK_RETURN);
            },
            [&](TForm* F) {
              EXPECT_EQ(Named<TEdit>(F, "PathEdit")->GetText(), Folder() + "home/");
              EXPECT_TRUE(F->GetVisible()) << "Enter in the path box opens the folder, not the file";
              Key(VK_ESCAPE);
            },
        });
  ASSERT_EQ(S.Asked().size(), 2u);
  EXPECT_EQ(S.Asked()[1].Caption, "Error");
  // The box names the folder that was asked for, not the home folder shown in its place.
  EXPECT_NE(S.Asked()[1].Text.find("no/such/folder"), AnsiString::npos);
}

// The returned name must be the very bytes the file was created with. A trip through a code page
// without Cyrillic would turn the letters into question marks, and FileExists would then find
// nothing.
TEST_F(FileDialogForm, ANameTheCodePageLacksIsReturnedWithItsOwnBytes) {
  // "Жук.rtf" in UTF-8, as the file system holds it.
  const std::string Beetle = Touch("in/\xD0\x96\xD1\x83\xD0\xBA.rtf");
  TOpenDialog D(nullptr);
  D.SetInitialDir(Folder() + "in");
  D.SetOptions({ofFileMustExist});
  TDialogScript S;
  S.ThenShowForm();
  const bool Ok = Drive(D, [&] { return D.Execute(); },
                        {
                            [&](TForm* F) { ClickItem(List(F), 0); },
                            [&](TForm*) { Key(VK_RETURN); },
                        });
  ASSERT_TRUE(Ok);
  EXPECT_EQ(D.GetFileName(), Beetle);
  EXPECT_TRUE(FileExists(D.GetFileName()));
}

// Typed text is the code page's; the file system's names are UTF-8: a
// typed name opens the file of that name and a new one is saved in UTF-8,
// and a picked name shows in the edit as its characters.
TEST_F(FileDialogForm, TypedNamesAreTheFileSystemsUtf8Names) {
  TAnsiCodePageOverride Acp(1252);
  const std::string Resume = Touch("in/R\xC3\xA9sum\xC3\xA9 \xC3\xA9l\xC3\xA8ve.rtf");
  // The same name as Resume in code page 1252: é is the single byte E9 here and the two bytes C3
  // A9 on disk, so the name has to be converted before a file is looked up.
  const AnsiString Typed = "R\xE9sum\xE9 \xE9l\xE8ve.rtf";
  {
    TOpenDialog D(nullptr);
    D.SetInitialDir(Folder() + "in");
    D.SetOptions({ofFileMustExist});
    TDialogScript S;
    S.ThenShowForm();
    // The keyboard of the headless display has no accented keys: the text
    // arrives as an input method would put it there.
    const bool Ok = Drive(D, [&] { return D.Execute(); }, {[&](TForm* F) {
                            NameEdit(F)->SetText(Typed);
                            Key(VK_RETURN);
                          }});
    // On failure the text of the message box, if one came up, is added to the report. It is read
    // only when there is a second request, because the first is the dialog.
    ASSERT_TRUE(Ok) << (S.Asked().size() > 1 ? S.Asked()[1].Text : AnsiString());
    EXPECT_EQ(D.GetFileName(), Resume);
  }
  {
    TOpenDialog D(nullptr);
    D.SetInitialDir(Folder() + "in");
    TDialogScript S;
    S.ThenShowForm();
    Drive(D, [&] { return D.Execute(); },
          {
              [&](TForm* F) { ClickItem(List(F), 0); },
              [&](TForm* F) {
                // The opposite direction: the UTF-8 name from the list has to arrive in the edit
                // as characters, E9 for é, not as the two bytes the file system holds.
                EXPECT_EQ(NameEdit(F)->GetText(), Typed);
                Key(VK_RETURN);
              },
          });
    EXPECT_EQ(D.GetFileName(), Resume);
  }
  {
    TSaveDialog D(nullptr);
    D.SetInitialDir(Folder() + "in");
    D.SetOptions({ofOverwritePrompt, ofPathMustExist});
    TDialogScript S;
    // No answer is scripted for a prompt, because no file of the new name exists and
    // ofOverwritePrompt has nothing to ask.
    S.ThenShowForm();
    ASSERT_TRUE(Drive(D, [&] { return D.Execute(); }, {[&](TForm* F) {
                        // The literal is split before "e.pdf" because a hex escape takes in every
                        // hex digit that follows it: "\xDFe" would be read as one number. The
                        // bytes FC and DF come back below as C3 BC and C3 9F.
                        NameEdit(F)->SetText("Gr\xFC\xDF" "e.pdf");
                        Key(VK_RETURN);
                      }}));
    EXPECT_EQ(D.GetFileName(), Folder() + "in/Gr\xC3\xBC\xC3\x9F" "e.pdf");
  }
}

// The name and path boxes hold any character, whatever the ANSI code page:
// a name typed on the keyboard, pasted, or picked in the list shows as
// itself and names the file of those characters in UTF-8.
TEST_F(FileDialogForm, NameAndPathBoxesKeepCharactersTheCodePageLacks) {
  TAnsiCodePageOverride Acp(1252);
  const WideString Report = u"\u041E\u0442\u0447\u0451\u0442 \u6771\u4EAC.rtf";  // Отчёт 東京.rtf
  const WideString Folder8 = u"\u041F\u0430\u043F\u043A\u0430";                    // Папка
  // The slash at the end is needed for the comparison with the path box, which shows folders with
  // one.
  const std::string In = Folder() + UTF8Encode(Folder8) + "/";
  const std::string ReportFile = Touch(UTF8Encode(Folder8) + "/" + UTF8Encode(Report));
  Touch(UTF8Encode(Folder8) + "/other.rtf");
  // Runs one open dialog over the same folder with the given steps and returns the confirmed name,
  // or an empty one after a cancel. Dialog and script are new on each call, so the typed and the
  // picked case do not share answers or a file name.
  auto OpenIn = [&](const std::vector<TStep>& Steps) {
    TOpenDialog D(nullptr);
    D.SetInitialDir(In);
    D.SetOptions({ofFileMustExist});
    TDialogScript S;
    S.ThenShowForm();
    const bool Ok = Drive(D, [&] { return D.Execute(); }, Steps);
    EXPECT_TRUE(Ok) << (S.Asked().size() > 1 ? S.Asked()[1].Text : AnsiString());
    return Ok ? D.GetFileName() : AnsiString();
  };
  // Typed on the keyboard.
  EXPECT_EQ(OpenIn({[&](TForm* F) {
              EXPECT_EQ(Named<TEdit>(F, "PathEdit")->GetWideText(), UTF8Decode(In));
              TypeChars(Report);
            },
            [&](TForm* F) {
              EXPECT_EQ(NameEdit(F)->GetWideText(), Report);
              // Each character without an ANSI form becomes one question mark: five for the
              // Cyrillic word and two for the Chinese characters. The space and ".rtf" stay. The
              // file must therefore be looked up from the wide text.
              EXPECT_EQ(NameEdit(F)->GetText(), "????? ??.rtf") << "the ANSI form";
              Key(VK_RETURN);
            }}),
            ReportFile);
  // Picked in the list.
  EXPECT_EQ(OpenIn({[&](TForm* F) {
                      // The folder holds a second file, so the row is found through the form's
                      // model by the UTF-8 name and not assumed.
                      ClickItem(List(F), dynamic_cast<TFileDialogForm*>(F)->Model().IndexOf(UTF8Encode(Report)));
                    },
                    [&](TForm* F) {
                      EXPECT_EQ(NameEdit(F)->GetWideText(), Report);
                      SaveShot(F, "file-dialog-unicode-name");
                      Key(VK_RETURN);
                    }}),
            ReportFile);
  // Typed in Save As, then a name pasted over it.
  const WideString Greeting = u"Gr\u00FC\u00DFe \u6771\u4EAC.pdf";  // Grüße 東京.pdf
  // Both rounds confirm the same name. The first writes no file, so the second raises no overwrite
  // prompt, for which the script would have no answer.
  for (bool Paste : {false, true}) {
    TSaveDialog D(nullptr);
    D.SetInitialDir(In);
    D.SetOptions({ofOverwritePrompt, ofPathMustExist});
    TDialogScript S;
    S.ThenShowForm();
    ASSERT_TRUE(Drive(D, [&] { return D.Execute(); },
                      {[&](TForm*) {
                         if (!Paste) {
                           TypeChars(Greeting);
                           return;
                         }
                         ASSERT_TRUE(sxtest::PutUnicodeText(Greeting));
                         // Ctrl+A selects whatever the name box holds, so the paste replaces it.
                         Key('A', /*Ctrl=*/true);
                         Key('V', /*Ctrl=*/true);
                       },
                       [&](TForm* F) {
                         EXPECT_EQ(NameEdit(F)->GetWideText(), Greeting) << (Paste ? "pasted" : "typed");
                         Key(VK_RETURN);
                       }}));
    EXPECT_EQ(D.GetFileName(), In + UTF8Encode(Greeting)) << (Paste ? "pasted" : "typed");
  }
}

// The same gesture on row 0 is made twice: first it opens the folder inner, then it takes
// deep.rtf, the only entry there, and so ends the dialog without Enter.
TEST_F(FileDialogForm, ADoubleClickOpensAFolderOrTakesAFileAndTheFormResizes) {
  const std::string Deep = Touch("top/inner/deep.rtf");
  TOpenDialog D(nullptr);
  D.SetInitialDir(Folder() + "top");
  D.SetOptions({ofFileMustExist, ofEnableSizing});
  TDialogScript S;
  S.ThenShowForm();
  // Two clicks on the same point within one step, with nothing between them, are taken as a double
  // click.
  auto DoubleClick = [](TFileListView* L, Integer Index) {
    ClickItem(L, Index);
    ClickItem(L, Index);
  };
  // Declared outside the steps because the first step measures the width and the second compares
  // it.
  Integer OldWidth = 0;
  const bool Ok = Drive(D, [&] { return D.Execute(); },
                        {
                            [&](TForm* F) {
                              EXPECT_EQ(F->GetBorderStyle(), bsSizeable);
                              OldWidth = List(F)->GetWidth();
                              // The change and its check lie in separate steps, so an idle turn
                              // passes between them. The list has to gain the full 200 pixels.
                              F->SetClientWidth(F->ClientWidth() + 200);
                              F->SetClientHeight(F->ClientHeight() + 100);
                            },
                            [&](TForm* F) {
                              EXPECT_EQ(List(F)->GetWidth(), OldWidth + 200) << "the list takes the new room";
                              DoubleClick(List(F), 0);
                            },
                            [&](TForm* F) {
                              EXPECT_EQ(Named<TEdit>(F, "PathEdit")->GetText(), Folder() + "top/inner/");
                              DoubleClick(List(F), 0);
                            },
                        });
  ASSERT_TRUE(Ok);
  EXPECT_EQ(D.GetFileName(), Deep);
}
