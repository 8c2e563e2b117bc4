// Large bodies of frames the song table does not show stay in the song file until they are
// needed: a text of that frame, or a write. They are read back only from the unchanged file.
#include "mp3/ID3v2Tag.h"
#include "mp3/ResultCodes.h"
#include "platform/MemoryStream.h"
#include "support/TagBytes.h"
#include "support/TagTestFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace tagbytes;
using testfiles::ReadAll;
using testfiles::Wide;
using testfiles::WriteAll;

namespace {

class DeferredBodies : public TagFileTest {};

Bytes Picture(std::size_t Count) {
  Bytes P = Bytes{0} + Text("image/jpeg") + Bytes{0, 3, 0};
  for (std::size_t I = P.size(); I < Count; ++I)
    P.push_back(static_cast<uint8_t>(I * 7 % 251)); // FF 00 and FF E0 pairs included
  P[100] = 0xFF;
  P[101] = 0x00;
  P[200] = 0xFF;
  P[201] = 0xE0;
  return P;
}

const Bytes Song = Audio(3000);

struct TagCase {
  const char* Name;
  Bytes File;
  std::string BigID;
};

// Tags with a picture in each layout the reader knows, beside the frames the table shows.
std::vector<TagCase> TagCases() {
  const Bytes Pic = Picture(20000);
  const Bytes Comment = Bytes{0} + Text("eng") + Bytes{0} + Text(std::string(6000, 'c'));
  return {
      {"2.3 picture before the texts",
       MakeTag(3, 0,
               Frame(3, "APIC", Pic) + TextFrame(3, "TIT2", "Old Title") +
                   TextFrame(3, "TPE1", "An Artist") + Frame(3, "COMM", Comment),
               500) +
           Song,
       "APIC"},
      {"2.2 picture",
       MakeTag(2, 0, TextFrame(2, "TT2", "Old Title") + Frame(2, "PIC", Pic), 100) + Song, "PIC"},
      // Unsynchronised with a data length indicator, and grouped: both undone when it is read.
      {"2.4 unsynchronised picture",
       MakeTag(4, 0,
               TextFrame(4, "TIT2", "Old Title") +
                   Frame(4, "APIC", Bytes{0, 0, 0x4E, 0x20} + Unsync(Pic), 0, 0x03) +
                   Frame(4, "GEOB", Bytes{7} + Pic, 0, 0x40),
               0) +
           Song,
       "APIC"},
      {"2.4 big year of the other version is shown, so read",
       MakeTag(4, 0, TextFrame(4, "TYER", std::string(5000, '1')) + Frame(4, "APIC", Pic), 0) +
           Song,
       "APIC"},
  };
}

// Reading through the file leaves the picture on disk; what the tag then shows and writes is
// byte for byte what a tag read whole from memory shows and writes.
TEST_F(DeferredBodies, WritesWhatAWholeReadWrites) {
  for (const TagCase& C : TagCases()) {
    SCOPED_TRACE(C.Name);
    const std::string Deferred = Dir / "deferred.mp3";
    const std::string Whole = Dir / "whole.mp3";
    WriteAll(Deferred, C.File);
    WriteAll(Whole, C.File);

    TID3v2Tag A;
    ASSERT_EQ(A.ReadFromFile(Wide(Deferred)), rcOk);
    TID3v2Tag B;
    TMemoryStream Memory(C.File);
    ASSERT_EQ(B.ReadFromStream(Memory), rcOk);
    ASSERT_EQ(A.Frames.size(), B.Frames.size());
    int Left = 0;
    for (std::size_t I = 0; I < A.Frames.size(); ++I) {
      const bool Big = B.Frames[I]->Data.size() >= 4096 && A.Frames[I]->FrameID != "TYER";
      EXPECT_EQ(A.Frames[I]->Deferred(), Big) << A.Frames[I]->FrameID;
      Left += A.Frames[I]->Deferred();
      EXPECT_EQ(A.Frames[I]->GetText(), B.Frames[I]->GetText()) << A.Frames[I]->FrameID;
    }
    EXPECT_GE(Left, 1);
    EXPECT_EQ(A.GetTitle(), B.GetTitle());
    EXPECT_EQ(A.GetYear(), B.GetYear());

    A.SetTitle(u"New Title");
    B.SetTitle(u"New Title");
    ASSERT_EQ(A.WriteToFile(Wide(Deferred)), rcOk);
    ASSERT_EQ(B.WriteToFile(Wide(Whole)), rcOk);
    EXPECT_EQ(ReadAll(Deferred), ReadAll(Whole));
    for (const auto& Frame : A.Frames)
      EXPECT_FALSE(Frame->Deferred());
  }
}

// A tag unsynchronised as a whole is undone in memory: everything is read at once.
TEST_F(DeferredBodies, WholeTagUnsynchronisationReadsEverything) {
  const Bytes Body = TextFrame(3, "TIT2", "Title") + Frame(3, "APIC", Picture(20000));
  const std::string Name = Dir / "song.mp3";
  WriteAll(Name, MakeTag(3, 0x80, Unsync(Body)) + Song);
  TID3v2Tag Tag;
  ASSERT_EQ(Tag.ReadFromFile(Wide(Name)), rcOk);
  ASSERT_EQ(Tag.Frames.size(), 2u);
  EXPECT_FALSE(Tag.Frames[1]->Deferred());
  EXPECT_EQ(Tag.Frames[1]->Data, Picture(20000));
}

// The song changed after it was read: its bodies are not taken from another content. The write
// fails with the read error and leaves the song as it is now; the texts of such frames are empty.
TEST_F(DeferredBodies, AChangedSongIsNotWritten) {
  const Bytes Original = MakeTag(3, 0,
                                 TextFrame(3, "TIT2", "Title") + Frame(3, "APIC", Picture(20000)) +
                                     Frame(3, "TCOM", Bytes{0} + Text(std::string(5000, 'k'))),
                                 200) +
                         Song;
  Bytes Other = Original;
  Other[5000] ^= 0x55; // inside the picture
  const std::string Name = Dir / "song.mp3";
  const std::string Spare = Dir / "spare.mp3";
  namespace fs = std::filesystem;
  struct Change {
    const char* Name;
    void (*Apply)(const std::string& Song, const std::string& Spare, const Bytes& Other);
  };
  const Change Changes[] = {
      {"same size, rewritten in place",
       [](const std::string& S, const std::string&, const Bytes& O) {
         const auto Time = fs::last_write_time(S);
         WriteAll(S, O);
         fs::last_write_time(S, Time + std::chrono::seconds(1));
       }},
      {"replaced by another file of the same size and time",
       [](const std::string& S, const std::string& P, const Bytes& O) {
         const auto Time = fs::last_write_time(S);
         WriteAll(P, O);
         fs::last_write_time(P, Time);
         fs::rename(P, S);
       }},
      {"grown",
       [](const std::string& S, const std::string&, const Bytes& O) {
         const auto Time = fs::last_write_time(S);
         WriteAll(S, O + Bytes{1});
         fs::last_write_time(S, Time);
       }},
      {"removed", [](const std::string& S, const std::string&, const Bytes&) { fs::remove(S); }},
  };
  for (const Change& C : Changes) {
    SCOPED_TRACE(C.Name);
    WriteAll(Name, Original);
    TID3v2Tag Tag;
    ASSERT_EQ(Tag.ReadFromFile(Wide(Name)), rcOk);
    ASSERT_TRUE(Tag.Frames[1]->Deferred());
    EXPECT_EQ(Tag.Frames[2]->GetText(), std::u16string(5000, u'k'));
    C.Apply(Name, Spare, Other);
    const bool Exists = fs::exists(Name);
    const Bytes Before = Exists ? ReadAll(Name) : Bytes{};
    EXPECT_EQ(Tag.Frames[2]->GetText(), u"");
    EXPECT_EQ(Tag.GetTitle(), u"Title"); // the shown texts are in memory
    Tag.SetTitle(u"New Title");
    // A copy elsewhere, from a tag whose pictures are not at hand, is refused as well.
    TMemoryStream Copy(Original);
    EXPECT_EQ(Tag.WriteToStream(Copy), rcReadFailed);
    EXPECT_EQ(Copy.Data(), Original);
    if (Exists) {
      EXPECT_EQ(Tag.WriteToFile(Wide(Name)), rcReadFailed);
      EXPECT_EQ(ReadAll(Name), Before);
    }
    EXPECT_TRUE(TempNames().empty());
  }
}

} // namespace
