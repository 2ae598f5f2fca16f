// The few system calls on open files that the reading and writing code
// builds on, one implementation per platform. Errors are the system's
// numbers (see system_error.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/file_handle.h"

namespace tenzu {

// The reason given for a path that names no regular file (a FIFO, a device,
// a socket).
inline constexpr char kNotARegularFile[] = "not a regular file";

// Opens `path` for reading when it is a regular file and tells its size; a
// FIFO or device named by a hostile path is refused without blocking. On
// failure kNoFile, and `error` (when given) says why.
FileHandle OpenRegularFile(const std::string& path, uint64_t& size, std::string* error = nullptr);

// Reads until `want` bytes are in or the file ends; `got` is less when the
// file shrank meanwhile. False on a read error (LastSystemError tells it).
bool ReadFully(FileHandle file, uint8_t* dst, size_t want, size_t& got);

// Writes all `n` bytes. False on a failed write with `error` set; a write
// that takes nothing counts as a full disk.
bool WriteFully(FileHandle file, const uint8_t* data, size_t n, int& error);

void CloseFile(FileHandle file);

// Where the next write goes: the bytes written so far to a new file.
int64_t FilePosition(FileHandle file);

// The file system (device, volume) that holds the file; false when unknown.
bool FileVolume(FileHandle file, uint64_t& volume);

// How many files this process may hold open at once; 0 when the system sets
// no limit that matters.
size_t OpenFileLimit();

// Memory for a large file's bytes, taken from the system in whole pages and
// not cleared first; null when it cannot be had. FreePages takes back what
// AllocatePages gave, with the same length.
void* AllocatePages(size_t bytes);
void FreePages(void* pages, size_t bytes);

// This process's number, to vary temporary names between processes.
uint64_t CurrentProcessId();

}  // namespace tenzu
