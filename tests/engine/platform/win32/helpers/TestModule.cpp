// A module standing in for the platform client library: it exports the
// factory name the module loader looks up and imports from a module of its
// own directory.
extern "C" __declspec(dllimport) int OrvexTestDependencyValue();

extern "C" __declspec(dllexport) void* CreateClientProcMsgObject() {
  static int value = 0;
  value = OrvexTestDependencyValue();
  return &value;
}
