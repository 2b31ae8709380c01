#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "PrintingTestSupport.h"
#include "controls/base/cxClasses.h"
#include "printing/core/dxPSRes.h"

namespace {

class ResStringsTest : public pstest::PrintingTest {};

// Every identifier of the printing range that is not another unit's holds
// a text, exactly once in the table.
TEST_F(ResStringsTest, AllTextsArePresentOnce) {
  std::ifstream In(std::string(SX_SOURCE_DIR) + "/resources/strings.txt");
  std::map<unsigned, int> Seen;
  for (std::string Line; std::getline(In, Line);) {
    if (Line.empty() || Line[0] == '#') continue;
    const unsigned Id = unsigned(std::stoul(Line.substr(0, Line.find(' '))));
    if (Id >= dxPSFirstResString && Id <= dxPSLastResString) ++Seen[Id];
  }
  int Count = 0;
  for (unsigned Id = dxPSFirstResString; Id <= dxPSLastResString; ++Id) {
    if (dxPSIsForeignResString(Id)) {
      // The colour combo's three texts (64125..64127) are in the table
      // under their own unit; the others' are not.
      if (Id < 64125 || Id > 64127) EXPECT_EQ(Seen.count(Id), 0u) << Id << " belongs to another unit";
      continue;
    }
    EXPECT_EQ(Seen[Id], 1) << Id;
    EXPECT_FALSE(dxPSLoadStr(Id).empty()) << Id;
    ++Count;
  }
  EXPECT_EQ(Count, 673);
}

// A sample of each group, word for word, through the loader the dialogs use.
TEST_F(ResStringsTest, SamplesReadWordForWord) {
  const std::pair<unsigned, const char*> Fixed[] = {
      {64796, "OK"}, {64797, "&OK"}, {64798, "Cancel"}, {64799, "Close"},
      {64768, "&Apply"}, {64773, "&Reset"}, {64783, "&Browse..."},
      {64752, "Pa&ge Setup..."}, {64761, "Move Dow&n"}, {64767, "Se&lect Picture..."},
      {sdxFontStyleBold, "Bold"}, {sdxFontStyleStrikeOut, "StrikeOut"}, {sdxPt, "pt."},
      {sdxDefinePrintStylesMenuItem, "Define Print &Styles..."}, {sdxStandardStyle, "Standard Style"},
      {sdxAbortPrinting, "Abort printing ?"}, {sdxBaseStyle, "Base Style"},
  };
  for (const auto& [Id, Text] : Fixed) EXPECT_EQ(LoadTranslatedResString(Id), Text) << Id;
  // The rest by wording: each once, as the texts quote them.
  std::map<std::string, int> ByText;
  for (unsigned Id = dxPSFirstResString; Id <= dxPSLastResString; ++Id) ++ByText[dxPSLoadStr(Id)];
  for (const char* Text : {"There is no registered preview form", "Printing report - Press Esc to cancel",
                           "Do you want to delete next items: %s ?", "Light downward diagonal", "Lavender",
                           "Paper Jam", "Page numbers out of range (%d - %d)", "Page # of Pages #",
                           "&Header\\Footer", "Missing \"Component\" property", "Widen To Source Width",
                           "Hidden Controls", "Check Standard Unprintable Controls",
                           // One more of each group: dialog buttons, colour menu, title dialog,
                           // messages, palette, textures and paint modes, printer device,
                           // printer states, page setup, shapes, explorer, container designer.
                           "Title Properties...", "Net&work...", "&No Fill", "I&nvert Colors", "On First Page",
                           "Auto &Width", "&Graphics", "Out of Resources", "There are no items in this view",
                           "Plum", "Green", "Stretch", "Tile", "Proportional", "Custom Size", "Default Tray",
                           "Printer selected is not valid", "%s on %s", "Printer index out of range", "Waiting",
                           "Warming Up", "Door Open", "Printer is busy", "&Scaling", " Paper ", "P&ortrait",
                           "Ellipse", "Circle", "New Folder", "Aggregated Designers", "&Available Links:",
                           "Transparents", "Check &All", "E&xpand All"})
    EXPECT_EQ(ByText[Text], 1) << Text;
  EXPECT_EQ(ByText["Center"], 2) << "two texts share this wording";
  EXPECT_EQ(ByText["Printer is currently printing.\n\rPlease wait."], 1);
}

// Group-box captions keep their blanks; an editor that trims lines would
// break them, so the table itself is checked too.
TEST_F(ResStringsTest, LeadingAndTrailingBlanksAreKept) {
  std::map<std::string, int> ByText;
  for (unsigned Id = dxPSFirstResString; Id <= dxPSLastResString; ++Id) ++ByText[dxPSLoadStr(Id)];
  for (const char* Text : {" Orientation ", " Page range ", " Page Background", " Print Order ", " Copies ",
                           "Created By ", " Enter A&utoText Entries Here: "})
    EXPECT_EQ(ByText[Text], 1) << "[" << Text << "]";
  EXPECT_EQ(ByText["Orientation"], 1) << "the plain one is a text of its own";
}
}  // namespace
