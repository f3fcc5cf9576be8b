#pragma once
// A file system layer for SQLite that writes the frames of one commit to the write-ahead log with
// one system call instead of two per page: the frames are gathered as SQLite hands them over and
// written together when the commit's last frame comes, before the commit is published, so a
// killed process loses nothing that was committed.

namespace services {

// The layer's name for sqlite3_open_v2; registered on the first call.
const char* GatheredLogWrites();

}  // namespace services
