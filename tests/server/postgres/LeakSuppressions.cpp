// libpqxx 6.4 leaks the result of a statement it runs or prepares on a connection that has
// just broken (the server ended it, or the pool cut a call that outlived its limit): it
// throws without freeing it. The store drops such a connection at once, so the loss is a
// few hundred bytes per broken connection; the sanitizer build of these tests lets leaks
// from inside libpqxx pass (lsan-suppressions.txt does the same for the program).
extern "C" const char* __lsan_default_suppressions() { return "leak:libpqxx-6.4.so\n"; }
