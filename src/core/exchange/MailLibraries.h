#pragma once

// Starts GMime and libcurl once per process and shuts them down at exit, so that nothing they
// hold is left when the process ends (the sanitizer build checks for leaks).
void EnsureMailLibraries();
