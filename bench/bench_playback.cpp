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
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A song that has not sounded by then never will.
int SilenceLimitMs = 10000;

// Polls the event loop until Position gives more than 0; the seconds that took, or -1 after
// SilenceLimitMs.
template <class TPosition> double UntilAdvancing(QElapsedTimer& Clock, TPosition Position) {
  while (Position() <= 0) {
    if (Clock.elapsed() > SilenceLimitMs)
      return -1;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return static_cast<double>(Clock.nsecsElapsed()) / 1e9;
}

// The position while the song plays; 0 before, and when the service reports the end of the
// song at once (which it does now and then on a machine without a sound server).
int Sounding(TMediaPlayer& Player) {
  return Player.Mode() == TMPModes::mpPlaying ? Player.Position() : 0;
}
int Sounding(QMediaPlayer& Player) {
  return Player.mediaStatus() == QMediaPlayer::EndOfMedia ? 0 : static_cast<int>(Player.position());
}

double AdapterRound(const std::string& Song) {
  TQtMediaPlayer Player;
  Player.FileName = Song;
  Player.Open();
  QElapsedTimer Clock;
  Clock.start();
  Player.Play();
  const double Time = UntilAdvancing(Clock, [&] { return Sounding(Player); });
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
  const double Time = UntilAdvancing(Clock, [&] { return Sounding(Player); });
  Player.stop();
  return Time;
}

// One play/stop cycle on a player kept from cycle to cycle: open, play until the song sounds,
// close. The seconds from the open to the sound, or -1 when it never sounded.
double AdapterCycle(TQtMediaPlayer& Player, const std::string& Song) {
  QElapsedTimer Clock;
  Clock.start();
  Player.FileName = Song;
  Player.Open();
  Player.Play();
  const double Time = UntilAdvancing(Clock, [&] { return Sounding(Player); });
  Player.Close();
  return Time;
}

double QtAloneCycle(QMediaPlayer& Player, const std::string& Song) {
  QElapsedTimer Clock;
  Clock.start();
  Player.setSource(QUrl::fromLocalFile(QString::fromStdString(Song)));
  while (Player.mediaStatus() != QMediaPlayer::LoadedMedia &&
         Player.mediaStatus() != QMediaPlayer::InvalidMedia && Clock.elapsed() < SilenceLimitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  Player.play();
  const double Time = UntilAdvancing(Clock, [&] { return Sounding(Player); });
  Player.stop();
  Player.setSource(QUrl());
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

  // The adapter makes a new QMediaPlayer for every open; QMediaPlayer alone is kept and given
  // each song anew.
  TQtMediaPlayer KeptAdapter;
  QAudioOutput Output;
  QMediaPlayer Kept;
  Kept.setAudioOutput(&Output);
  std::vector<double> Opens, Reopens;
  SilenceLimitMs = 2000;
  for (int Round = 0; Round < 3 * Rounds; ++Round) {
    Opens.push_back(AdapterCycle(KeptAdapter, Song));
    Reopens.push_back(QtAloneCycle(Kept, Song));
  }
  const auto Silent = [](const std::vector<double>& V) {
    return static_cast<int>(std::count(V.begin(), V.end(), -1.0));
  };
  std::printf("open to position first advancing, one player kept, median of %d:\n", 3 * Rounds);
  std::printf("  adapter (a new QMediaPlayer each open): %7.1f ms, %d not sounding within 2 s\n",
              Median(Opens) * 1000, Silent(Opens));
  std::printf("  one QMediaPlayer given each song:       %7.1f ms, %d not sounding within 2 s\n",
              Median(Reopens) * 1000, Silent(Reopens));
  std::printf("  adapter / kept: %.2fx\n", Median(Opens) / Median(Reopens));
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

// The same cycle through the window: Play on the song's row, Stop once it sounds.
double WindowCycle(TFormMain& Window) {
  QElapsedTimer Clock;
  Clock.start();
  Window.StrGridSongs->setCurrentCell(0, 1);
  Window.SpBTNPlay->click();
  const double Time = UntilAdvancing(Clock, [&] { return Sounding(*Window.MediaPlayer); });
  Window.SpBTNStop->click();
  return Time;
}

// In a process of its own: prints the resident KiB after the warm-up and after the cycles, and
// the cycles that never sounded.
int CyclesChild(const std::string& Kind, const std::string& Song, const fs::path& Folder,
                int Cycles) {
  SilenceLimitMs = 2000;
  QAudioOutput Output;
  QMediaPlayer Alone;
  Alone.setAudioOutput(&Output);
  std::unique_ptr<TQtMediaPlayer> Adapter;
  std::unique_ptr<TFormMain> Window;
  if (Kind == "adapter") {
    Adapter = std::make_unique<TQtMediaPlayer>();
  } else if (Kind == "window") {
    fs::create_directories(Folder / "program");
    fs::create_directories(Folder / "song");
    fs::copy_file(Song, Folder / "song/song.mp3", fs::copy_options::overwrite_existing);
    SharedFunctions = std::make_unique<TFunctions>();
    Settings =
        std::make_unique<TSettingsData>(platform::Utf8ToUtf16((Folder / "program" / "").string()));
    Window = std::make_unique<TFormMain>();
    Window->show();
    Window->EDTSourceFolder->setText(QString::fromStdString((Folder / "song").string()));
    Window->PGCFolderEdit->setCurrentWidget(Window->TSInfo);
  }
  int Silent = 0;
  const auto Cycle = [&] {
    const double Time = Adapter  ? AdapterCycle(*Adapter, Song)
                        : Window ? WindowCycle(*Window)
                                 : QtAloneCycle(Alone, Song);
    Silent += Time < 0 ? 1 : 0;
  };
  for (int I = 0; I < std::max(1, Cycles / 10); ++I)
    Cycle();
  Silent = 0;
  const long Before = StatusKiB("VmRSS:");
  for (int I = 0; I < Cycles; ++I)
    Cycle();
  QCoreApplication::processEvents();
  std::printf("%ld %ld %d\n", Before, StatusKiB("VmRSS:"), Silent);
  Window.reset();
  Settings.reset();
  SharedFunctions.reset();
  return 0;
}

void CyclesBench(const char* Self, const std::string& Song, const std::string& Folder, int Cycles) {
  const auto Growth = [&](const char* Kind) {
    const std::string Command = std::string("\"") + Self + "\" --song \"" + Song +
                                "\" --folder \"" + Folder + "\" --cycles " +
                                std::to_string(Cycles) + " --cycles-child " + Kind;
    long Before = -1, After = -1;
    int Silent = 0;
    if (FILE* Pipe = ::popen(Command.c_str(), "r"); Pipe != nullptr) {
      if (std::fscanf(Pipe, "%ld %ld %d", &Before, &After, &Silent) != 3)
        Before = After = -1;
      ::pclose(Pipe);
    }
    if (Before < 0)
      std::printf("  %-8s the measuring process failed\n", Kind);
    else
      std::printf(
          "  %-8s %6.1f MB -> %6.1f MB, %6.1f kB a cycle (%d cycles not sounding within 2 s)\n",
          Kind, Before / 1024.0, After / 1024.0,
          static_cast<double>(After - Before) * 1.024 / Cycles, Silent);
    return Before < 0 ? -1.0 : static_cast<double>(After - Before) * 1.024 / Cycles;
  };
  std::printf("resident memory over %d play/stop cycles of %s, each kind in a fresh process\n"
              "(adapter: TQtMediaPlayer; alone: one QMediaPlayer given the song each cycle; "
              "window: Play and Stop pressed):\n",
              Cycles, fs::path(Song).filename().string().c_str());
  const double Adapter = Growth("adapter");
  const double Alone = Growth("alone");
  const double Window = Growth("window");
  if (Adapter >= 0 && Alone >= 0 && Window >= 0)
    std::printf("  per cycle: adapter - alone %.1f kB, window - alone %.1f kB\n", Adapter - Alone,
                Window - Alone);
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
    return CyclesChild(CyclesKind, Song, fs::path(Folder) / "cycles", Cycles);
  if (Cycles > 0) {
    CyclesBench(argv[0], Song, Folder, Cycles);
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
