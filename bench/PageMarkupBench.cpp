// Reading a 4 MiB page of hostile markup (reference runs, broken tags,
// element floods, scripts of half calls) the way the page layer reads a
// page, against a page of plain text of the same size: the hostile page
// must cost at most twice as much (ratio at least 0.5). Times per MiB.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "RatioTimer.h"
#include "ui/web/PageCharset.h"
#include "ui/web/PageMarkup.h"
#include "ui/web/PageParams.h"
#include "ui/web/PageScriptCalls.h"

namespace {

using namespace Orvex;

constexpr size_t kPageBytes = 4u << 20;

std::string Repeat(const std::string& piece, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

std::string Filled(const std::vector<std::string>& pieces) {
  std::string page = "<html><head><meta charset=\"utf-8\"><title>Bench</title></head><body>";
  for (size_t i = 0; page.size() < kPageBytes; ++i) page += pieces[i % pieces.size()];
  page.resize(kPageBytes);
  return page;
}

const std::vector<std::string>& HostilePieces() {
  static const std::vector<std::string> pieces = {
      Repeat("&", 4096),
      Repeat("&#99999999999;", 200),
      Repeat("&amp", 1000) + Repeat("&#x", 1000),
      "<param name=\"a\" value=\"" + Repeat("&", 2048) + "\">",
      "<div title='" + Repeat("&lt", 1000) + "'>x</div>",
      Repeat("<b>", 300),
      Repeat("</", 1000) + ">",
      Repeat("< ", 1000),
      Repeat("<!---->", 300),
      "<script>" + Repeat("external.consoleMsg(", 200) + Repeat("external.a('x'", 200) + "</script>",
      "<p>" + Repeat("\xE4\xB8\xAD ", 500) + "</p>",
  };
  return pieces;
}

// All kinds in turn (-1), or one kind only.
std::string HostilePage(int kind) {
  if (kind < 0) return Filled(HostilePieces());
  return Filled({HostilePieces()[size_t(kind)]});
}

std::string PlainPage() {
  return Filled({"<p>" + Repeat("Choose a server and play the demo game today. ", 80) + "</p>"});
}

// What the page layer does with a fetched page.
void ReadPage(const std::string& bytes) {
  const std::u16string text = DecodePageBytes(bytes, DetectPageCodePage(bytes));
  PageMarkup markup(text);
  std::vector<PageParam> params;
  ReadElementParams(markup, u"param", params);
  size_t calls = 0;
  ScriptCallTally tally;
  for (const std::u16string& script : markup.Scripts()) calls += FindExternalCalls(script, tally).size();
  tally.Report();
  benchmark::DoNotOptimize(calls);
  benchmark::DoNotOptimize(markup.Text().size());
}

void BM_HostilePageMarkup(benchmark::State& state) {
  const std::string hostile = HostilePage(int(state.range(0)));
  const std::string plain = PlainPage();
  RunAgainstReference(state, [&] { ReadPage(hostile); }, [&] { ReadPage(plain); });
  const double mib = double(kPageBytes) / double(1u << 20);
  state.counters["ours_ms_per_MiB"] = state.counters["ours_ms"] / mib;
  state.counters["reference_ms_per_MiB"] = state.counters["reference_ms"] / mib;
}

}  // namespace

// -1: the mixed page; 0 to 10: a page of one kind only.
BENCHMARK(BM_HostilePageMarkup)->Unit(benchmark::kMillisecond)->MinTime(2.0)->DenseRange(-1, 10);
