#pragma once

extern "C" {
#include <libavformat/avio.h>
}

#include "Core/CancellationToken.h"

namespace nuvra {

// An FFmpeg I/O context over a descriptor we opened ourselves, so FFmpeg never opens a file by name.
// Every read or write first tests the cancellation token and ends the work with AVERROR_EXIT once it is
// cancelled. The descriptor stays owned by the caller and must outlive this object.
class DescriptorIo {
public:
    enum class Direction { reading, writing };

    DescriptorIo(int descriptor, Direction direction, CancellationToken token);
    ~DescriptorIo();
    DescriptorIo(const DescriptorIo&) = delete;
    DescriptorIo& operator=(const DescriptorIo&) = delete;

    AVIOContext* context() const { return m_context; }
    // The errno of the last failed read or write (0 when none failed), so a full disk reads as itself.
    int systemError() const { return m_systemError; }

private:
    static int readPacket(void* opaque, uint8_t* buffer, int size);
    static int writePacket(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    int m_descriptor;
    CancellationToken m_token;
    AVIOContext* m_context = nullptr;
    int m_systemError = 0;
};

}  // namespace nuvra
