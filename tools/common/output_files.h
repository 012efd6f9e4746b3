// Files the tools write, whole or not at all: each is written under a
// temporary name in its own folder and renamed into place once the run has
// succeeded. Any other end (an error, a fatal error, SIGINT, SIGTERM, SIGHUP,
// SIGQUIT) removes the temporaries, so a half-written file never carries the
// name the user asked for and nothing is left behind. SIGKILL cannot be
// caught: it leaves the hidden temporaries, ".<name>.XXXXXX<extension>"
// beside each output (the name shortened where the folder's name limit asks).
//
// A temporary is written only through the descriptor that created it, never
// opened again by name: whoever may write to the output folder can swap the
// name for a symbolic link during the run, and the bytes still go into the
// file created here. The commit renames a temporary only while its name still
// leads to that same file.
#pragma once
#include <sys/types.h>

#include <string>

// Removes the temporaries at exit and on SIGINT, SIGTERM, SIGHUP and SIGQUIT,
// which then end the process as they would have; SIGXFSZ is ignored, so that
// a file over the size limit fails its write (EFBIG) and the run ends on its
// normal error path. Once, before the first output.
void outputs_guard();

// An output as the caller writes it: `fd` is the caller's own descriptor
// (close-on-exec; close it when done), `path` a name that leads to the same
// file ("/proc/self/fd/N"). From output_open, `path` is that of `fd` and
// lasts while it is open; from output_begin and output_scratch, it is that
// of a descriptor this module keeps until the commit, which child processes
// inherit at the same number.
struct OutputFile {
    int fd = -1;
    std::string path;
};

// Starts the output `name`: creates its temporary, empty, beside it (the same
// extension) and opens it. A name that exists and is not a regular file (a
// device, a pipe) is written in place: it is opened as it is, and nothing is
// renamed or removed. A symbolic link stays and the file it points to is
// replaced, keeping its permissions and, where the process may, its owner
// and group. False, with "cannot write <name>: <reason>" in error, when the
// temporary cannot be made.
bool output_open(const std::string& name, OutputFile& file, std::string& error);

// output_open for writers that take a path: `path` is OutputFile::path (the
// name itself for a device or a pipe).
bool output_begin(const std::string& name, std::string& path, std::string& error);

// A scratch file beside `name` (or in the system's temporary folder when
// `name` is not a regular file), removed when the outputs are committed or
// discarded. `path` leads to its descriptor, as OutputFile::path; its
// temporary's name ends in `extension`.
bool output_scratch(const std::string& name, const std::string& extension, std::string& path, std::string& error);

// A folder the run created for its outputs: removed again, if empty, when the
// outputs are discarded.
void output_created_folder(const std::string& path);

// A child process writing one of the temporaries (ffmpeg): killed and waited
// for before the temporaries are removed. 0 once it has ended.
void outputs_set_writer(pid_t pid);

// Renames every output begun so far onto its name and removes the scratch
// files. Every rename is checked first (the temporary still the file created,
// the target not a folder, its folder writable): when any would fail, none is
// made, every temporary is removed and the reason is in error. False also
// when a rename fails all the same.
bool outputs_commit(std::string& error);

// Removes every temporary not yet committed and every scratch file, after
// stopping the writer. Safe in a signal handler; the guard calls it.
void outputs_discard();

// Whether two names given on a command line mean the same file: the same
// file on disk, or the same path once "." and ".." and symbolic links of the
// folders are resolved. "-" (standard output) is the same only as "-".
bool same_output(const std::string& a, const std::string& b);

// What same_output compares, as one string: names with equal keys are the
// same output. Sorting the keys finds every clash among many outputs.
std::string output_key(const std::string& name);

// Whether `name` is standard output by another name (/dev/stdout,
// /proc/self/fd/1, a path to the file standard output is): a file or a pipe,
// not a device such as /dev/null, which takes any number of writers.
bool names_standard_output(const std::string& name);
