// SaveTargets.h — which file an atomic save (TAtomicFileStream,
// SaveFileAtomically) writes, and how.
//
// A symbolic link under the name is followed (a link to a link too): the
// file it points to is replaced and the link stays; a link that points
// nowhere makes the file it names. A file that a rename cannot replace as a
// whole is written in place instead: one of several names (hard links),
// which a rename would part from the others, and one in a folder where no
// temporary file can be made (the user may write the file, not the
// folder). The new text then waits in the temporary folder (GetTempPath)
// until Commit, which takes the room it needs before it writes the text
// into the old file; the old file stays whole until then.
//
// A rename needs only the folder's permission, so the file's own is
// checked first: an old file the user may not write (a read-only one, or
// another's in the user's folder) is refused, named as given (the link's
// name when it is one), and stays as it was. Who may write it is decided
// as opening it would: root may, as root may open it for writing.
#pragma once
#include "platform/rtl/FileUtils.h"

// FileName with the symbolic links at its end followed; empty for a loop
// of links.
AnsiString FollowFileLinks(const AnsiString& FileName);
// Whether S's Commit writes into the old file instead of renaming over it.
bool CommitsInPlace(const TAtomicFileStream& S);
