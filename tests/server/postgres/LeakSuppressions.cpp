// libpqxx 6.4 leaks the result of a statement it prepares on a connection that the server
// has just ended (connection_base::register_prepared throws without freeing it). The store
// drops such a connection at once, so the loss is a few hundred bytes per broken
// connection; the sanitizer build of these tests is told to let it pass.
extern "C" const char* __lsan_default_suppressions() { return "leak:pqxx::connection_base::register_prepared\n"; }
