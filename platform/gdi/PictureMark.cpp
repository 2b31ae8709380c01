/*
 * Packs a picture number into a fixed 14-byte payload, tag then little-endian 32-bit value, and
 * reads it back.
 */
#include "platform/gdi/PictureMark.h"

#include <algorithm>
#include <cstring>
#include "platform/rtl/ByteOrder.h"

namespace {
constexpr char Tag[] = "SXPICTURE";  // with its NUL: 10 bytes
constexpr std::size_t TagSize = sizeof Tag;
}  // namespace

std::vector<Byte> PictureMarkData(Integer Picture) {
  std::vector<Byte> Data(TagSize + 4);
  std::memcpy(Data.data(), Tag, TagSize);
  // The end mark -1 is stored as FF FF FF FF.
  ByteOrder::WriteLE32(Data.data() + TagSize, std::uint32_t(Picture));
  return Data;
}

std::optional<Integer> ReadPictureMark(const std::vector<Byte>& Data) {
  // Testing the exact size first keeps the tag comparison and the four-byte read inside Data.
  if (Data.size() != TagSize + 4 || !std::equal(Data.begin(), Data.begin() + TagSize, Tag)) return std::nullopt;
  return Integer(ByteOrder::ReadLE32(Data.data() + TagSize));
}
