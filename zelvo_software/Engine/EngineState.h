#pragma once

#include <concepts>

namespace nuvra {

struct EngineStateTestPeer;

// Assigns an observed state and signals only a real change.
template <typename Owner, typename T, typename Signal>
void assignEngineState(Owner& owner, T& member, const T& value, Signal changed) {
    if constexpr (std::equality_comparable<T>) {
        if (member == value) return;
    }
    member = value;
    (owner.*changed)();
}

}  // namespace nuvra

// One observable engine property: a Q_PROPERTY with its change signal, a public getter and the private
// setter `setter`, declared here and defined by the macros below to signal only a real change. The property
// has no writer in the meta-object system: views read and are told of changes, the owner's operations
// write, and a test puts a state in place through the setter with the test peer.
#define NUVRA_ENGINE_STATE_DECLARE(Type, name, setter)   \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed) \
    friend struct ::nuvra::EngineStateTestPeer;          \
                                                         \
public:                                                  \
    const Type& name() const { return m_##name; }        \
    Q_SIGNAL void name##Changed();                       \
                                                         \
private:                                                 \
    Type m_##name{};                                     \
    void setter(const Type& value)

#define NUVRA_ENGINE_STATE(Type, name, setter)                                                                        \
    NUVRA_ENGINE_STATE_DECLARE(Type, name, setter) {                                                                  \
        ::nuvra::assignEngineState(*this, m_##name, value, &std::remove_reference_t<decltype(*this)>::name##Changed); \
    }

// The same with a setter written by hand.
#define NUVRA_ENGINE_STATE_CUSTOM(Type, name, setter) NUVRA_ENGINE_STATE_DECLARE(Type, name, setter)
