// make_bench_corpus FOLDER [COUNT]: writes COUNT (default 2000) benchmark songs into FOLDER.
#include "BenchCorpus.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

// A COUNT that is not a number reads as 0 through atoi and goes on to MakeCorpus as is.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [COUNT]\n", argv[0]);
    // Exit code 2 marks a call without a folder; a failure while writing returns 1.
    return 2;
  }
  try {
    const int Count = argc > 2 ? std::atoi(argv[2]) : 2000;
    const auto Paths = bench::MakeCorpus(argv[1], Count);
    std::printf("%zu songs written to %s\n", Paths.size(), argv[1]);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  return 0;
}
