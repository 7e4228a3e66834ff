#pragma once

#include <concepts>

namespace nuvra {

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

// One observable engine property: a Q_PROPERTY with its change signal, a public getter and a private
// setter that signals only a real change. The setter is also the property's meta-object writer, so a
// test can walk the property list and write each one; views only read.
#define NUVRA_ENGINE_STATE_DECLARE(Type, name, setter)                \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed) \
                                                                      \
public:                                                               \
    const Type& name() const { return m_##name; }                     \
    Q_SIGNAL void name##Changed();                                    \
                                                                      \
private:                                                              \
    Type m_##name

#define NUVRA_ENGINE_STATE(Type, name, setter)                                                                        \
    NUVRA_ENGINE_STATE_DECLARE(Type, name, setter){};                                                                 \
    void setter(const Type& value) {                                                                                  \
        ::nuvra::assignEngineState(*this, m_##name, value, &std::remove_reference_t<decltype(*this)>::name##Changed); \
    }

// A property of the engine whose state a controller it owns holds: read there, written through the
// controller's own writer (the engine is its friend); the engine relays the controller's change signal.
#define NUVRA_ENGINE_FORWARDED(Type, name, setter, controller)        \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed) \
                                                                      \
public:                                                               \
    const Type& name() const { return controller->name(); }           \
    Q_SIGNAL void name##Changed();                                    \
                                                                      \
private:                                                              \
    void setter(const Type& value) { controller->setter(value); }

// The same with a setter written by hand.
#define NUVRA_ENGINE_STATE_CUSTOM(Type, name, setter) \
    NUVRA_ENGINE_STATE_DECLARE(Type, name, setter){}; \
    void setter(const Type& value)
