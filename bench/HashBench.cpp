// Hash lookup of 100,000 string keys against std::unordered_map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "RatioTimer.h"
#include "engine/common/Hash.h"
#include "engine/common/String.h"

namespace {

constexpr int kKeys = 100000;

struct Keys {
  std::vector<Orvex::String> ours;
  std::vector<std::u16string> reference;
  std::vector<int> order;  // lookup order, shuffled

  Keys() {
    for (int i = 0; i < kKeys; ++i) {
      // Resource-like names: "data\ui\skin7\item01234.png".
      std::u16string name = u"data\\ui\\skin";
      name += char16_t(u'0' + i % 10);
      name += u"\\item";
      for (int d = 10000; d > 0; d /= 10) {
        name += char16_t(u'0' + i / d % 10);
      }
      name += u".png";
      reference.push_back(name);
      ours.emplace_back(name.c_str());
      order.push_back(i);
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
  }
};

const Keys& TheKeys() {
  static const Keys keys;
  return keys;
}

void LookUp(benchmark::State& state, Orvex::_dword divisor) {
  const Keys& keys = TheKeys();
  Orvex::Hash<Orvex::String, int> ours(divisor);
  std::unordered_map<std::u16string, int> reference;
  for (int i = 0; i < kKeys; ++i) {
    ours.Insert(keys.ours[size_t(i)], i);
    reference.emplace(keys.reference[size_t(i)], i);
  }
  RunAgainstReference(
      state,
      [&] {
        long sum = 0;
        for (int i : keys.order) {
          sum += ours.Find(keys.ours[size_t(i)])->mValue;
        }
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        long sum = 0;
        for (int i : keys.order) {
          sum += reference.find(keys.reference[size_t(i)])->second;
        }
        benchmark::DoNotOptimize(sum);
      });
}

// The default table (397 chains, about 250 entries per chain at this size).
void BM_HashLookup100kDefaultDivisor(benchmark::State& state) { LookUp(state, 397); }
// A table given a divisor for its size (a prime near the key count), as a
// caller that expects 100,000 keys would construct it.
void BM_HashLookup100kSizedDivisor(benchmark::State& state) { LookUp(state, 100003); }

}  // namespace

BENCHMARK(BM_HashLookup100kDefaultDivisor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashLookup100kSizedDivisor)->Unit(benchmark::kMillisecond);
