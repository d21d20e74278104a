// Lookup and decompression figures over the embedded web application.

#include <benchmark/benchmark.h>

#include "assets/brotli.hpp"
#include "assets/lookup.hpp"

const veltra::assets::AssetTable& embedded_assets() noexcept;

namespace {

// One perfect-hash probe per iteration, walking through every key in turn.
void ProbePerKey(benchmark::State& state) {
  const auto entries = embedded_assets().entries;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(embedded_assets().find(entries[i].key()));
    if (++i == entries.size()) i = 0;
  }
  state.counters["keys"] = static_cast<double>(entries.size());
}
BENCHMARK(ProbePerKey);

// A whole request path: percent-decoding, UTF-8 check and the fallback chain.
void ResolveRequestPath(benchmark::State& state) {
  const auto entries = embedded_assets().entries;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(veltra::assets::resolve(embedded_assets(), entries[i].key()));
    if (++i == entries.size()) i = 0;
  }
}
BENCHMARK(ResolveRequestPath);

void ResolveClientRoute(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(veltra::assets::resolve(embedded_assets(), "/c/42"));
}
BENCHMARK(ResolveClientRoute);

// Every file of the table decompressed once per iteration.
void DecompressWholeTable(benchmark::State& state) {
  std::size_t raw = 0, packed = 0;
  for (const auto& e : embedded_assets().entries) raw += e.raw_size, packed += e.data_size;
  for (auto _ : state) {
    for (const auto& e : embedded_assets().entries) {
      auto bytes = veltra::assets::brotli_decompress(e.compressed(), e.raw_size);
      if (!bytes) state.SkipWithError(bytes.error().message.c_str());
      benchmark::DoNotOptimize(bytes);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raw));
  state.counters["files"] = static_cast<double>(embedded_assets().entries.size());
  state.counters["raw_MB"] = static_cast<double>(raw) / 1e6;
  state.counters["packed_MB"] = static_cast<double>(packed) / 1e6;
}
BENCHMARK(DecompressWholeTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
