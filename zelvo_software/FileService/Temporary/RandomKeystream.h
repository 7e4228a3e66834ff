#pragma once

#include <cstddef>
#include <memory>

struct evp_cipher_ctx_st;

namespace nuvra {

// Cryptographically secure random bytes at memory speed: an AES-256-CTR keystream under a key and
// counter block drawn from OpenSSL's RAND_bytes. One instance serves one removal; it is never reused
// across processes and its key is wiped when the context is freed.
class RandomKeystream {
public:
    // Throws SystemError (domain "OpenSSL") when the random source or the cipher fails.
    RandomKeystream();
    ~RandomKeystream();
    RandomKeystream(const RandomKeystream&) = delete;
    RandomKeystream& operator=(const RandomKeystream&) = delete;

    // Writes `count` fresh random bytes to `out`; `zeros` must hold at least `count` zero bytes.
    void fill(char* out, const char* zeros, std::size_t count);

private:
    struct ContextFree {
        void operator()(evp_cipher_ctx_st* context) const noexcept;
    };
    std::unique_ptr<evp_cipher_ctx_st, ContextFree> m_context;
};

}  // namespace nuvra
