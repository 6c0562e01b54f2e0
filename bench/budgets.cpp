#include "budgets.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct budget {
    const char* name; // a benchmark's name, or the start of the names it covers
    double ms;
};

// A frame paces at 40 ms; every phase's frame must fit in a quarter of it.
static const budget budgets[] = {
    {"frame/", 10},
    {"startup/total", 300},
    {"load/opening", 150},
    {"load/second_first_frame", 150},
};

struct figure {
    std::string name;
    double ms;
    double budget_ms;
};
static std::vector<figure> figures;
// Benchmarks that stopped with an error, each with its message: a figure
// that could not be measured fails the budgets as one over them would.
static std::vector<std::string> errors;

void budget_reporter::ReportRuns(const std::vector<Run>& runs)
{
    display->ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) {
            // Each repetition reports it: said once.
            std::string error = run.benchmark_name() + ": " + run.error_message;
            if (std::find(errors.begin(), errors.end(), error) == errors.end())
                errors.push_back(error);
            continue;
        }
        bool wanted = run.repetitions > 1 ? run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                                          : run.run_type == Run::RT_Iteration;
        if (!wanted)
            continue;
        const std::string& name = run.run_name.function_name;
        for (const budget& b : budgets)
            if (name.compare(0, std::string(b.name).size(), b.name) == 0) {
                double ms = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
                figures.push_back({run.benchmark_name(), ms, b.ms});
                break;
            }
    }
}

bool budgets_kept(FILE* out)
{
    bool kept = true;
    fprintf(out, "\nBudgets (CPU time per iteration, median):\n");
    for (const figure& f : figures) {
        bool ok = f.ms <= f.budget_ms;
        kept = kept && ok;
        fprintf(out, "  %-52s %9.3f ms  <= %5.0f ms  %s\n", f.name.c_str(), f.ms, f.budget_ms, ok ? "ok" : "OVER");
    }
    for (const std::string& e : errors)
        fprintf(out, "  %s  ERROR\n", e.c_str());
    if (!kept)
        fprintf(out, "A budget is exceeded.\n");
    if (!errors.empty())
        fprintf(out, "A benchmark stopped with an error: it has no figure.\n");
    if (kept && errors.empty())
        fprintf(out, "All budgets kept.\n");
    return kept && errors.empty();
}
