// bench_treeidle: the CPU the "Treeview" tab's folder tree costs while nobody touches the window
// and another program keeps changing a folder it shows. Side by side in one run: a folder tree
// that watches what it shows (QFileSystemModel's default) and the real main window, each shown
// offscreen with the busy folder selected and opened, while a child process creates and removes
// entries there. The figure is the CPU time of this process per second of idling, as a ratio.
//
// usage: QT_QPA_PLATFORM=offscreen bench_treeidle [--folder DIR] [--seconds S] [--rounds R]
//   DIR  work folder (default ./bench-corpus); the busy folder is DIR/busy
//   S    seconds of idling per measure (5); R rounds of each measure, the median counts (3)
#include "BenchTiming.h"

#include "app/MainForm.h"
#include "functions/Functions.h"
#include "platform/Text.h"
#include "settings/SettingsData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QTimer>
#include <QTreeView>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

double CpuSeconds() {
  rusage Usage{};
  ::getrusage(RUSAGE_SELF, &Usage);
  const auto Sec = [](const timeval& T) { return T.tv_sec + T.tv_usec / 1e6; };
  return Sec(Usage.ru_utime) + Sec(Usage.ru_stime);
}

// Another program at work: a file and a folder created and removed every few milliseconds.
pid_t StartChurn(const fs::path& Busy) {
  const pid_t Child = ::fork();
  if (Child == 0) {
    for (unsigned long N = 0;; ++N) {
      const fs::path File = Busy / ("churn" + std::to_string(N % 50) + ".tmp");
      const fs::path Folder = Busy / ("folder" + std::to_string(N % 50));
      std::error_code Error;
      if (N % 100 < 50) {
        std::ofstream(File) << N;
        fs::create_directory(Folder, Error);
      } else {
        fs::remove(File, Error);
        fs::remove(Folder, Error);
      }
      ::usleep(2000);
    }
  }
  return Child;
}

void StopChurn(pid_t Child) {
  ::kill(Child, SIGKILL);
  ::waitpid(Child, nullptr, 0);
}

// CPU seconds per second while the event loop idles for Seconds with the churn going.
double IdleCost(const fs::path& Busy, double Seconds) {
  QApplication::processEvents();
  const pid_t Churn = StartChurn(Busy);
  const double Start = CpuSeconds();
  QElapsedTimer Clock;
  Clock.start();
  QEventLoop Idle;
  QTimer::singleShot(static_cast<int>(Seconds * 1000), &Idle, &QEventLoop::quit);
  Idle.exec();
  const double Used = CpuSeconds() - Start;
  const double Wall = Clock.elapsed() / 1000.0;
  StopChurn(Churn);
  return Used / Wall;
}

} // namespace

int main(int argc, char** argv) {
  std::string Folder = "bench-corpus";
  double Seconds = 5;
  int Rounds = 3;
  for (int I = 1; I + 1 < argc; I += 2) {
    const std::string Key = argv[I];
    if (Key == "--folder")
      Folder = argv[I + 1];
    else if (Key == "--seconds")
      Seconds = std::max(1.0, std::atof(argv[I + 1]));
    else if (Key == "--rounds")
      Rounds = std::max(1, std::atoi(argv[I + 1]));
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);

  const fs::path Busy = fs::absolute(fs::path(Folder) / "busy");
  fs::create_directories(Busy);
  for (int i = 0; i < 500; ++i)
    fs::create_directories(Busy / ("sub" + std::to_string(i)));
  const fs::path ProgramFolder = fs::absolute(fs::path(Folder) / "program");
  fs::create_directories(ProgramFolder);
  SharedFunctions = std::make_unique<TFunctions>();
  Settings = std::make_unique<TSettingsData>(platform::Utf8ToUtf16((ProgramFolder / "").string()));
  const fs::path Before = fs::current_path();

  std::vector<double> Watching, Window, Nothing;
  for (int Round = 0; Round < Rounds; ++Round) {
    {
      QFileSystemModel Model;
      Model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
      Model.setRootPath(QStringLiteral("/"));
      QTreeView Tree;
      Tree.setModel(&Model);
      Tree.setRootIndex(Model.index(QStringLiteral("/")));
      const QModelIndex Index = Model.index(QString::fromStdString(Busy.string()));
      Tree.setCurrentIndex(Index);
      Tree.expand(Index);
      Tree.show();
      (void)IdleCost(Busy, 1); // the tree loads first
      Watching.push_back(IdleCost(Busy, Seconds));
    }
    {
      fs::current_path(Busy);
      TFormMain Main;
      fs::current_path(Before);
      Main.show();
      (void)IdleCost(Busy, 1);
      Window.push_back(IdleCost(Busy, Seconds));
    }
    Nothing.push_back(IdleCost(Busy, Seconds));
  }
  const double W = Median(Watching), M = Median(Window), N = Median(Nothing);
  std::printf("idle CPU with a busy folder shown, median of %d x %.0f s (share of one core):\n",
              Rounds, Seconds);
  std::printf("  watching folder tree   %.3f\n", W);
  std::printf("  main window            %.3f\n", M);
  std::printf("  no window at all       %.3f\n", N);
  std::printf("  watching / main window = %.1f\n", M > 0 ? W / M : 0.0);
  Settings.reset();
  SharedFunctions.reset();
  return 0;
}
