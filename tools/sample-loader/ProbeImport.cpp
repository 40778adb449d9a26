// Built into the probe variant only: one import from the probe module, so
// that loading the variant needs "orvexprobe.dll".
extern "C" __declspec(dllimport) int OrvexProbeValue();

namespace {
// Taking the import's address keeps it in the import table.
int (*volatile sProbe)() = &OrvexProbeValue;
}  // namespace
