#pragma once

namespace nuvra {

// The vault file type the application exports, and the extension by which the open dialog offers it.
struct VaultFileType {
    static constexpr const char* identifier = "com.zelvosoftware.nvarchive";
    static constexpr const char* conformsTo = "public.data";
    static constexpr const char* fileExtension = "nv";
};

}  // namespace nuvra
