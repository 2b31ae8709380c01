// PictureMark.h — GDI comments that tell a page's player which picture of
// a document the records between them draw, so that what it leaves out
// can be named.
#pragma once
#include <optional>
#include <vector>
#include "platform/rtl/Types.h"

// The comment's data: a private tag and the picture's place among the
// document's pictures (0 first), or -1 where its records end.
std::vector<Byte> PictureMarkData(Integer Picture);
// The place a comment's data names, when it is such a mark.
std::optional<Integer> ReadPictureMark(const std::vector<Byte>& Data);
