// A library with a call to a function that no loaded object defines: it
// loads with lazy binding (the call is bound on first use, which never comes)
// and fails to load when every reference must be bound at once.
extern "C" void vessmorin_lazyref_absent(void);

extern "C" __attribute__((visibility("default"))) void vessmorin_lazyref_call(void) { vessmorin_lazyref_absent(); }
