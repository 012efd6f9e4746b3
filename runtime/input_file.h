// The files the show reads (pictures, the border, the sound), opened only
// when they are regular files: a FIFO or a device in a file's place would
// hold the run in open or read, so it ends the run instead, saying what it is.
#pragma once
#include <cstdint>
#include <span>

// The regular file at path opened for reading (close-on-exec, never
// blocking in open), its size in `size`. Ends the run through fatal_error
// otherwise: "File not found:<path>" for a name that leads nowhere, "Not a
// regular file: <path> is a FIFO" (a directory, a device, ...), "Cannot read
// <path>: <reason>" for anything else.
int open_input_file(const char* path, std::int64_t& size);

// The start of the regular file at path read into `bytes`, what the file
// lacks zeroed; the same ends as open_input_file.
void read_input_file(const char* path, std::span<std::uint8_t> bytes);
