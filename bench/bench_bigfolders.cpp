// bench_bigfolders: the main window's song table filled for big folders, the fill of today (one
// song after another, rows in between) side by side with the fill on the pool of threads.
//
// usage: QT_QPA_PLATFORM=offscreen bench_bigfolders [--folder DIR] [--rounds R]
//          [--warm N] [--cold N] [--memory N] [--only warm|cold|memory|pool]
//   DIR  work folder (default ./bench-corpus); corpora are made once in DIR/<kind>N and reused
//   warm N (5000)    warm cache: parallel fill against the serial library reads alone
//   cold N (20000)   caches dropped before each fill (needs root and a writable
//                    /proc/sys/vm/drop_caches; skipped with a message otherwise)
//   memory N (50000) peak resident memory of a whole fill, each kind in a fresh process
//   R rounds of each measure (3); the order of the two sides alternates between rounds
#include "BenchCorpus.h"
#include "BenchTiming.h"
#include "ProcStatus.h"
#include "SerialReads.h"

#include "app/MainForm.h"
#include "functions/Functions.h"
#include "functions/LengthText.h"
#include "functions/SongReads.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TOptions {
  std::string Folder = "bench-corpus";
  std::string Only;
  int Rounds = 3;
  int Warm = 5000;
  int Cold = 20000;
  int Memory = 50000;
  std::string MemoryChild; // "parallel" or "serial": this process is one memory measure
};

// Today's fill: each song read by the window's objects on the window thread, its row written
// before the next song is read.
void SerialFill(TFormMain& Window, const std::vector<std::string>& Songs) {
  QTableWidget* Grid = Window.StrGridSongs;
  Grid->setUpdatesEnabled(false);
  const QSignalBlocker Quiet(Grid);
  Grid->setRowCount(static_cast<int>(Songs.size()));
  for (int Row = 1; Row <= static_cast<int>(Songs.size()); ++Row) {
    const std::string& Song = Songs[static_cast<std::size_t>(Row - 1)];
    const std::u16string Wide = platform::SystemToWide(Song);
    Window.MpegInfo->LoadFromFile(Wide);
    Window.ID3Tag->ReadFromFile(Wide);
    const std::string Values[7] = {std::to_string(Row),
                                   fs::path(Song).filename().string(),
                                   LengthText(Window.MpegInfo->Duration, Window.DecimalSeparator),
                                   platform::WideToSystem(Window.ID3Tag->GetAlbum()),
                                   platform::WideToSystem(Window.ID3Tag->GetTitle()),
                                   platform::WideToSystem(Window.ID3Tag->GetArtist()),
                                   platform::WideToSystem(Window.ID3Tag->GetYear())};
    for (int Column = 0; Column < 7; ++Column)
      Grid->setItem(Row - 1, Column, new QTableWidgetItem(QString::fromStdString(Values[Column])));
  }
  Grid->setUpdatesEnabled(true);
}

double SerialReads(const std::vector<std::string>& Paths) {
  long long Check = 0;
  const double Took = Seconds([&] { Check = bench::ReadInOrder(Paths); });
  return Check >= 0 ? Took : -Took;
}

// The processor time of all threads of this process, in seconds.
double ProcessorSeconds() {
  timespec T{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) / 1e9;
}

// Wall-clock seconds of Work; Processor gets the processor seconds it took.
double Timed(const std::function<void()>& Work, double& Processor) {
  const double Start = ProcessorSeconds();
  const double Wall = Seconds(Work);
  Processor = ProcessorSeconds() - Start;
  return Wall;
}

double ParallelFillTime(TFormMain& Window, const std::vector<std::string>& Paths,
                        double& Processor) {
  Window.FillSongTable({});
  QApplication::processEvents();
  return Timed(
      [&] {
        Window.FillSongTable(Paths);
        QApplication::processEvents();
      },
      Processor);
}

double SerialFillTime(TFormMain& Window, const std::vector<std::string>& Paths, double& Processor) {
  Window.FillSongTable({});
  QApplication::processEvents();
  return Timed(
      [&] {
        SerialFill(Window, Paths);
        QApplication::processEvents();
      },
      Processor);
}

// The pool's reads alone, without a table, by pool size.
void PoolBench(const TOptions& O) {
  const std::vector<std::string> Paths =
      bench::CorpusIn((fs::path(O.Folder) / "table").string(), O.Warm, 100 * 1024);
  bench::WarmCache(Paths);
  std::printf("warm cache, %zu songs, reads alone by pool size (median of %d):\n", Paths.size(),
              O.Rounds);
  for (const unsigned Threads : {1u, 2u, 4u, 8u, 16u}) {
    std::vector<double> Ratios;
    for (int Round = 0; Round < O.Rounds; ++Round) {
      const double Serial = SerialReads(Paths);
      TMpegInfo Info;
      TID3v2Tag Tag;
      long long Check = 0;
      const double Pool = Seconds([&] {
        TSongReads(Threads).Read(
            Paths, Info, Tag, [&](std::size_t, const TSongFacts& Song) { Check += Song.Duration; });
      });
      Ratios.push_back(Pool / Serial);
    }
    std::printf("  %2u threads: pool reads / serial reads %.2f\n", Threads, Median(Ratios));
  }
}

void Spread(const char* Name, const std::vector<double>& Ratios) {
  std::printf("  %s per round:", Name);
  for (const double R : Ratios)
    std::printf(" %.2f", R);
  std::printf("  (median %.2f, spread %.2f..%.2f)\n", Median(Ratios),
              *std::min_element(Ratios.begin(), Ratios.end()),
              *std::max_element(Ratios.begin(), Ratios.end()));
}

// How many cores this process gets now: the same busy work on two threads against one (2.0 on
// an idle machine of two cores or more).
double CoresAvailable() {
  const auto Spin = [] {
    volatile unsigned long Sink = 0;
    for (unsigned long I = 0; I < 100000000UL; ++I)
      Sink = Sink + I;
  };
  const double One = Seconds(Spin);
  const double Two = Seconds([&] {
    std::thread Other(Spin);
    Spin();
    Other.join();
  });
  return 2 * One / Two;
}

void WarmBench(TFormMain& Window, const TOptions& O) {
  std::printf("cores available to this process now: %.2f\n", CoresAvailable());
  const std::vector<std::string> Paths =
      bench::CorpusIn((fs::path(O.Folder) / "table").string(), O.Warm, 100 * 1024);
  bench::WarmCache(Paths);
  std::vector<double> Reads, Fills, Serial, ToReads, ToSerial, Work;
  for (int Round = 0; Round < O.Rounds; ++Round) {
    Reads.push_back(SerialReads(Paths));
    double ParallelWork = 0, SerialWork = 0;
    if (Round % 2 == 0) {
      Fills.push_back(ParallelFillTime(Window, Paths, ParallelWork));
      Serial.push_back(SerialFillTime(Window, Paths, SerialWork));
    } else {
      Serial.push_back(SerialFillTime(Window, Paths, SerialWork));
      Fills.push_back(ParallelFillTime(Window, Paths, ParallelWork));
    }
    Work.push_back(ParallelWork / SerialWork);
    ToReads.push_back(Fills.back() / Reads.back());
    ToSerial.push_back(Fills.back() / Serial.back());
  }
  std::printf("warm cache, %zu songs, %d rounds:\n", Paths.size(), O.Rounds);
  std::printf("  serial library reads %7.1f ms, serial fill %7.1f ms, parallel fill %7.1f ms"
              " (medians)\n",
              Median(Reads) * 1000, Median(Serial) * 1000, Median(Fills) * 1000);
  Spread("parallel fill / serial reads", ToReads);
  Spread("parallel fill / serial fill ", ToSerial);
  // How much more processor time the pool costs: on a busy machine the wall-clock ratios follow
  // the other programs' load, this one hardly.
  Spread("processor time, parallel / serial fill", Work);
  std::printf("  target parallel fill / serial reads <= 0.8: %s\n",
              Median(ToReads) <= 0.8 ? "met" : "MISSED");
  std::printf("cores available to this process now: %.2f\n", CoresAvailable());
}

void ColdBench(TFormMain& Window, const TOptions& O) {
  const std::vector<std::string> Paths =
      bench::CorpusIn((fs::path(O.Folder) / "cold").string(), O.Cold, 8 * 1024);
  if (!bench::DropCaches()) {
    std::printf("cold cache, %zu songs: SKIPPED, cannot write /proc/sys/vm/drop_caches (needs "
                "root on a machine that lets it drop the page cache)\n",
                Paths.size());
    return;
  }
  std::vector<double> Fills, Serial, Ratios;
  for (int Round = 0; Round < O.Rounds; ++Round) {
    const auto Parallel = [&] {
      Window.FillSongTable({});
      QApplication::processEvents();
      bench::DropCaches();
      Fills.push_back(Seconds([&] {
        Window.FillSongTable(Paths);
        QApplication::processEvents();
      }));
    };
    const auto InOrder = [&] {
      Window.FillSongTable({});
      QApplication::processEvents();
      bench::DropCaches();
      Serial.push_back(Seconds([&] {
        SerialFill(Window, Paths);
        QApplication::processEvents();
      }));
    };
    if (Round % 2 == 0) {
      Parallel();
      InOrder();
    } else {
      InOrder();
      Parallel();
    }
    Ratios.push_back(Fills.back() / Serial.back());
  }
  std::printf("cold cache (dropped before each fill), %zu songs, %d rounds:\n", Paths.size(),
              O.Rounds);
  std::printf("  serial fill %7.1f ms, parallel fill %7.1f ms (medians)\n", Median(Serial) * 1000,
              Median(Fills) * 1000);
  Spread("parallel fill / serial fill", Ratios);
  std::printf("  target parallel fill / serial fill <= 0.5: %s\n",
              Median(Ratios) <= 0.5 ? "met" : "MISSED");
}

// One fill in this fresh process; prints "baseline-KiB peak-KiB".
int MemoryChild(TFormMain& Window, const TOptions& O) {
  const std::vector<std::string> Paths =
      bench::CorpusIn((fs::path(O.Folder) / "big").string(), O.Memory, 8 * 1024);
  QApplication::processEvents();
  const long Before = StatusKiB("VmHWM:");
  if (O.MemoryChild == "serial")
    SerialFill(Window, Paths);
  else
    Window.FillSongTable(Paths);
  QApplication::processEvents();
  std::printf("%ld %ld\n", Before, StatusKiB("VmHWM:"));
  return 0;
}

void MemoryBench(const TOptions& O, const char* Self) {
  // Made here, so that the children only read it.
  const std::vector<std::string> Paths =
      bench::CorpusIn((fs::path(O.Folder) / "big").string(), O.Memory, 8 * 1024);
  const auto Run = [&](const char* Kind, long& Before, long& Peak) {
    const std::string Command = std::string("\"") + Self + "\" --folder \"" + O.Folder +
                                "\" --memory " + std::to_string(O.Memory) + " --memory-child " +
                                Kind;
    FILE* Pipe = ::popen(Command.c_str(), "r");
    Before = Peak = -1;
    if (Pipe != nullptr) {
      if (std::fscanf(Pipe, "%ld %ld", &Before, &Peak) != 2)
        Before = Peak = -1;
      ::pclose(Pipe);
    }
  };
  std::printf("memory, %zu songs, each fill in a fresh process (peak resident, VmHWM):\n",
              Paths.size());
  std::vector<double> Extra;
  long PeakParallel = -1, PeakSerial = -1, BeforeParallel = -1, BeforeSerial = -1;
  for (int Round = 0; Round < O.Rounds; ++Round) {
    Run("parallel", BeforeParallel, PeakParallel);
    Run("serial", BeforeSerial, PeakSerial);
    if (PeakParallel < 0 || PeakSerial < 0) {
      std::printf("  a measuring process failed\n");
      return;
    }
    std::printf("  round %d: parallel fill %.1f MB peak (%.1f MB before), serial fill %.1f MB "
                "peak (%.1f MB before)\n",
                Round + 1, PeakParallel / 1024.0, BeforeParallel / 1024.0, PeakSerial / 1024.0,
                BeforeSerial / 1024.0);
    Extra.push_back(
        static_cast<double>((PeakParallel - BeforeParallel) - (PeakSerial - BeforeSerial)) *
        1024.0 / static_cast<double>(Paths.size()));
  }
  std::printf("  whole fill's peak, parallel: %.1f MB; rise per song: parallel %.0f bytes, "
              "serial %.0f bytes\n",
              PeakParallel / 1024.0,
              (PeakParallel - BeforeParallel) * 1024.0 / static_cast<double>(Paths.size()),
              (PeakSerial - BeforeSerial) * 1024.0 / static_cast<double>(Paths.size()));
  Spread("parallel - serial, bytes a song", Extra);
}

} // namespace

int main(int argc, char** argv) {
  TOptions O;
  for (int I = 1; I + 1 < argc; I += 2) {
    const std::string Key = argv[I];
    const char* Value = argv[I + 1];
    if (Key == "--folder")
      O.Folder = Value;
    else if (Key == "--rounds")
      O.Rounds = std::max(1, std::atoi(Value));
    else if (Key == "--warm")
      O.Warm = std::max(1, std::atoi(Value));
    else if (Key == "--cold")
      O.Cold = std::max(1, std::atoi(Value));
    else if (Key == "--memory")
      O.Memory = std::max(1, std::atoi(Value));
    else if (Key == "--only")
      O.Only = Value;
    else if (Key == "--memory-child")
      O.MemoryChild = Value;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (O.MemoryChild.empty() && (O.Only.empty() || O.Only == "memory"))
    MemoryBench(O, argv[0]); // before this process grows a window of its own
  if (O.Only == "memory")
    return 0;

  QApplication App(argc, argv);
  const fs::path ProgramFolder = fs::path(O.Folder) / "program";
  fs::create_directories(ProgramFolder);
  SharedFunctions = std::make_unique<TFunctions>();
  Settings = std::make_unique<TSettingsData>(platform::Utf8ToUtf16((ProgramFolder / "").string()));
  int Result = 0;
  {
    TFormMain Window;
    Window.show();
    QApplication::processEvents();
    if (!O.MemoryChild.empty())
      Result = MemoryChild(Window, O);
    else {
      if (O.Only == "pool")
        PoolBench(O);
      if (O.Only.empty() || O.Only == "warm")
        WarmBench(Window, O);
      if (O.Only.empty() || O.Only == "cold")
        ColdBench(Window, O);
    }
  }
  Settings.reset();
  SharedFunctions.reset();
  return Result;
}
