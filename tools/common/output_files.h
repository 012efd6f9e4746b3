// Files the tools write, whole or not at all: each is written under a
// temporary name in its own folder and renamed into place once the run has
// succeeded. Any other end (an error, a fatal error, SIGINT, SIGTERM, SIGHUP)
// removes the temporaries, so a half-written file never carries the name the
// user asked for and nothing is left behind.
#pragma once
#include <sys/types.h>

#include <string>

// Removes the temporaries at exit and on SIGINT, SIGTERM and SIGHUP, which
// then end the process as they would have. Once, before the first output.
void outputs_guard();

// Starts the output `name`: creates its temporary, empty, beside it (the same
// extension, so that tools choosing a format by it still can) and returns
// its path in `path`. A name that exists and is not a regular file (a device,
// a pipe) is written in place: `path` is the name, nothing is renamed or
// removed. A symbolic link stays and the file it points to is replaced. False,
// with "cannot write <name>: <reason>" in error, when the temporary cannot be
// made.
bool output_begin(const std::string& name, std::string& path, std::string& error);

// A scratch file beside `name` (or in the system's temporary folder when
// `name` is not a regular file), removed when the outputs are committed or
// discarded. Its path ends in `extension`.
bool output_scratch(const std::string& name, const std::string& extension, std::string& path, std::string& error);

// A folder the run created for its outputs: removed again, if empty, when the
// outputs are discarded.
void output_created_folder(const std::string& path);

// A child process writing one of the temporaries (ffmpeg): killed and waited
// for before the temporaries are removed. 0 once it has ended.
void outputs_set_writer(pid_t pid);

// Renames every output begun so far onto its name, in the order begun, and
// removes the scratch files. False, with the reason in error, when a rename
// fails.
bool outputs_commit(std::string& error);

// Removes every temporary not yet committed and every scratch file, after
// stopping the writer. Safe in a signal handler; the guard calls it.
void outputs_discard();

// Whether two names given on a command line mean the same file: the same
// file on disk, or the same path once "." and ".." and symbolic links of the
// folders are resolved. "-" (standard output) is the same only as "-".
bool same_output(const std::string& a, const std::string& b);
