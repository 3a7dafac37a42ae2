// Default options of the sanitizer runtimes, linked into every program of a VDR_SANITIZE build so that
// the tests, the program they start and the build-time tools behave alike without any environment.
//
// A sanitizer report ends the process with exit code 86. Code 1 is the program's own fatal exit, which
// several tests expect; a report must never pass for it. The suppressions file names only leaks inside
// the host's graphics and audio libraries, which keep their allocations until the process ends.

extern "C" {

const char* __asan_default_options() {
    return "exitcode=86:strict_string_checks=1";
}

const char* __ubsan_default_options() {
    return "exitcode=86:print_stacktrace=1:halt_on_error=1";
}

const char* __lsan_default_options() {
    return "exitcode=86:suppressions=" VDR_LSAN_SUPPRESSIONS;
}

}
