// OcrShare.h — how much of a picture's text tesseract reads back: the
// editor tests compare their screenshots with the text layer's own drawing
// of the same lines this way.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace sxtest {

// The share of Want that tesseract reads in Picture with Lang's data (a
// word counts once for each time it was read), or -1 when tesseract fails
// (no data for Lang). Words splits what was read into the words to count.
inline double OcrShare(const std::string& Picture, const char* Lang, const std::vector<std::string>& Want,
                       const std::function<std::vector<std::string>(const std::string& Read)>& Words) {
  // One thread: tesseract's own threads spin for minutes on a busy machine.
  int Status = -1;
  const std::string Read = RunCommand(
      "OMP_THREAD_LIMIT=1 tesseract " + ShellQuote(Picture) + " - -l " + Lang + " 2>/dev/null", &Status, 120);
  if (Status != 0) return -1;
  std::multiset<std::string> Seen;
  for (const std::string& W : Words(Read)) Seen.insert(W);
  int Found = 0;
  for (const std::string& W : Want)
    if (auto It = Seen.find(W); It != Seen.end()) {
      ++Found;
      Seen.erase(It);
    }
  return Want.empty() ? 0 : double(Found) / double(Want.size());
}

}  // namespace sxtest
