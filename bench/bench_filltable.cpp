// bench_filltable: the main window's song table filled for a folder of songs, offscreen, side by
// side with the library reads alone for the same files. One run; the figure is the ratio.
//
// usage: QT_QPA_PLATFORM=offscreen bench_filltable [--folder DIR] [--files N] [--rounds R]
//   DIR    work folder (default ./bench-corpus); the corpus is made in DIR/table once and reused
//   N      songs in the corpus (5000); R rounds of each measure, the median counts (5)
#include "BenchCorpus.h"
#include "BenchTiming.h"
#include "SerialReads.h"

#include "app/MainForm.h"
#include "functions/Functions.h"
#include "mp3/ID3v2Tag.h"
#include "mp3/MpegInfo.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {} // namespace

int main(int argc, char** argv) {
  std::string Folder = "bench-corpus";
  int Files = 5000;
  int Rounds = 5;
  for (int I = 1; I + 1 < argc; I += 2) {
    const std::string Key = argv[I];
    if (Key == "--folder")
      Folder = argv[I + 1];
    else if (Key == "--files")
      Files = std::max(1, std::atoi(argv[I + 1]));
    else if (Key == "--rounds")
      Rounds = std::max(1, std::atoi(argv[I + 1]));
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);

  const fs::path Dir = fs::path(Folder) / "table";
  const std::vector<std::string> Paths = bench::CorpusIn(Dir.string(), Files);
  bench::WarmCache(Paths);
  std::printf("corpus: %zu songs in %s\n", Paths.size(), Dir.string().c_str());

  // The program's globals, with settings from a folder of their own (no settings.ini there).
  const fs::path ProgramFolder = fs::path(Folder) / "program";
  fs::create_directories(ProgramFolder);
  SharedFunctions = std::make_unique<TFunctions>();
  Settings = std::make_unique<TSettingsData>(platform::Utf8ToUtf16((ProgramFolder / "").string()));
  {
    TFormMain Window;
    Window.show();
    QApplication::processEvents();

    std::vector<double> Reads, Fills, Rescans;
    long long Check = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
      Reads.push_back(Seconds([&] { Check += bench::ReadInOrder(Paths); }));
      // Empty the table first so every fill builds all rows, then paint what the user sees.
      Window.FillSongTable({});
      QApplication::processEvents();
      Fills.push_back(Seconds([&] {
        Window.FillSongTable(Paths);
        QApplication::processEvents();
      }));
      // The whole rescan a keystroke causes: listing, fill, destination.
      Window.EDTSourceFolder->clear();
      QApplication::processEvents();
      Rescans.push_back(Seconds([&] {
        Window.EDTSourceFolder->setText(QString::fromStdString(Dir.string()));
        QApplication::processEvents();
      }));
    }
    if (Window.StrGridSongs->rowCount() != static_cast<int>(Paths.size()))
      std::printf("  table has %d rows, expected %zu\n", Window.StrGridSongs->rowCount(),
                  Paths.size());
    const double Read = Median(Reads);
    const double Fill = Median(Fills);
    const double Rescan = Median(Rescans);
    std::printf("song table, %zu files, warm cache, median of %d rounds (check %lld):\n",
                Paths.size(), Rounds, Check);
    std::printf("  library reads alone (TMpegInfo + TID3v2Tag + 4 texts): %7.1f ms\n", Read * 1000);
    std::printf("  FillSongTable + repaint, offscreen:                   %7.1f ms\n", Fill * 1000);
    std::printf("  rescan (listing + fill + repaint):                     %7.1f ms\n",
                Rescan * 1000);
    std::printf("  fill / reads: %.2fx (target <= 1.5x: %s)\n", Fill / Read,
                Fill <= 1.5 * Read ? "met" : "MISSED");
    std::printf("  rescan / reads: %.2fx\n", Rescan / Read);
  }
  Settings.reset();
  SharedFunctions.reset();
  return 0;
}
