// What a name stands for, told without opening it: a named pipe without a
// writer is told at once.
#include "platform/rtl/FileKind.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScratchDir.h"

TEST(FileKind, EachKindOfNameIsToldWithoutOpeningIt) {
  sxtest::TScratchDir Dir("filekind");
  std::ofstream(Dir / "doc.rtf") << "{\\rtf1 text}";
  std::filesystem::create_directories(Dir / "folder.rtf");
  ASSERT_EQ(::mkfifo((Dir / "pipe.rtf").c_str(), 0600), 0);
  std::filesystem::create_symlink(Dir / "doc.rtf", Dir / "link.rtf");
  // A socket's address holds 108 bytes: the socket lives in a short folder
  // of its own, whatever the depth of the scratch folder.
  const sxtest::TScratchDir SocketDir("socket", "/tmp");
  const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Socket, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const std::string SocketName = SocketDir / "socket.rtf";
  ASSERT_LT(SocketName.size(), sizeof Address.sun_path);
  std::memcpy(Address.sun_path, SocketName.c_str(), SocketName.size() + 1);
  ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);

  struct TCase {
    std::string Name;
    TFileKind Kind;
    const char* Said;
  };
  const TCase Cases[] = {
      {Dir / "doc.rtf", TFileKind::Regular, "a file"},
      {Dir / "link.rtf", TFileKind::Regular, "a file"},
      {Dir / "folder.rtf", TFileKind::Directory, "a folder"},
      {Dir / "pipe.rtf", TFileKind::NamedPipe, "a named pipe"},
      {SocketName, TFileKind::Socket, "a socket"},
      {"/dev/null", TFileKind::Device, "a device"},
      {Dir / "gone.rtf", TFileKind::Missing, "nothing"},
      {"", TFileKind::Missing, "nothing"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(FileKindOf(C.Name), C.Kind);
    EXPECT_EQ(FileKindName(FileKindOf(C.Name)), C.Said);
  }
  ::close(Socket);
}
