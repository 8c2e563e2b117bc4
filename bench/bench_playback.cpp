// bench_playback: how soon a song sounds after the play command, through the window's player
// adapter and through QMediaPlayer alone, on the same file in the same run; and how long an edit
// from the song table takes in a large folder against the table fill alone. With --cycles, only
// the memory that play/stop cycles leave behind, the adapter against QMediaPlayer alone, each in
// a fresh process of its own.
//
// usage: QT_QPA_PLATFORM=offscreen bench_playback [--song FILE] [--folder DIR] [--files N]
//                                                 [--rounds R] [--cycles C]
//   FILE   a song to play (default: a lame-encoded fixture of the source tree)
//   DIR    work folder (default ./bench-corpus); the corpus is made in DIR/table once and reused
//   N      songs in the corpus (5000); R rounds of the play measures (10; the edit measures take
//          half as many), the median counts
//   C      play/stop cycles whose growth of resident memory is measured (say 400), after a
//          warm-up of C / 10 cycles that is not counted
#include "BenchCorpus.h"
#include "BenchTiming.h"
#include "ProcStatus.h"

#include "app/MainForm.h"
#include "app/QtMediaPlayer.h"
#include "functions/Dialogs.h"
#include "functions/Functions.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"

#include <QApplication>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Polls the event loop until Position gives more than 0; the seconds that took, or -1 after 10 s.
template <class TPosition> double UntilAdvancing(QElapsedTimer& Clock, TPosition Position) {
  while (Position() <= 0) {
    if (Clock.elapsed() > 10000)
      return -1;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return static_cast<double>(Clock.nsecsElapsed()) / 1e9;
}

double AdapterRound(const std::string& Song) {
  TQtMediaPlayer Player;
  Player.FileName = Song;
  Player.Open();
  QElapsedTimer Clock;
  Clock.start();
  Player.Play();
  const double Time = UntilAdvancing(Clock, [&] { return Player.Position(); });
  Player.Close();
  return Time;
}

double QtAloneRound(const std::string& Song) {
  QAudioOutput Output;
  QMediaPlayer Player;
  Player.setAudioOutput(&Output);
  Player.setSource(QUrl::fromLocalFile(QString::fromStdString(Song)));
  while (Player.mediaStatus() != QMediaPlayer::LoadedMedia &&
         Player.mediaStatus() != QMediaPlayer::InvalidMedia)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  QElapsedTimer Clock;
  Clock.start();
  Player.play();
  const double Time = UntilAdvancing(Clock, [&] { return Player.position(); });
  Player.stop();
  return Time;
}

// Answers every input with the next of two texts; other questions are answered OK.
class TBenchDialogs : public TDialogs {
public:
  TModalResult MessageBox(const std::string&, const std::string&, TMsgType, TMsgButtons) override {
    return TModalResult::mrOk;
  }
  bool InputQuery(const std::string&, const std::string&, std::string& Value, int) override {
    Value = (++Count % 2) != 0 ? "Bench Album One" : "Bench Album Two";
    return true;
  }
  TModalResult InputWithIgnore(const std::string&, const std::string&, std::string&) override {
    return TModalResult::mrOk;
  }
  std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
  int Count = 0;
};

void PlayBench(const std::string& Song, int Rounds) {
  bench::WarmCache({Song});
  // One of each first, not counted: loads the media service's plugins.
  AdapterRound(Song);
  QtAloneRound(Song);
  std::vector<double> Adapter, Alone;
  for (int Round = 0; Round < Rounds; ++Round) {
    // Alternating, so both meet the same load of the machine.
    Adapter.push_back(AdapterRound(Song));
    Alone.push_back(QtAloneRound(Song));
  }
  if (std::count(Adapter.begin(), Adapter.end(), -1.0) +
          std::count(Alone.begin(), Alone.end(), -1.0) >
      0)
    std::printf("  some rounds never advanced within 10 s\n");
  const double A = Median(Adapter);
  const double Q = Median(Alone);
  std::printf("play command to position first advancing, %s, warm cache, median of %d:\n",
              fs::path(Song).filename().string().c_str(), Rounds);
  std::printf("  adapter (TQtMediaPlayer):  %7.1f ms\n", A * 1000);
  std::printf("  QMediaPlayer alone:        %7.1f ms\n", Q * 1000);
  std::printf("  adapter / alone: %.2fx (target <= 1.2x: %s)\n", A / Q,
              A <= 1.2 * Q ? "met" : "MISSED");
}

void EditBench(const fs::path& Dir, int Files, int Rounds) {
  const std::vector<std::string> Paths = bench::CorpusIn(Dir.string(), Files);
  bench::WarmCache(Paths);
  TBenchDialogs Answers;
  SetDialogs(&Answers);
  {
    TFormMain Window;
    Window.show();
    Window.EDTSourceFolder->setText(QString::fromStdString(Dir.string()));
    QApplication::processEvents();
    std::vector<double> Fills, Edits;
    for (int Round = 0; Round < Rounds; ++Round) {
      Fills.push_back(Seconds([&] {
        Window.FillSongTable(Window.SongList);
        QApplication::processEvents();
      }));
      // The album of one song: its tag rewritten, then the folder listed and the table refilled.
      Edits.push_back(Seconds([&] {
        Window.StrGridSongs->setCurrentCell(0, 3);
        Window.StrGridSongsDblClick();
        QApplication::processEvents();
      }));
    }
    const double Fill = Median(Fills);
    const double Edit = Median(Edits);
    std::printf("edit of one song's album in a folder of %zu, warm cache, median of %d:\n",
                Paths.size(), Rounds);
    std::printf("  FillSongTable + repaint alone:           %7.1f ms\n", Fill * 1000);
    std::printf("  double click to refreshed table:         %7.1f ms\n", Edit * 1000);
    std::printf("  edit / fill: %.2fx (now shows \"%s\")\n", Edit / Fill,
                Window.StrGridSongs->item(0, 3)->text().toStdString().c_str());
  }
  SetDialogs(nullptr);
}

// One play/stop cycle as the window runs it: open, play until the song sounds, close.
void AdapterCycle(TQtMediaPlayer& Player, const std::string& Song) {
  Player.FileName = Song;
  Player.Open();
  QElapsedTimer Clock;
  Clock.start();
  Player.Play();
  UntilAdvancing(Clock, [&] { return Player.Position(); });
  Player.Close();
}

// The same cycle on one QMediaPlayer kept for the whole run.
void QtAloneCycle(QMediaPlayer& Player, const std::string& Song) {
  Player.setSource(QUrl::fromLocalFile(QString::fromStdString(Song)));
  QElapsedTimer Clock;
  Clock.start();
  while (Player.mediaStatus() != QMediaPlayer::LoadedMedia &&
         Player.mediaStatus() != QMediaPlayer::InvalidMedia && Clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  Clock.restart();
  Player.play();
  UntilAdvancing(Clock, [&] { return Player.position(); });
  Player.stop();
  Player.setSource(QUrl());
}

// In a process of its own: prints the resident KiB after the warm-up and after the cycles.
int CyclesChild(const std::string& Kind, const std::string& Song, int Cycles) {
  QAudioOutput Output;
  QMediaPlayer Alone;
  Alone.setAudioOutput(&Output);
  TQtMediaPlayer Adapter;
  const auto Cycle = [&] {
    if (Kind == "adapter")
      AdapterCycle(Adapter, Song);
    else
      QtAloneCycle(Alone, Song);
  };
  for (int I = 0; I < std::max(1, Cycles / 10); ++I)
    Cycle();
  const long Before = StatusKiB("VmRSS:");
  for (int I = 0; I < Cycles; ++I)
    Cycle();
  QCoreApplication::processEvents();
  std::printf("%ld %ld\n", Before, StatusKiB("VmRSS:"));
  return 0;
}

void CyclesBench(const char* Self, const std::string& Song, int Cycles) {
  const auto Growth = [&](const char* Kind) {
    const std::string Command = std::string("\"") + Self + "\" --song \"" + Song + "\" --cycles " +
                                std::to_string(Cycles) + " --cycles-child " + Kind;
    long Before = -1, After = -1;
    if (FILE* Pipe = ::popen(Command.c_str(), "r"); Pipe != nullptr) {
      if (std::fscanf(Pipe, "%ld %ld", &Before, &After) != 2)
        Before = After = -1;
      ::pclose(Pipe);
    }
    if (Before < 0)
      std::printf("  %s: the measuring process failed\n", Kind);
    else
      std::printf("  %-8s %6.1f MB -> %6.1f MB, %6.1f kB a cycle\n", Kind, Before / 1024.0,
                  After / 1024.0, static_cast<double>(After - Before) * 1.024 / Cycles);
    return Before < 0 ? -1.0 : static_cast<double>(After - Before) / Cycles;
  };
  std::printf("resident memory over %d play/stop cycles of %s, each kind in a fresh process:\n",
              Cycles, fs::path(Song).filename().string().c_str());
  const double Adapter = Growth("adapter");
  const double Alone = Growth("alone");
  if (Adapter >= 0 && Alone >= 0)
    std::printf("  adapter - alone: %.1f kB a cycle\n", (Adapter - Alone) * 1.024);
}

} // namespace

int main(int argc, char** argv) {
  std::string Song = TAMBORIL_SOURCE_DIR "/tests/data/vbr_44100_stereo.mp3";
  std::string Folder = "bench-corpus";
  int Files = 5000;
  int Rounds = 10;
  int Cycles = 0;
  std::string CyclesKind;
  for (int I = 1; I + 1 < argc; I += 2) {
    const std::string Key = argv[I];
    if (Key == "--song")
      Song = argv[I + 1];
    else if (Key == "--folder")
      Folder = argv[I + 1];
    else if (Key == "--files")
      Files = std::max(1, std::atoi(argv[I + 1]));
    else if (Key == "--rounds")
      Rounds = std::max(1, std::atoi(argv[I + 1]));
    else if (Key == "--cycles")
      Cycles = std::max(1, std::atoi(argv[I + 1]));
    else if (Key == "--cycles-child")
      CyclesKind = argv[I + 1];
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  if (!CyclesKind.empty())
    return CyclesChild(CyclesKind, Song, Cycles);
  if (Cycles > 0) {
    CyclesBench(argv[0], Song, Cycles);
    return 0;
  }

  PlayBench(Song, Rounds);

  const fs::path ProgramFolder = fs::path(Folder) / "program";
  fs::create_directories(ProgramFolder);
  SharedFunctions = std::make_unique<TFunctions>();
  Settings = std::make_unique<TSettingsData>(platform::Utf8ToUtf16((ProgramFolder / "").string()));
  EditBench(fs::path(Folder) / "table", Files, std::max(1, Rounds / 2));
  Settings.reset();
  SharedFunctions.reset();
  return 0;
}
