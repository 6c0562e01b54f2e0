// demo_bench's entry: sets the stage, runs the benchmarks (five repetitions
// of at least 0.2 s each, medians reported, unless the command line says
// otherwise) and checks the budgets. Exit status 1 when a budget is exceeded, 2 when the art is missing.
//
// The results are shown as --benchmark_format asks (console, json or csv).
// The budget table follows a console table on standard output; after JSON or
// CSV it goes to standard error, so that standard output stays one document.
#include "budgets.h"
#include "stage.h"

#include <benchmark/benchmark.h>

#include <vector>

int main(int argc, char** argv)
{
    std::vector<char*> args = {argv[0], (char*)"--benchmark_repetitions=5", (char*)"--benchmark_min_time=0.2",
        (char*)"--benchmark_report_aggregates_only=true"};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = args.size();
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    open_stage();
    benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
    budget_reporter reporter(display);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    close_stage();
    bool console = dynamic_cast<benchmark::ConsoleReporter*>(display) != nullptr;
    return budgets_kept(console ? stdout : stderr) ? 0 : 1;
}
