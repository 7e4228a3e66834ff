#pragma once

#include <QStringList>

namespace nuvra::bench {

// `nuvra-bench open <file.nv>`: opens the vault through the worker and prints the manifest or catalog
// summary as JSON. `verify <file.nv>`: opens, decrypts the opened volume and checks it against its
// manifest. `extract <file.nv> <folder>`: the same, then writes the volume's items into the folder
// (sidecars, "__MACOSX" and ".DS_Store" left out). Passwords come from standard input or --password-fd,
// never from the command line. Each prints its phase timings and returns the exit status.
int runOpenCommand(const QStringList& arguments);
int runVerifyCommand(const QStringList& arguments);
int runExtractCommand(const QStringList& arguments);
// `nuvra-bench health <file.nv>`: opens the vault and runs the engine's health check on it; prints the
// health report with its certificate, then one line of JSON with the outcome and the timings. Exit 0 when
// the vault verified.
int runHealthCommand(const QStringList& arguments);
// `nuvra-bench export <file.nv> <folder>`: opens the vault through the engine and exports it whole into a
// new folder inside <folder> twice (first decrypting, then from the working archive), timing each.
int runExportCommand(const QStringList& arguments);
// `nuvra-bench export-item <file.nv> <folder> [options] <item path>`: opens the vault through the engine and
// exports that one file or folder into <folder> as the browser's export does, timing it.
int runItemExportCommand(const QStringList& arguments);
// `nuvra-bench preview <file.nv> [options] <item path>`: opens the vault through the engine and reads one
// file of it into memory as the gallery does (16 MiB at most), timing the read.
int runPreviewCommand(const QStringList& arguments);

}  // namespace nuvra::bench
