#pragma once
// `grower save show|verify|export FILE [--data-dir DIR] [--file NAME]`: the save store
// ("SaveData" in the data folder, with its hash file "SaveData_hash") examined from the
// command line, without changing it.
//
//  - show prints the file's path, "_v", "_timestamp", whether its hash validates (and why
//    not), then every other key with its stored value text, in key order. Control
//    characters in values are shown as \xNN. Exit 0 when shown, 1 when the file cannot be
//    read as the store reads it (not JSON, not UTF-8, not an object), 2 when it is missing.
//  - verify prints one line and exits 0 when the hash validates and the file reads, 1 when
//    not, 2 when the file is missing.
//  - export copies the save file and its hash file byte for byte to FILE and FILE_hash
//    (atomically). Exit 0, 1 when a copy could not be written, 2 when the file is missing.
//
// The digest is keyed with the hash key number the store uses
// (SaveSystemJson::DefaultHashKeyNumber); no command prints the key.
#include <iosfwd>

struct AppOptions;

int RunSaveCommand(const AppOptions& options, std::ostream& out, std::ostream& err);
