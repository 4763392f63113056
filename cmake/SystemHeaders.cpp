// The unit that compiles the libraries' precompiled system headers (cmake/SystemHeaders.h) for the others to take.
