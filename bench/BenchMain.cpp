// The benchmark program: every benchmark of this folder, those the command line picks.

#include "bench/BenchMain.h"

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
