// fontconfig keeps the configuration it parses in FcInit for the life of the process;
// under the leak checker that shows as a leak of the library, not of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
