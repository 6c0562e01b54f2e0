// The budgets' verdict on a run that could not measure: a benchmark that
// stops with an error fails them, as one over its budget does.
//   budgets_test kept|error [BENCHMARK OPTIONS]
// runs the benchmarks the options select through demo_bench's reporter and
// exits 0 when the verdict is the one named: "kept" for benchmarks that
// measure, "error" (with the error said in the budget table) for one that
// stops with an error.
#include "budgets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

static void measures(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(++n);
}
// Named as a frame, so that it is held to the frames' budget.
BENCHMARK(measures)->Name("frame/measures");

static void stops(benchmark::State& state)
{
    for (auto _ : state) {
        state.SkipWithError("no picture to draw");
        break;
    }
}
BENCHMARK(stops);

int main(int argc, char** argv)
{
    if (argc < 2 || (strcmp(argv[1], "kept") != 0 && strcmp(argv[1], "error") != 0)) {
        fprintf(stderr, "usage: budgets_test kept|error [BENCHMARK OPTIONS]\n");
        return 2;
    }
    bool want_kept = strcmp(argv[1], "kept") == 0;
    std::vector<char*> args = {argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    int count = args.size();
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
    budget_reporter reporter(display);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    char table[4096] = "";
    FILE* out = fmemopen(table, sizeof table - 1, "w");
    bool kept = budgets_kept(out);
    fclose(out);
    fputs(table, stdout);
    if (kept != want_kept) {
        fprintf(stderr, "budgets_test: the budgets say %s, not %s\n", kept ? "kept" : "failed", argv[1]);
        return 1;
    }
    if (!want_kept && !strstr(table, "stops: no picture to draw  ERROR")) {
        fprintf(stderr, "budgets_test: the table does not name the benchmark and its error\n");
        return 1;
    }
    return 0;
}
