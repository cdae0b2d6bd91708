// A leak that LeakSanitizer finds at exit in a library SDL loads for a display, outside the
// program's reach: SDL never calls dbus_shutdown, so libdbus keeps what it allocated.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
