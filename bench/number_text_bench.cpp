// FormatResult against snprintf("%.15Lg") and ParseOperandFloat against strtold, on the
// same mixed inputs; prints how many times faster ours are, and the heap allocations each
// call makes.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "operations/floating_point.h"
#include "operations/number_text.h"
#include "operations/testing.h"

namespace {

// Each benchmark walks a whole list of inputs once per iteration through CountAllocations, which
// reads this counter before and after the timed loop. The replaced operator new further down
// raises it, so memory that C functions take straight from malloc is not counted. main loads the
// floating-point mode, runs the benchmarks through RatioReporter, which keeps their times by name,
// and only then prints the ratios.
std::atomic<std::uint64_t> allocations{0};

const std::vector<long double>& Values() {
  // The literals without the L suffix are doubles first, so 1.0 / 3.0 arrives with double
  // rounding, while 1e600L lies beyond the double range.
  static const std::vector<long double> values = {0.0L,
                                                  1.0L,
                                                  -2.5L,
                                                  1200.0L,
                                                  123.456,
                                                  1.0 / 3.0,
                                                  1e-5L,
                                                  0.0001L,
                                                  1e15L,
                                                  1234567890123456.0L,
                                                  1.7976931348623157e308,
                                                  4.9e-324,
                                                  1e600L,
                                                  719.3736872622585,
                                                  42.0L,
                                                  -0.125L,
                                                  3.14159265358979L,
                                                  6.02214076e23L};
  return values;
}

const std::vector<std::string>& Texts() {
  // Built once, on the first call: 18 formatted values and three hand-written texts, 21 in all. A
  // later change of the separator leaves them as they are.
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> result;
    operations::SetDecimalSeparator('.');  // what strtold reads in the C locale
    for (long double const value : Values()) result.push_back(operations::FormatResult(value));
    result.emplace_back("  12.5  ");
    result.emplace_back("007");
    result.emplace_back("2e3");
    return result;
  }();
  return texts;
}

// Body must make exactly CallsPerIteration calls, or the figures per call are off: 1000 iterations
// over 18 values count as 18000 calls. The callers pass the size of their list, which also builds
// it before the first reading, so that its own allocations stay out.
template <typename Call>
void CountAllocations(benchmark::State& State, std::size_t CallsPerIteration, Call&& Body) {
  std::uint64_t const before = allocations.load();
  for (auto _ : State) Body();
  double const calls =
      static_cast<double>(State.iterations()) * static_cast<double>(CallsPerIteration);
  State.counters["allocs/call"] = static_cast<double>(allocations.load() - before) / calls;
  State.SetItemsProcessed(static_cast<std::int64_t>(calls));
}

void BM_FormatResult(benchmark::State& State) {
  operations::SetDecimalSeparator('.');
  CountAllocations(State, Values().size(), [] {
    for (long double const value : Values())
      benchmark::DoNotOptimize(operations::FormatResult(value));
  });
}

void BM_Snprintf(benchmark::State& State) {
  CountAllocations(State, Values().size(), [] {
    // Long enough for the longest text: a sign, 15 digits, a point and an exponent such as e-4951
    // make 23 characters, plus the terminator.
    char buffer[64];
    for (long double const value : Values()) {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15Lg", value));
    }
  });
}

void BM_ParseOperandFloat(benchmark::State& State) {
  operations::SetDecimalSeparator('.');
  CountAllocations(State, Texts().size(), [] {
    for (const std::string& text : Texts())
      benchmark::DoNotOptimize(operations::ParseOperandFloat(text));
  });
}

void BM_Strtold(benchmark::State& State) {
  CountAllocations(State, Texts().size(), [] {
    for (const std::string& text : Texts())
      benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
  });
}

// The function names become the keys that main passes to PrintRatio; a function renamed here must
// be renamed there too, or its ratio is silently left out.
BENCHMARK(BM_FormatResult);
BENCHMARK(BM_Snprintf);
BENCHMARK(BM_ParseOperandFloat);
BENCHMARK(BM_Strtold);

// Remembers each benchmark's time per iteration to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& run : Runs) timePerIteration_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(Runs);
  }
  // With --benchmark_repetitions the medians are compared, otherwise the single runs.
  void PrintRatio(const std::string& Ours, const std::string& Theirs, const char* Label) const {
    auto find = [&](const std::string& Name) {
      auto const median = timePerIteration_.find(Name + "_median");
      return median != timePerIteration_.end() ? median : timePerIteration_.find(Name);
    };
    auto const ours = find(Ours);
    auto const theirs = find(Theirs);
    // A run narrowed by --benchmark_filter may lack one of the pair; then no ratio is printed.
    if (ours == timePerIteration_.end() || theirs == timePerIteration_.end()) return;
    // Both times cover the same number of calls, so they divide directly: 200 ns against our 50 ns
    // prints 4.0.
    std::printf("%s: %.1f times faster\n", Label, theirs->second / ours->second);
  }

 private:
  std::map<std::string, double> timePerIteration_;
};

}  // namespace

void* operator new(std::size_t Size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for a failure here, so one byte is asked for.
  if (void* memory = std::malloc(Size == 0 ? 1 : Size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* Memory) noexcept { std::free(Memory); }
void operator delete(void* Memory, std::size_t) noexcept { std::free(Memory); }

int main(int argc, char** argv) {
  operations::LoadFloatingPointMode();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_FormatResult", "BM_Snprintf",
                      "FormatResult against snprintf(\"%.15Lg\")");
  reporter.PrintRatio("BM_ParseOperandFloat", "BM_Strtold", "ParseOperandFloat against strtold");
  benchmark::Shutdown();
  return 0;
}
