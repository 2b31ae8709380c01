// ClusterBackspace.h — what Backspace takes out of the cluster before the
// caret: the character typed last, not the whole cluster, as the desktop's
// editors do (ता becomes त, a letter keeps its first marks, e + U+0301
// becomes e). A character is one code point, never part of one; what cannot
// stand without the character before it goes with it: a variation selector,
// an emoji modifier or keycap mark, a tag, the joiner that ties an emoji to
// the one before it, and the second half of a flag (so a flag goes whole).
#pragma once
#include <string_view>
#include <vector>

#include "platform/rtl/Types.h"

// Cluster holds the cluster's bytes as the line stores them; Starts the
// offsets in it where its characters begin, the first 0 (a character of
// several bytes is UTF-8 or a double-byte code page's). The offset in
// Cluster where Backspace deletes from: the start of its last character
// with what goes with it.
Integer BackspaceFrom(std::string_view Cluster, const std::vector<Integer>& Starts);
