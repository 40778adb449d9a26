// A module that another test module imports from.
extern "C" __declspec(dllexport) int OrvexTestDependencyValue() { return 42; }
