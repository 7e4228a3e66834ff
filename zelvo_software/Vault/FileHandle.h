#pragma once

// The file handle lives in the file service, the lower layer that reads and writes ZIP files with it.
#include "FileService/FileHandle.h"
